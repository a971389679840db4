/*
 * Opens a pseudo-terminal pair and plays the device on the master side, keeping the slave open so
 * its line settings can be read back. read and readAll keep the Qt event loop turning while they
 * wait, so the program under test, in the same thread, can send meanwhile; write does the same
 * when the line is full. After close() or a failed openpty both descriptors are -1, and the loops
 * stop at once.
 */
#include "ptydevice.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

PtyDevice::PtyDevice()
{
    char name[256] = {};
    if (openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        // Both -1 is what isOpen() and the loops test for.
        master = slave = -1;
        return;
    }
    // Non-blocking, so readAll's read returns at once when nothing waits instead of hanging the
    // test.
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    slavePath = QString::fromLocal8Bit(name);
}

PtyDevice::~PtyDevice()
{
    close();
}

QByteArray PtyDevice::read(int count, int timeoutMs)
{
    QByteArray bytes;
    QDeadlineTimer deadline(timeoutMs);
    while (master >= 0 && bytes.size() < count && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        pollfd descriptor = {master, POLLIN, 0};
        // Nothing within 5 ms: loop again to run events and check the deadline.
        if (poll(&descriptor, 1, 5) <= 0 || !(descriptor.revents & POLLIN))
            continue;
        char buffer[4096];
        // Never takes more than is still wanted: with count 5 and 3 bytes held, at most 2 are
        // read.
        const ssize_t n = ::read(master, buffer, qMin<qint64>(sizeof buffer, count - bytes.size()));
        if (n > 0)
            bytes.append(buffer, int(n));
    }
    return bytes;
}

QByteArray PtyDevice::readAll(int waitMs)
{
    QByteArray bytes;
    QDeadlineTimer deadline(waitMs);
    while (master >= 0 && !deadline.hasExpired()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        char buffer[4096];
        // Runs until the whole waitMs has passed, sleeping 1 ms whenever nothing is there.
        const ssize_t n = ::read(master, buffer, sizeof buffer);
        if (n > 0)
            bytes.append(buffer, int(n));
        else
            usleep(1000);
    }
    return bytes;
}

bool PtyDevice::write(const QByteArray &bytes)
{
    qint64 done = 0;
    while (master >= 0 && done < bytes.size()) {
        const ssize_t n = ::write(master, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
        } else if (n < 0 && errno == EAGAIN) {
            // The line is full: let the program read.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        } else if (n < 0 && errno != EINTR) {
            return false;
        }
    }
    // True only if the device is still open once every byte is written.
    return master >= 0;
}

termios PtyDevice::lineSettings() const
{
    termios settings = {};
    if (slave >= 0)
        tcgetattr(slave, &settings);
    return settings;
}

void PtyDevice::close()
{
    if (slave >= 0)
        ::close(slave);
    if (master >= 0)
        ::close(master);
    slave = master = -1;
}
