#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "console.h"
#include "linehangup.h"
#include "settingsdialog.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QMessageBox>

namespace {

struct Command
{
    int button; // the number in the button's object name and in its slot's name
    char code[6];
};

// The device's commands, one per button: "G", two code characters, "g", line feed.
constexpr Command commands[] = {
    {1, "G45g\n"},  {2, "G44g\n"},  {3, "G46g\n"},  {4, "G47g\n"},  {5, "G07g\n"},  {6, "G40g\n"},
    {7, "G43g\n"},  {8, "G08g\n"},  {9, "G15g\n"},  {10, "G09g\n"}, {11, "G16g\n"}, {12, "G19g\n"},
    {13, "G0Dg\n"}, {14, "G0Cg\n"}, {15, "G18g\n"}, {16, "G5Eg\n"}, {17, "G1Cg\n"}, {18, "G5Ag\n"},
    {19, "G42g\n"}, {20, "G52g\n"}, {21, "G4Ag\n"},
};
constexpr int commandLength = 5;

constexpr bool isCodeCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

constexpr bool tableIsSound()
{
    int row = 0;
    for (const Command &command : commands) {
        const char *c = command.code;
        if (command.button != ++row || c[0] != 'G' || !isCodeCharacter(c[1])
            || !isCodeCharacter(c[2]) || c[3] != 'g' || c[4] != '\n')
            return false;
    }
    return row == 21;
}
static_assert(tableIsSound(), "one well-formed command per button, in button order");

} // namespace

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , ui(new Ui_MainWindow)
{
    ui->setupUi(this);

    console = new Console;
    console->setEnabled(false);

    serialPort = new QSerialPort(this);

    settingsDialog = new SettingsDialog;

    ui->actionConnect->setEnabled(true);
    ui->actionDisconnect->setEnabled(false);
    ui->actionQuit->setEnabled(true);
    ui->actionConfigure->setEnabled(true);

    statusLabel = new QLabel;
    ui->statusBar->addWidget(statusLabel);

    connectActions();

    connect(serialPort, &QSerialPort::errorOccurred, this, &MainWindow::handleError);
    connect(serialPort, &QIODevice::readyRead, this, &MainWindow::readData);
    connect(console, &Console::getData, this, &MainWindow::writeData);
}

MainWindow::~MainWindow()
{
    delete settingsDialog;
    delete ui;
    // Never given a parent, so nothing else would free it.
    delete console;
}

