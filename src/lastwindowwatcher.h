#pragma once

#include <QObject>

class QEvent;

// Ends the event loop once none of the program's top-level windows is visible any more, however
// the last one went away. Qt's own rule only counts windows that are closed: a dialog that merely
// hides itself after the main window has gone would leave the program running unseen.
class LastWindowWatcher : public QObject
{
    Q_OBJECT

public:
    // Watches every widget of the application; the application object must exist.
    explicit LastWindowWatcher(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void quitIfNoWindowVisible();

    bool checkPending = false;
};
