/*
 * Copies the fields of each serial port present into plain records, and turns a record into the
 * strings that the settings dialog's list item carries, with "N/A" standing for empty text and for
 * zero identifiers.
 */
#include "portdetails.h"

#include <QSerialPortInfo>

namespace {

const QString notAvailable = QStringLiteral("N/A");

QString orNotAvailable(const QString &text)
{
    return text.isEmpty() ? notAvailable : text;
}

QString hexOrNotAvailable(quint16 identifier)
{
    // Lowercase hexadecimal without leading zeros, so 0x0403 gives "403"; zero counts as no
    // identifier.
    return identifier == 0 ? notAvailable : QString::number(identifier, 16);
}

} // namespace

PortDetails PortDetails::fromPortInfo(const QSerialPortInfo &info)
{
    PortDetails details;
    details.portName = info.portName();
    details.description = info.description();
    details.manufacturer = info.manufacturer();
    details.serialNumber = info.serialNumber();
    details.systemLocation = info.systemLocation();
    details.vendorIdentifier = info.vendorIdentifier();
    details.productIdentifier = info.productIdentifier();
    return details;
}

QList<PortDetails> PortDetails::availablePorts()
{
    QList<PortDetails> ports;
    const auto infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos)
        ports.append(fromPortInfo(info));
    return ports;
}

QStringList PortDetails::informationList() const
{
    // Name and location are kept as given, even when empty; the dialog uses the first entry as the
    // item's text.
    return {portName,
            orNotAvailable(description),
            orNotAvailable(manufacturer),
            orNotAvailable(serialNumber),
            systemLocation,
            hexOrNotAvailable(vendorIdentifier),
            hexOrNotAvailable(productIdentifier)};
}
