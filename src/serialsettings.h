#pragma once

#include <QSerialPort>
#include <QString>

// One complete choice of line settings, each value beside the text the user saw for it.
struct SerialSettings
{
    QString portName;
    qint32 baudRate;
    QString baudRateText;
    QSerialPort::DataBits dataBits;
    QString dataBitsText;
    QSerialPort::Parity parity;
    QString parityText;
    QSerialPort::StopBits stopBits;
    QString stopBitsText;
    QSerialPort::FlowControl flowControl;
    QString flowControlText;
    bool localEcho;
};
