/*
 * Checks PortDetails in two ways. First, informationList turns hand-built field values into seven
 * display strings, driven by the data table. Second, availablePorts must match
 * QSerialPortInfo::availablePorts field by field and in the same order. The data function declares
 * columns that the test function fetches by name, so each row must supply one value per column, in
 * column order.
 */
#include "portdetails.h"

#include <QSerialPortInfo>
#include <QtTest>

class TestPortDetails : public QObject
{
    Q_OBJECT

private slots:
    void informationList_data();
    void informationList();
    void availablePortsAreTheMachinesPorts();
};

void TestPortDetails::informationList_data()
{
    QTest::addColumn<QString>("portName");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("manufacturer");
    QTest::addColumn<QString>("serialNumber");
    QTest::addColumn<QString>("systemLocation");
    QTest::addColumn<int>("vendorIdentifier");
    QTest::addColumn<int>("productIdentifier");
    // The expected list holds seven entries in field order: name, description, manufacturer,
    // serial number, location, vendor identifier, product identifier.
    QTest::addColumn<QStringList>("expected");

    // Identifiers come out as lowercase hexadecimal with no 0x prefix and no zero padding, so
    // 0x403 gives "403", not "0403".
    QTest::newRow("ftdi") << "ttyUSB0"
                          << "FT232R USB UART"
                          << "FTDI"
                          << "A10K3ZQ1"
                          << "/dev/ttyUSB0" << 0x403 << 0x6001
                          << QStringList {"ttyUSB0",  "FT232R USB UART", "FTDI",
                                          "A10K3ZQ1", "/dev/ttyUSB0",    "403",
                                          "6001"};
    QTest::newRow("silicon labs") << "ttyUSB1"
                                  << "CP2102 USB to UART Bridge Controller"
                                  << "Silicon Labs"
                                  << "0001"
                                  << "/dev/ttyUSB1" << 0x10C4 << 0xEA60
                                  << QStringList {
                                         "ttyUSB1",      "CP2102 USB to UART Bridge Controller",
                                         "Silicon Labs", "0001",
                                         "/dev/ttyUSB1", "10c4",
                                         "ea60"};
    // An empty serial number becomes "N/A", while the backslashes in the location pass through
    // unchanged.
    QTest::newRow("prolific") << "COM3"
                              << "USB-Serial Controller"
                              << "Prolific"
                              << ""
                              << "\\\\.\\COM3" << 0x67B << 0x2303
                              << QStringList {"COM3", "USB-Serial Controller", "Prolific",
                                              "N/A",  "\\\\.\\COM3",           "67b",
                                              "2303"};
    // An empty location stays empty instead of becoming "N/A", unlike the three descriptive texts;
    // an identifier of 0 shows as "N/A".
    QTest::newRow("empty texts, zero identifiers")
        << "ttyS0"
        << ""
        << ""
        << ""
        << "" << 0 << 0 << QStringList {"ttyS0", "N/A", "N/A", "N/A", "", "N/A", "N/A"};
    // Null QStrings must be treated exactly as empty ones.
    QTest::newRow("null texts") << "ttyS1" << QString() << QString() << QString() << "/dev/ttyS1"
                                << 0 << 0 << QStringList {"ttyS1",      "N/A", "N/A", "N/A",
                                                          "/dev/ttyS1", "N/A", "N/A"};
    // Each identifier is judged on its own: a zero product identifier gives "N/A" even though the
    // vendor identifier is set.
    QTest::newRow("one identifier zero")
        << "ttyACM0"
        << "Board"
        << "Maker"
        << "42"
        << "/dev/ttyACM0" << 0x2E8A << 0
        << QStringList {"ttyACM0", "Board", "Maker", "42", "/dev/ttyACM0", "2e8a", "N/A"};
    // The quint16 bounds: 1 gives "1" and 0xFFFF gives "ffff", with no padding and no sign.
    QTest::newRow("smallest and largest identifiers")
        << "ttyACM1"
        << "d"
        << "m"
        << "s"
        << "/dev/ttyACM1" << 0x1 << 0xFFFF
        << QStringList {"ttyACM1", "d", "m", "s", "/dev/ttyACM1", "1", "ffff"};
    // An empty port name is kept as it is, not replaced by "N/A" as the empty texts are.
    QTest::newRow("empty name kept")
        << ""
        << ""
        << ""
        << ""
        << "/dev/x" << 0 << 0 << QStringList {"", "N/A", "N/A", "N/A", "/dev/x", "N/A", "N/A"};
}

void TestPortDetails::informationList()
{
    QFETCH(QString, portName);
    QFETCH(QString, description);
    QFETCH(QString, manufacturer);
    QFETCH(QString, serialNumber);
    QFETCH(QString, systemLocation);
    QFETCH(int, vendorIdentifier);
    QFETCH(int, productIdentifier);
    QFETCH(QStringList, expected);

    PortDetails port;
    port.portName = portName;
    port.description = description;
    port.manufacturer = manufacturer;
    port.serialNumber = serialNumber;
    port.systemLocation = systemLocation;
    // The table holds ints because the column type is int; narrowing to quint16 keeps every value
    // up to 0xFFFF intact.
    port.vendorIdentifier = quint16(vendorIdentifier);
    port.productIdentifier = quint16(productIdentifier);
    QCOMPARE(port.informationList(), expected);
}

// What the program lists is what Qt reports, in Qt's order.
void TestPortDetails::availablePortsAreTheMachinesPorts()
{
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    const QList<PortDetails> ports = PortDetails::availablePorts();
    // Checking the sizes first keeps the indexed loop below within both lists.
    QCOMPARE(ports.size(), infos.size());
    for (int i = 0; i < ports.size(); ++i) {
        const QSerialPortInfo &info = infos.at(i);
        const PortDetails &port = ports.at(i);
        QCOMPARE(port.portName, info.portName());
        QCOMPARE(port.description, info.description());
        QCOMPARE(port.manufacturer, info.manufacturer());
        QCOMPARE(port.serialNumber, info.serialNumber());
        QCOMPARE(port.systemLocation, info.systemLocation());
        QCOMPARE(port.vendorIdentifier, info.vendorIdentifier());
        QCOMPARE(port.productIdentifier, info.productIdentifier());
    }
}

QTEST_GUILESS_MAIN(TestPortDetails)
#include "tst_portdetails.moc"
