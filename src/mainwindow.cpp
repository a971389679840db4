#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "console.h"
#include "linehangup.h"
#include "settingsdialog.h"

#include <QApplication>
#include <QDebug>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QTextCursor>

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

// Most of what an insert into the view costs is paid per insert, not per character, so received
// text is held for up to a screen refresh. In a flood it goes in pieces of about this many
// characters: one huge insert takes far longer than the same text in pieces.
constexpr int heldTextInterval = 16; // ms
constexpr int maxHeldCharacters = 16 * 1024;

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
        // A shared code would make two buttons indistinguishable to the device.
        for (int other = 0; other < row - 1; ++other) {
            if (commands[other].code[1] == c[1] && commands[other].code[2] == c[2])
                return false;
        }
    }
    return row == 21;
}
static_assert(tableIsSound(), "one well-formed, distinct command per button, in button order");

// A modal critical box with an OK button, like QMessageBox::critical, but showing its text as
// plain text: the text may hold a port name as the user typed it, or the port's own error text,
// and QMessageBox::critical would render either as markup if it looked like some.
void showCriticalBox(QWidget *parent, const QString &title, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, parent);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// "01" to "21", the digits of a button's object name.
constexpr int buttonNumber(const char *digits)
{
    return (digits[0] - '0') * 10 + (digits[1] - '0');
}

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
    // The status names the port as the user typed it, which may look like markup.
    statusLabel->setTextFormat(Qt::PlainText);
    ui->statusBar->addWidget(statusLabel);

    connectActions();

    connect(serialPort, &QSerialPort::errorOccurred, this, &MainWindow::handleError);
    connect(serialPort, &QIODevice::readyRead, this, &MainWindow::readData);
    connect(console, &Console::getData, this, &MainWindow::writeData);

    heldTextTimer.setSingleShot(true);
    heldTextTimer.setInterval(heldTextInterval);
    connect(&heldTextTimer, &QTimer::timeout, this, &MainWindow::showHeldText);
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
        showCriticalBox(this, tr("Error"), serialPort->errorString());
        showStatus(tr("Open error"));
    }
}

void MainWindow::closeSerialPort()
{
    if (serialPort->isOpen())
        serialPort->close();
    endReceivedStream();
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
    heldText += receivedText.decode(serialPort->readAll());
    if (heldText.size() >= maxHeldCharacters)
        showHeldText();
    else if (!heldText.isEmpty() && !heldTextTimer.isActive())
        heldTextTimer.start();
}

// Received text goes at the end, whatever the user has clicked or selected in the view.
void MainWindow::showHeldText()
{
    heldTextTimer.stop();
    if (heldText.isEmpty())
        return;
    QTextBrowser *view = ui->textBrowser;
    const int anchor = view->textCursor().anchor();
    const int position = view->textCursor().position();

    QTextCursor end(view->document());
    end.movePosition(QTextCursor::End);
    end.insertText(heldText);
    heldText.clear();

    // The user's cursor moves with text inserted where it stands, at the end; put it back, so
    // that a selection keeps what it held. Setting it would scroll to it: the view stays put.
    QTextCursor user = view->textCursor();
    if (user.anchor() == anchor && user.position() == position)
        return;
    user.setPosition(anchor);
    user.setPosition(position, QTextCursor::KeepAnchor);
    QScrollBar *vertical = view->verticalScrollBar();
    QScrollBar *horizontal = view->horizontalScrollBar();
    const int top = vertical->value();
    const int left = horizontal->value();
    view->setTextCursor(user);
    vertical->setValue(top);
    horizontal->setValue(left);
}

// Shows what is held, and the bytes of a character that the stream's end cut off.
void MainWindow::endReceivedStream()
{
    heldText += receivedText.finish();
    showHeldText();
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
    endReceivedStream();
    showCriticalBox(this, tr("Critical Error"), text);
    reportingDeviceLoss = false;
    closeSerialPort();
}

void MainWindow::on_actionClear_triggered()
{
    qDebug() << "clear ";
    // What is held arrived before the Clear.
    heldText.clear();
    heldTextTimer.stop();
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

// The slot's name and the button number it sends by are pasted from the same two digits, so a
// slot cannot send another button's command.
#define COMMAND_SLOT(nn)                                                                           \
    void MainWindow::on_pushButton_##nn##_clicked()                                                \
    {                                                                                              \
        sendCommand(buttonNumber(#nn));                                                            \
    }

// clang-format off
COMMAND_SLOT(01)
COMMAND_SLOT(02)
COMMAND_SLOT(03)
COMMAND_SLOT(04)
COMMAND_SLOT(05)
COMMAND_SLOT(06)
COMMAND_SLOT(07)
COMMAND_SLOT(08)
COMMAND_SLOT(09)
COMMAND_SLOT(10)
COMMAND_SLOT(11)
COMMAND_SLOT(12)
COMMAND_SLOT(13)
COMMAND_SLOT(14)
COMMAND_SLOT(15)
COMMAND_SLOT(16)
COMMAND_SLOT(17)
COMMAND_SLOT(18)
COMMAND_SLOT(19)
COMMAND_SLOT(20)
COMMAND_SLOT(21)
// clang-format on
