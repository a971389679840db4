#pragma once

class QSerialPort;

// On Linux a device that goes away (a USB adapter unplugged, a pseudo-terminal's master closed)
// hangs the line up, and the serial port reports a read error over and over instead of a
// resource error. True when the open port's line has been hung up.
bool lineHungUp(const QSerialPort &port);
