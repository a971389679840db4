#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class QSerialPortInfo;

// What the settings dialog shows of one serial port. A plain record so that tests can hand the
// dialog ports of their own; the program fills it from the ports present.
struct PortDetails
{
    QString portName;
    QString description;
    QString manufacturer;
    QString serialNumber;
    QString systemLocation;
    quint16 vendorIdentifier = 0;
    quint16 productIdentifier = 0;

    static PortDetails fromPortInfo(const QSerialPortInfo &info);
    static QList<PortDetails> availablePorts();

    // The seven strings that the port's list item carries: name, description, manufacturer,
    // serial number, location, vendor and product identifier, "N/A" where there is nothing.
    QStringList informationList() const;
};
