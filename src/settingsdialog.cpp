#include "settingsdialog.h"
#include "ui_settingsdialog.h"

#include "strictintvalidator.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QSerialPort>

namespace {

// The custom entries are the only items that carry no value.
bool isCustomEntry(const QComboBox *box, int idx)
{
    return !box->itemData(idx, Qt::UserRole).isValid();
}

} // namespace

SettingsDialog::SettingsDialog(QWidget *parent)
    : SettingsDialog(PortDetails::availablePorts(), parent)
{
}

SettingsDialog::SettingsDialog(const QList<PortDetails> &ports, QWidget *parent)
    : QDialog(parent)
    , ui(new Ui_SettingsDialog)
    , baudRateValidator(nullptr)
{
    ui->setupUi(this);
    // The port information comes from the device itself (a USB adapter's descriptors): shown as
    // given, never taken for markup that could change the text or load a file.
    for (QLabel *label : {ui->descriptionLabel, ui->manufacturerLabel, ui->serialNumberLabel,
                          ui->locationLabel, ui->vidLabel, ui->pidLabel})
        label->setTextFormat(Qt::PlainText);
    baudRateValidator = new StrictIntValidator(0, 4000000, this);
    ui->baudRateBox->setInsertPolicy(QComboBox::NoInsert);

    // Connected before the lists are filled, so that filling already runs them.
    connect(ui->applyButton, &QAbstractButton::clicked, this, &SettingsDialog::apply);
    connect(ui->serialPortInfoListBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingsDialog::showPortInfo);
    connect(ui->baudRateBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingsDialog::checkCustomBaudRatePolicy);
    connect(ui->serialPortInfoListBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &SettingsDialog::checkCustomDevicePathPolicy);
    // Choosing the entry that is already current changes no index, yet the box writes the entry's
    // text into its field: "Custom" chosen again must leave the field empty all the same.
    connect(ui->baudRateBox, QOverload<int>::of(&QComboBox::activated), this,
            &SettingsDialog::checkCustomBaudRatePolicy);
    connect(ui->serialPortInfoListBox, QOverload<int>::of(&QComboBox::activated), this,
            &SettingsDialog::checkCustomDevicePathPolicy);

    populateParameterBoxes();
    populatePortList(ports);
    captureSettings();
}

SettingsDialog::~SettingsDialog()
{
    delete ui;
}

SerialSettings SettingsDialog::currentSettings() const
{
    return appliedSettings;
}

void SettingsDialog::showPortInfo(int idx)
{
    if (idx == -1)
        return;

    const QStringList list = ui->serialPortInfoListBox->itemData(idx).toStringList();
    const auto entry = [&list](int position) {
        return list.count() > position ? list.at(position) : tr("N/A");
    };
    ui->descriptionLabel->setText(tr("Description: %1").arg(entry(1)));
    ui->manufacturerLabel->setText(tr("Manufacturer: %1").arg(entry(2)));
    ui->serialNumberLabel->setText(tr("Serial number: %1").arg(entry(3)));
    ui->locationLabel->setText(tr("Location: %1").arg(entry(4)));
    ui->vidLabel->setText(tr("Vendor Identifier: %1").arg(entry(5)));
    ui->pidLabel->setText(tr("Product Identifier: %1").arg(entry(6)));
}

void SettingsDialog::apply()
{
    captureSettings();
    hide();
}

void SettingsDialog::checkCustomBaudRatePolicy(int idx)
{
    const bool isCustom = isCustomEntry(ui->baudRateBox, idx);
    ui->baudRateBox->setEditable(isCustom);
    if (isCustom) {
        ui->baudRateBox->clearEditText();
        // Every switch to editable makes a new edit field, which needs the validator again.
        ui->baudRateBox->lineEdit()->setValidator(baudRateValidator);
    }
}

