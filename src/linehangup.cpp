/*
 * Checks, without waiting, whether the open port's line was hung up; other platforms never report
 * one.
 */
#include "linehangup.h"

#include <QSerialPort>

#ifdef Q_OS_LINUX
#include <poll.h>
#endif

bool lineHungUp(const QSerialPort &port)
{
#ifdef Q_OS_LINUX
    if (!port.isOpen())
        return false;
    pollfd descriptor = {static_cast<int>(port.handle()), POLLIN, 0};
    return poll(&descriptor, 1, 0) > 0 && (descriptor.revents & POLLHUP);
#else
    Q_UNUSED(port)
    return false;
#endif
}
