#pragma once

#include <QObject>

class QEvent;

// A modal box that comes up while no ModalBoxCloser watches (while a test waits for data, in a
// QTRY or a signal spy's wait, say) would block the test until CTest's time limit. The guard ends
// the test run as the box is shown instead, naming it. Every test program that links the test
// support has one, from the moment its application object exists.
class UnwatchedBoxGuard : public QObject
{
    Q_OBJECT

public:
    explicit UnwatchedBoxGuard(QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