void SettingsDialog::checkCustomDevicePathPolicy(int idx)
{
    QComboBox *box = ui->serialPortInfoListBox;
    const bool isCustom = isCustomEntry(box, idx);
    box->setEditable(isCustom);
    // A name the user typed and confirmed becomes an item without a value; its text must stay,
    // or Apply would capture an empty port name. Only "Custom" itself starts from an empty field.
    if (isCustom && box->itemText(idx) == tr("Custom"))
        box->clearEditText();
}

void SettingsDialog::populateParameterBoxes()
{
    ui->baudRateBox->addItem(QStringLiteral("9600"), QSerialPort::Baud9600);
    ui->baudRateBox->addItem(QStringLiteral("19200"), QSerialPort::Baud19200);
    ui->baudRateBox->addItem(QStringLiteral("38400"), QSerialPort::Baud38400);
    ui->baudRateBox->addItem(QStringLiteral("115200"), QSerialPort::Baud115200);
    ui->baudRateBox->addItem(tr("Custom"));

    ui->dataBitsBox->addItem(QStringLiteral("5"), QSerialPort::Data5);
    ui->dataBitsBox->addItem(QStringLiteral("6"), QSerialPort::Data6);
    ui->dataBitsBox->addItem(QStringLiteral("7"), QSerialPort::Data7);
    ui->dataBitsBox->addItem(QStringLiteral("8"), QSerialPort::Data8);
    ui->dataBitsBox->setCurrentIndex(3);

    ui->parityBox->addItem(tr("None"), QSerialPort::NoParity);
    ui->parityBox->addItem(tr("Even"), QSerialPort::EvenParity);
    ui->parityBox->addItem(tr("Odd"), QSerialPort::OddParity);
    ui->parityBox->addItem(tr("Mark"), QSerialPort::MarkParity);
    ui->parityBox->addItem(tr("Space"), QSerialPort::SpaceParity);

    ui->stopBitsBox->addItem(QStringLiteral("1"), QSerialPort::OneStop);
    ui->stopBitsBox->addItem(tr("1.5"), QSerialPort::OneAndHalfStop);
    ui->stopBitsBox->addItem(QStringLiteral("2"), QSerialPort::TwoStop);

    ui->flowControlBox->addItem(tr("None"), QSerialPort::NoFlowControl);
    ui->flowControlBox->addItem(tr("RTS/CTS"), QSerialPort::HardwareControl);
    ui->flowControlBox->addItem(tr("XON/XOFF"), QSerialPort::SoftwareControl);
}

void SettingsDialog::populatePortList(const QList<PortDetails> &ports)
{
    ui->serialPortInfoListBox->clear();
    for (const PortDetails &port : ports) {
        const QStringList list = port.informationList();
        ui->serialPortInfoListBox->addItem(list.first(), list);
    }
    ui->serialPortInfoListBox->addItem(tr("Custom"));
}

void SettingsDialog::captureSettings()
{
    SerialSettings &s = appliedSettings;
    s.portName = ui->serialPortInfoListBox->currentText();

    // "Custom" is the fifth baud rate item; its value is whatever was typed.
    if (ui->baudRateBox->currentIndex() == 4)
        s.baudRate = ui->baudRateBox->currentText().toInt();
    else
        s.baudRate = ui->baudRateBox->currentData().toInt();
    s.baudRateText = QString::number(s.baudRate);

    s.dataBits = static_cast<QSerialPort::DataBits>(ui->dataBitsBox->currentData().toInt());
    s.dataBitsText = ui->dataBitsBox->currentText();
    s.parity = static_cast<QSerialPort::Parity>(ui->parityBox->currentData().toInt());
    s.parityText = ui->parityBox->currentText();
    s.stopBits = static_cast<QSerialPort::StopBits>(ui->stopBitsBox->currentData().toInt());
    s.stopBitsText = ui->stopBitsBox->currentText();
    s.flowControl
        = static_cast<QSerialPort::FlowControl>(ui->flowControlBox->currentData().toInt());
    s.flowControlText = ui->flowControlBox->currentText();

    s.localEcho = ui->localEchoCheckBox->isChecked();
}
