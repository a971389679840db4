#pragma once

#include <QByteArray>
#include <QString>

#include <termios.h>

// The device end of a pseudo-terminal pair. The program opens portName() as its serial port;
// the test reads what was sent and writes replies here. close() makes the device go away.
class PtyDevice
{
public:
    PtyDevice();
    ~PtyDevice();
    PtyDevice(const PtyDevice &) = delete;
    PtyDevice &operator=(const PtyDevice &) = delete;

    bool isOpen() const { return master >= 0; }
    QString portName() const { return slavePath; }

    // Reads until count bytes have come or timeoutMs has passed, running the event loop meanwhile
    // so that the program can send.
    QByteArray read(int count, int timeoutMs = 3000);
    // Whatever arrives within waitMs, running the event loop meanwhile.
    QByteArray readAll(int waitMs = 100);
    // Writes all bytes; false if the device is closed or the write failed.
    bool write(const QByteArray &bytes);
    // Line settings that the program has put on its end.
    termios lineSettings() const;
    void close();

private:
    int master = -1;
    int slave = -1; // kept open so the line settings can be read back
    QString slavePath;
};
