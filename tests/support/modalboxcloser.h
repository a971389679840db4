#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

class QDialog;
class QWidget;

// Watches for modal boxes while it lives, records each one's title and text, and closes it.
// A modal box runs its own event loop, so the closing has to come from a timer.
class ModalBoxCloser : public QObject
{
    Q_OBJECT

public:
    struct Box
    {
        QString title;
        QString text;
    };

    explicit ModalBoxCloser(QObject *parent = nullptr);
    ~ModalBoxCloser() override;

    // Whether a closer lives now, so that a test that expects boxes keeps them to itself.
    static bool isWatching() { return alive > 0; }

    // The box's title, and its text if it is a message box.
    static Box describe(QDialog *box);

    // Runs with each box before it is closed, while its event loop is still running.
    void setInspector(std::function<void(QWidget *box)> inspector);

    QList<Box> boxes() const { return seen; }
    int count() const { return seen.size(); }

private:
    void poll();

    QTimer timer;
    QList<Box> seen;
    std::function<void(QWidget *)> inspect;
    static int alive;
};