void MainWindow::connectActions()
{
    connect(ui->actionConnect, &QAction::triggered, this, &MainWindow::openSerialPort);
    connect(ui->actionDisconnect, &QAction::triggered, this, &MainWindow::closeSerialPort);
    connect(ui->actionQuit, &QAction::triggered, this, &QWidget::close);
    connect(ui->actionConfigure, &QAction::triggered, settingsDialog, &QWidget::show);
    connect(ui->actionClear, &QAction::triggered, console, &QPlainTextEdit::clear);
    connect(ui->actionAbout, &QAction::triggered, this, &MainWindow::about);
    connect(ui->actionAboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
}

void MainWindow::showStatus(const QString &text)
{
    statusLabel->setText(text);
}

void MainWindow::about()
{
    QMessageBox::about(this, tr("About Quarvel"),
                       tr("<b>Quarvel</b> is a control panel that sends fixed commands to a device "
                          "on a serial line and shows what the device sends back."));
}

void MainWindow::openSerialPort()
{
    const SerialSettings p = settingsDialog->currentSettings();
    serialPort->setPortName(p.portName);
    serialPort->setBaudRate(p.baudRate, QSerialPort::AllDirections);
    serialPort->setDataBits(p.dataBits);
    serialPort->setParity(p.parity);
    serialPort->setStopBits(p.stopBits);
    serialPort->setFlowControl(p.flowControl);
    if (serialPort->open(QIODevice::ReadWrite)) {
        receivedText.reset();
        openedPortName = p.portName;
        console->setEnabled(true);
        console->setEchoEnabled(p.localEcho);
        ui->actionConnect->setEnabled(false);
        ui->actionDisconnect->setEnabled(true);
        ui->actionConfigure->setEnabled(false);
        // One pass, so that a port name holding "%5" is shown as typed.
        showStatus(tr("Connected to %1 : %2, %3, %4, %5, %6")
                       .arg(p.portName, p.baudRateText, p.dataBitsText, p.parityText,
                            p.stopBitsText, p.flowControlText));
    } else {
        QMessageBox::critical(this, tr("Error"), serialPort->errorString());
        showStatus(tr("Open error"));
    }
}

void MainWindow::closeSerialPort()
{
    if (serialPort->isOpen())
        serialPort->close();
    console->setEnabled(false);
    ui->actionConnect->setEnabled(true);
    ui->actionDisconnect->setEnabled(false);
    ui->actionConfigure->setEnabled(true);
    showStatus(tr("Disconnected"));
}

void MainWindow::writeData(const QByteArray &data)
{
    serialPort->write(data.constData(), data.size());
}

void MainWindow::readData()
{
    // Inserting nothing would still delete the user's selection.
    const QString text = receivedText.decode(serialPort->readAll());
    if (!text.isEmpty())
        ui->textBrowser->insertPlainText(text);
}

void MainWindow::handleError(QSerialPort::SerialPortError error)
{
    if (error == QSerialPort::ResourceError) {
        reportDeviceLoss(serialPort->errorString());
    } else if (error == QSerialPort::ReadError && lineHungUp(*serialPort)) {
        // Closed before the box is shown: the port keeps reporting the hang-up until then.
        serialPort->close();
        reportDeviceLoss(tr("The device on %1 went away.").arg(openedPortName));
    }
}

void MainWindow::reportDeviceLoss(const QString &text)
{
    // One loss, one box: errors that arrive while the box is up belong to the same loss.
    if (reportingDeviceLoss)
        return;
    reportingDeviceLoss = true;
    QMessageBox::critical(this, tr("Critical Error"), text);
    reportingDeviceLoss = false;
    closeSerialPort();
}

void MainWindow::on_actionClear_triggered()
{
    qDebug() << "clear ";
    ui->textBrowser->clear();
}

void MainWindow::sendCommand(int button)
{
    if (!serialPort->isOpen())
        return;
    const char *code = commands[button - 1].code;
    serialPort->write(code, commandLength);
    qDebug() << "aSencmd=" << code;
}

// clang-format off
void MainWindow::on_pushButton_01_clicked() { sendCommand(1); }
void MainWindow::on_pushButton_02_clicked() { sendCommand(2); }
void MainWindow::on_pushButton_03_clicked() { sendCommand(3); }
void MainWindow::on_pushButton_04_clicked() { sendCommand(4); }
void MainWindow::on_pushButton_05_clicked() { sendCommand(5); }
void MainWindow::on_pushButton_06_clicked() { sendCommand(6); }
void MainWindow::on_pushButton_07_clicked() { sendCommand(7); }
void MainWindow::on_pushButton_08_clicked() { sendCommand(8); }
void MainWindow::on_pushButton_09_clicked() { sendCommand(9); }
void MainWindow::on_pushButton_10_clicked() { sendCommand(10); }
void MainWindow::on_pushButton_11_clicked() { sendCommand(11); }
void MainWindow::on_pushButton_12_clicked() { sendCommand(12); }
void MainWindow::on_pushButton_13_clicked() { sendCommand(13); }
void MainWindow::on_pushButton_14_clicked() { sendCommand(14); }
void MainWindow::on_pushButton_15_clicked() { sendCommand(15); }
void MainWindow::on_pushButton_16_clicked() { sendCommand(16); }
void MainWindow::on_pushButton_17_clicked() { sendCommand(17); }
void MainWindow::on_pushButton_18_clicked() { sendCommand(18); }
void MainWindow::on_pushButton_19_clicked() { sendCommand(19); }
void MainWindow::on_pushButton_20_clicked() { sendCommand(20); }
void MainWindow::on_pushButton_21_clicked() { sendCommand(21); }
// clang-format on
