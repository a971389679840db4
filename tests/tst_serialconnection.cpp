/*
 * Drives the main window against a pseudo-terminal to check connecting, line settings, error
 * handling and how received data reaches the message view. Each test creates a PtyDevice and a
 * Window helper. The window's QSerialPort opens the device's port name. The helper shows a
 * MainWindow and finds its port, view, status label, console and settings dialog. Tests apply
 * settings, trigger actions by object name, write or read at the device end, and compare the
 * connection state summarised by Window::state. A ModalBoxCloser handles modal boxes, and its
 * inspector runs while each box is up; cleanup checks that nothing top-level is left shown.
 */
#include "mainwindow.h"

#include "console.h"
#include "settingsdialog.h"

#include "debugcapture.h"
#include "modalboxcloser.h"
#include "ptydevice.h"
#include "receivedstreams.h"
#include "windowdriver.h"

#include <QAction>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QScopeGuard>
#include <QSerialPort>
#include <QSignalSpy>
#include <QScrollBar>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <memory>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The label in a message box that holds its text.
QLabel *textLabel(QWidget *box)
{
    // Only a QMessageBox has a text to match; for any other widget the cast gives null, the loop
    // matches nothing and the function returns null.
    auto *messageBox = qobject_cast<QMessageBox *>(box);
    const auto labels = box->findChildren<QLabel *>();
    for (QLabel *label : labels) {
        if (messageBox && label->text() == messageBox->text())
            return label;
    }
    return nullptr;
}

template<class T> T *onlyTopLevel()
{
    // Returns null when there are none or more than one, so a missing or duplicated console or
    // dialog makes Window::isComplete false.
    const QList<T *> found = topLevels<T>();
    return found.size() == 1 ? found.first() : nullptr;
}

// What the user does in the message view before more text arrives.
enum class UserAction {
    ClickInTheMiddle,
    ClickAtTheEnd,
    DoubleClickAWord,
    DoubleClickTheLastWord,
    SelectAll
};

// How a connection ends.
enum class Ending { Disconnect, DeviceGoesAway };

} // namespace

// Registered so that the two enums can serve as QTest column types.
Q_DECLARE_METATYPE(UserAction)
Q_DECLARE_METATYPE(Ending)

// The main window and what the tests reach of it. The console view and the settings dialog have
// no parent, so they are found among the top-level widgets.
class Window
{
public:
    // Shows the window first, then resolves each part; any part not found stays null, and
    // isComplete reports that.
    Window()
    {
        window.show();
        port = window.findChild<QSerialPort *>();
        view = window.findChild<QTextBrowser *>(QStringLiteral("textBrowser"));
        const auto labels
            = window.statusBar()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
        // value(0) gives null instead of failing when the status bar has no direct child label;
        // otherwise the first one is taken as the status text.
        status = labels.value(0);
        console = onlyTopLevel<Console>();
        dialog = onlyTopLevel<SettingsDialog>();
    }

    bool isComplete() const { return port && view && status && console && dialog; }

    QAction *action(const char *name) const
    {
        return window.findChild<QAction *>(QLatin1String(name));
    }
    // The leading :: calls the free trigger function; without it the member would call itself.
    void trigger(const char *name) { ::trigger(window, name); }

    // The tests pass the fields in the order port, baud rate, data bits, parity, stop bits, flow
    // control, local echo, and pass a null QString for any setting they expect to stay as it is.
    void apply(const LineChoice &choice) { applySettings(window, choice); }
    // The port with the other settings as they are, then Connect.
    void connectTo(const QString &portName)
    {
        // Only the port is given, so a fresh window connects with its defaults, which
        // connectWithDefaults checks as 9600, 8, None, 1, None.
        apply({portName});
        trigger("actionConnect");
    }

    // Puts the message view on screen, as a click on its tab does.
    void showMessages()
    {
        // Index 1 is the message tab; the view must be exposed before the clicks and scrolling in
        // receivedTextGoesAtTheEnd can work.
        window.findChild<QTabWidget *>(QStringLiteral("tabWidget"))->setCurrentIndex(1);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(view->isVisible());
    }

    // Runs f once, inside the next arrival of data, right after the window has read it.
    template<typename F> void afterNextRead(F f)
    {
        // The handle is shared with the lambda so that the lambda can disconnect itself on its
        // first call. Because slots run in connection order, it runs after any readyRead handler
        // the window connected when it was built.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(port, &QIODevice::readyRead, &window, [connection, f] {
            QObject::disconnect(*connection);
            f();
        });
    }

    void handleError(QSerialPort::SerialPortError error)
    {
        // Calls the window's handleError by name, synchronously, so any box and state change
        // happen before this returns; the check fails if no such invokable exists.
        QVERIFY(QMetaObject::invokeMethod(&window, "handleError", Qt::DirectConnection,
                                          Q_ARG(QSerialPort::SerialPortError, error)));
    }

    // Everything that the connection state consists of, to compare before and after.
    QString state() const
    {
        // The flags print as 1 or 0, which matches the literal strings in connectedState and
        // disconnectedState.
        return QStringLiteral("port %1, connect %2, disconnect %3, configure %4, console %5, "
                              "status \"%6\"")
            .arg(port->isOpen())
            .arg(action("actionConnect")->isEnabled())
            .arg(action("actionDisconnect")->isEnabled())
            .arg(action("actionConfigure")->isEnabled())
            .arg(console->isEnabled())
            .arg(status->text());
    }

    QString connectedState(const QString &statusText) const
    {
        return QStringLiteral("port 1, connect 0, disconnect 1, configure 0, console 1, "
                              "status \"%1\"")
            .arg(statusText);
    }

    // "Disconnected" is the status after an orderly end; a fresh window passes an empty string,
    // and a failed open passes "Open error".
    static QString disconnectedState(const QString &statusText = QStringLiteral("Disconnected"))
    {
        return QStringLiteral("port 0, connect 1, disconnect 0, configure 1, console 0, "
                              "status \"%1\"")
            .arg(statusText);
    }

    MainWindow window;
    QSerialPort *port = nullptr;
    QTextBrowser *view = nullptr;
    QLabel *status = nullptr;
    Console *console = nullptr;
    SettingsDialog *dialog = nullptr;
};

class TestSerialConnection : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void connectWithDefaults();
    void lineConfigured_data();
    void lineConfigured();
    void openFailure_data();
    void openFailure();
    void resourceError_data();
    void resourceError();
    void otherErrorsIgnored_data();
    void otherErrorsIgnored();
    void receivedData_data();
    void receivedData();
    void receivedTextGoesAtTheEnd_data();
    void receivedTextGoesAtTheEnd();
    void connectionEndShowsHeldText_data();
    void connectionEndShowsHeldText();
    void writeDataSendsEveryByte();
    void clearWhileConnected();
    void clearEmptiesHeldText();
    void floodShownWhileItLasts();
    void readsHeldUntilRefresh();
    void shownPromptly_data();
    void shownPromptly();
    void deviceGoesAway();
    void settingsAppliedWhileConnected();
    void portNameShownAsTyped_data();
    void portNameShownAsTyped();
    void cleanup();
};

void TestSerialConnection::initTestCase()
{
    // Registered so that QSignalSpy can record the argument of errorOccurred.
    qRegisterMetaType<QSerialPort::SerialPortError>();
}

void TestSerialConnection::connectWithDefaults()
{
    PtyDevice device;
    QVERIFY(device.isOpen());
    Window w;
    QVERIFY(w.isComplete());
    // A fresh window shows an empty status, not "Disconnected".
    QCOMPARE(w.state(), Window::disconnectedState(QString()));
    w.apply({device.portName()});
    // A failed check inside apply returns only from that helper, so the test has to stop here
    // itself.
    if (QTest::currentTestFailed())
        return;

    w.trigger("actionConnect");
    QCOMPARE(w.state(),
             w.connectedState("Connected to " + device.portName() + " : 9600, 8, None, 1, None"));
    for (const char *name : {"actionQuit", "actionClear", "actionAbout", "actionAboutQt"})
        QVERIFY2(w.action(name)->isEnabled(), name);

    // Read back from the device end, so this checks what was really configured on the line, not
    // what the port reports.
    const termios line = device.lineSettings();
    QCOMPARE(cfgetospeed(&line), speed_t(B9600));
    QCOMPARE(cfgetispeed(&line), speed_t(B9600));
    // All four bits clear means one stop bit, no odd or stick parity and no hardware flow control.
    QCOMPARE(line.c_cflag & (CSTOPB | PARODD | CMSPAR | CRTSCTS), tcflag_t(0));
    QCOMPARE(line.c_iflag & (IXON | IXOFF), tcflag_t(0));

    // Local echo is on by default: a key shows in the console view and goes to the device.
    QTest::keyClick(w.console, Qt::Key_X);
    QCOMPARE(w.console->toPlainText(), QStringLiteral("x"));
    // The key's byte must arrive at the device end.
    QCOMPARE(device.read(1), QByteArray("x"));

    w.trigger("actionDisconnect");
    QCOMPARE(w.state(), Window::disconnectedState());
}

void TestSerialConnection::lineConfigured_data()
{
    QTest::addColumn<QString>("baudRate");
    QTest::addColumn<QString>("dataBits");
    QTest::addColumn<QString>("parity");
    QTest::addColumn<QString>("stopBits");
    QTest::addColumn<QString>("flowControl");
    QTest::addColumn<bool>("localEcho");
    // speed is a termios B constant, not a number of bits per second.
    QTest::addColumn<uint>("speed");
    QTest::addColumn<uint>("controlFlags"); // of CSTOPB, PARODD, CMSPAR, CRTSCTS
    QTest::addColumn<uint>("inputFlags"); // of IXON, IXOFF
    QTest::addColumn<int>("portDataBits");
    QTest::addColumn<int>("portParity");

    QTest::newRow("9600 8 none 1 none, no echo")
        << "9600"
        << "8"
        << "None"
        << "1"
        << "None" << false << uint(B9600) << 0u << 0u << int(QSerialPort::Data8)
        << int(QSerialPort::NoParity);
    QTest::newRow("19200 7 even 2 rts/cts")
        << "19200"
        << "7"
        << "Even"
        << "2"
        << "RTS/CTS" << true << uint(B19200) << uint(CSTOPB | CRTSCTS) << 0u
        << int(QSerialPort::Data7) << int(QSerialPort::EvenParity);
    QTest::newRow("38400 6 odd 1 xon/xoff")
        << "38400"
        << "6"
        << "Odd"
        << "1"
        << "XON/XOFF" << true << uint(B38400) << uint(PARODD) << uint(IXON | IXOFF)
        << int(QSerialPort::Data6) << int(QSerialPort::OddParity);
    // Mark parity appears in termios as stick parity with the odd bit set; Space parity, below, is
    // stick parity alone.
    QTest::newRow("115200 5 mark 2 none")
        << "115200"
        << "5"
        << "Mark"
        << "2"
        << "None" << false << uint(B115200) << uint(CSTOPB | PARODD | CMSPAR) << 0u
        << int(QSerialPort::Data5) << int(QSerialPort::MarkParity);
    QTest::newRow("custom 57600 8 space 1")
        << "57600"
        << "8"
        << "Space"
        << "1"
        << "None" << true << uint(B57600) << uint(CMSPAR) << 0u << int(QSerialPort::Data8)
        << int(QSerialPort::SpaceParity);
    // The status repeats the baud rate as typed, while the line must actually reach B4000000.
    QTest::newRow("custom 4000000") << "4000000"
                                    << "8"
                                    << "None"
                                    << "1"
                                    << "None" << true << uint(B4000000) << 0u << 0u
                                    << int(QSerialPort::Data8) << int(QSerialPort::NoParity);
    // Linux has no 1.5 stop bits; the serial port falls back to one.
    QTest::newRow("1.5 stop bits") << "9600"
                                   << "8"
                                   << "None"
                                   << "1.5"
                                   << "None" << true << uint(B9600) << 0u << 0u
                                   << int(QSerialPort::Data8) << int(QSerialPort::NoParity);
}

void TestSerialConnection::lineConfigured()
{
    QFETCH(QString, baudRate);
    QFETCH(QString, dataBits);
    QFETCH(QString, parity);
    QFETCH(QString, stopBits);
    QFETCH(QString, flowControl);
    QFETCH(bool, localEcho);
    QFETCH(uint, speed);
    QFETCH(uint, controlFlags);
    QFETCH(uint, inputFlags);
    QFETCH(int, portDataBits);
    QFETCH(int, portParity);

    PtyDevice device;
    Window w;
    QVERIFY(w.isComplete());
    w.apply({device.portName(), baudRate, dataBits, parity, stopBits, flowControl, localEcho});
    if (QTest::currentTestFailed())
        return;
    w.trigger("actionConnect");
    QCOMPARE(w.state(),
             w.connectedState(
                 QStringLiteral("Connected to %1 : %2, %3, %4, %5, %6")
                     .arg(device.portName(), baudRate, dataBits, parity, stopBits, flowControl)));

    const termios line = device.lineSettings();
    QCOMPARE(uint(cfgetospeed(&line)), speed);
    QCOMPARE(uint(cfgetispeed(&line)), speed);
    QCOMPARE(uint(line.c_cflag & (CSTOPB | PARODD | CMSPAR | CRTSCTS)), controlFlags);
    QCOMPARE(uint(line.c_iflag & (IXON | IXOFF)), inputFlags);
    // A pseudo-terminal always reads back as 8 data bits without parity, whatever was set, so
    // these two come from the port.
    QCOMPARE(int(w.port->dataBits()), portDataBits);
    QCOMPARE(int(w.port->parity()), portParity);

    QTest::keyClick(w.console, Qt::Key_A);
    // Local echo decides only whether the console shows the key; the byte goes to the device
    // either way.
    QCOMPARE(w.console->toPlainText(), localEcho ? QStringLiteral("a") : QString());
    QCOMPARE(device.read(1), QByteArray("a"));
}

void TestSerialConnection::openFailure_data()
{
    // "pty": a pseudo-terminal; "locked pty": one already opened by another serial port;
    // "pty before unlock": one whose device end has not yet allowed it to be opened.
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("baudRate");
    QTest::addColumn<QStringList>("boxes");
    // The status shown while each box is up.
    QTest::addColumn<QStringList>("statusDuringBoxes");

    const QStringList error {QStringLiteral("Error")};
    const QStringList unchanged {QString()};
    // An empty expected status means the box comes up while the status label still holds its
    // initial empty text.
    QTest::newRow("no name") << ""
                             << "9600" << error << unchanged;
    QTest::newRow("no such path") << "/nonexistent/quarvel-port"
                                  << "9600" << error << unchanged;
    QTest::newRow("open and locked by another port") << "locked pty"
                                                     << "9600" << error << unchanged;
    QTest::newRow("baud rate left empty") << "pty"
                                          << "" << error << unchanged;
    // The port reports a resource error during the open: its own box and the disconnected
    // state come first, then the open failure.
    QTest::newRow("resource error while opening")
        << "pty before unlock"
        << "9600" << QStringList {"Critical Error", "Error"}
        << QStringList {QString(), "Disconnected"};
}

void TestSerialConnection::openFailure()
{
    QFETCH(QString, port);
    QFETCH(QString, baudRate);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, statusDuringBoxes);

    PtyDevice device;
    QSerialPort other(device.portName());
    // A second master, granted but never unlocked, so its slave name exists but cannot be opened
    // yet. It is opened for every row, so the guard always has a descriptor to close.
    const int lockedMaster = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(lockedMaster >= 0);
    const auto closeLockedMaster = qScopeGuard([lockedMaster] { ::close(lockedMaster); });
    QVERIFY(grantpt(lockedMaster) == 0);
    QString portName = port;
    if (port == "pty") {
        portName = device.portName();
    } else if (port == "locked pty") {
        portName = device.portName();
        // Another port holds the same device open, so the window's open of that name must fail.
        QVERIFY(other.open(QIODevice::ReadWrite));
    } else if (port == "pty before unlock") {
        portName = QString::fromLocal8Bit(ptsname(lockedMaster));
    }

    Window w;
    QVERIFY(w.isComplete());
    // Text placed in the view beforehand must survive a failed open.
    w.view->setPlainText(QStringLiteral("kept"));
    w.apply({portName, baudRate});
    if (QTest::currentTestFailed())
        return;

    ModalBoxCloser closer;
    QStringList statusSeen;
    QStringList errorTexts;
    // Records the status and the port's error text while each box is up, so each box's text can be
    // matched to the error behind it.
    closer.setInspector([&](QWidget *) {
        statusSeen.append(w.status->text());
        errorTexts.append(w.port->errorString());
    });
    w.trigger("actionConnect");

    // One box per expected title, in the order listed.
    QCOMPARE(closer.count(), boxes.size());
    for (int i = 0; i < boxes.size(); ++i) {
        QCOMPARE(closer.boxes().at(i).title, boxes.at(i));
        QVERIFY(!errorTexts.at(i).isEmpty());
        QCOMPARE(closer.boxes().at(i).text, errorTexts.at(i));
    }
    QCOMPARE(statusSeen, statusDuringBoxes);
    // Every failing row ends in the disconnected state with "Open error" as the status.
    QCOMPARE(w.state(), Window::disconnectedState(QStringLiteral("Open error")));
    QCOMPARE(w.view->toPlainText(), QStringLiteral("kept"));
}

void TestSerialConnection::resourceError_data()
{
    QTest::addColumn<QString>("before"); // "connected", "start" or "failed open"
    QTest::newRow("while connected") << "connected";
    QTest::newRow("while closed, at the start") << "start";
    QTest::newRow("while closed, after a failed open") << "failed open";
}

void TestSerialConnection::resourceError()
{
    QFETCH(QString, before);

    PtyDevice device;
    Window w;
    QVERIFY(w.isComplete());
    if (before == "connected") {
        w.connectTo(device.portName());
        QVERIFY(w.port->isOpen());
    } else if (before == "failed open") {
        w.apply({QStringLiteral("/nonexistent/quarvel-port")});
        ModalBoxCloser closer;
        w.trigger("actionConnect");
        QCOMPARE(w.status->text(), QStringLiteral("Open error"));
    }
    const QString stateBefore = w.state();

    ModalBoxCloser closer;
    QString stateDuringBox;
    QString errorText;
    closer.setInspector([&](QWidget *) {
        stateDuringBox = w.state();
        errorText = w.port->errorString();
    });
    // The error is delivered directly, as if the port had reported it.
    w.handleError(QSerialPort::ResourceError);

    QCOMPARE(closer.count(), 1);
    QCOMPARE(closer.boxes().first().title, QStringLiteral("Critical Error"));
    QVERIFY(!errorText.isEmpty());
    QCOMPARE(closer.boxes().first().text, errorText);
    // The state must not change until the box is dismissed, and afterwards it is the plain
    // disconnected state whatever came before.
    QCOMPARE(stateDuringBox, stateBefore);
    QCOMPARE(w.state(), Window::disconnectedState());
}

void TestSerialConnection::otherErrorsIgnored_data()
{
    QTest::addColumn<int>("error");
    QTest::addColumn<bool>("connected");

    // Every enumerator except ResourceError, each with and without a connection, so a newly added
    // enumerator is covered without changes here.
    const QMetaEnum errors = QMetaEnum::fromType<QSerialPort::SerialPortError>();
    for (int i = 0; i < errors.keyCount(); ++i) {
        const int value = errors.value(i);
        if (value == QSerialPort::ResourceError)
            continue;
        for (bool connected : {true, false}) {
            // Row names join the enumerator key and the case, for example "ReadError, connected".
            QTest::addRow("%s, %s", errors.key(i), connected ? "connected" : "closed")
                << value << connected;
        }
    }
}

void TestSerialConnection::otherErrorsIgnored()
{
    QFETCH(int, error);
    QFETCH(bool, connected);

    PtyDevice device;
    Window w;
    QVERIFY(w.isComplete());
    if (connected) {
        w.connectTo(device.portName());
        QVERIFY(w.port->isOpen());
    }
    const QString stateBefore = w.state();

    // A read error on a line that is still there is not the loss of the device.
    ModalBoxCloser closer;
    w.handleError(QSerialPort::SerialPortError(error));
    QCOMPARE(closer.count(), 0);
    QCOMPARE(w.state(), stateBefore);
}

void TestSerialConnection::receivedData_data()
{
    addReceivedStreamRows();
}

void TestSerialConnection::receivedData()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, ended);

    // Whole, byte by byte, and cut in two at every place.
    QList<QByteArrayList> splittings;
    splittings.append({bytes});
    QByteArrayList single;
    for (char byte : bytes)
        single.append(QByteArray(1, byte));
    splittings.append(single);
    // For three bytes this adds a cut after byte 1 and a cut after byte 2.
    for (int cut = 1; cut < bytes.size(); ++cut)
        splittings.append({bytes.left(cut), bytes.mid(cut)});

    PtyDevice device;
    Window w;
    QVERIFY(w.isComplete());
    w.apply({device.portName()});
    // Waiting on this spy after each write makes each piece arrive as a read of its own.
    QSignalSpy received(w.port, &QIODevice::readyRead);
    for (const QByteArrayList &pieces : splittings) {
        // Every splitting reuses the same window and reconnects, so anything carried across a
        // disconnect would show up as wrong text.
        w.trigger("actionConnect");
        QVERIFY(w.port->isOpen());
        w.view->clear();
        for (const QByteArray &piece : pieces) {
            QVERIFY(device.write(piece));
            // One read per piece: the next piece goes only after this one has been taken.
            QVERIFY(received.wait(3000));
        }
        QByteArrayList hex;
        for (const QByteArray &piece : pieces)
            hex.append(piece.toHex(' '));
        // The hex of the pieces, joined by bars, names the splitting in any failure message.
        const QByteArray where = hex.join(" | ");
        QTRY_VERIFY2(w.view->toPlainText() == text, where.constData());
        w.trigger("actionDisconnect");
        // After Disconnect the view must hold the row's ended text, which can differ from text
        // when the stream ends partway through.
        QVERIFY2(w.view->toPlainText() == ended, where.constData());
    }
}

void TestSerialConnection::receivedTextGoesAtTheEnd_data()
{
    QTest::addColumn<UserAction>("action");
    QTest::addColumn<QString>("selected");

    QTest::newRow("click in the middle") << UserAction::ClickInTheMiddle << QString();
    QTest::newRow("click at the end") << UserAction::ClickAtTheEnd << QString();
    QTest::newRow("double-click a word") << UserAction::DoubleClickAWord << "line";
    QTest::newRow("double-click the last word") << UserAction::DoubleClickTheLastWord << "end";
    // An asterisk stands for the whole text.
    QTest::newRow("select all") << UserAction::SelectAll << "*";
}

void TestSerialConnection::receivedTextGoesAtTheEnd()
{
    QFETCH(UserAction, action);
    QFETCH(QString, selected);

    PtyDevice device;
    Window w;
    QVERIFY(w.isComplete());
    w.connectTo(device.portName());
    w.showMessages();
    QString old;
    // Forty lines make the text taller than the viewport, which the scroll bar check below relies
    // on.
    for (int i = 1; i <= 40; ++i)
        old += QStringLiteral("line %1\n").arg(i);
    old += QStringLiteral("the end");
    QVERIFY(device.write(old.toUtf8()));
    QTRY_COMPARE(w.view->toPlainText(), old);

    QWidget *viewport = w.view->viewport();
    QScrollBar *bar = w.view->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    // Turns a document position into the centre of its cursor rectangle, in viewport coordinates,
    // for the mouse helpers.
    const auto pointAt = [&w](int position) {
        QTextCursor cursor(w.view->document());
        cursor.setPosition(position);
        return w.view->cursorRect(cursor).center();
    };
    const int third = old.indexOf(QStringLiteral("line 3"));
    switch (action) {
    case UserAction::ClickInTheMiddle:
        QTest::mouseClick(viewport, Qt::LeftButton, {}, pointAt(third + 2));
        break;
    case UserAction::ClickAtTheEnd:
        bar->setValue(bar->maximum());
        QTest::mouseClick(viewport, Qt::LeftButton, {},
                          QPoint(viewport->width() - 5, pointAt(old.size()).y()));
        break;
    case UserAction::DoubleClickAWord:
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, pointAt(third + 2));
        break;
    case UserAction::DoubleClickTheLastWord:
        bar->setValue(bar->maximum());
        // old.size() - 2 falls inside "end", the last word.
        QTest::mouseDClick(viewport, Qt::LeftButton, {}, pointAt(old.size() - 2));
        break;
    case UserAction::SelectAll:
        w.view->setFocus();
        QTest::keyClick(w.view, Qt::Key_A, Qt::ControlModifier);
        // Read from the top, as one does after selecting everything.
        bar->setValue(0);
        break;
    }
    // Noted as numbers and text: a cursor kept here would move with the document.
    const int anchor = w.view->textCursor().anchor();
    const int position = w.view->textCursor().position();
    const QString selection = w.view->textCursor().selectedText();
    // A selection gives its line ends as paragraph separators.
    QCOMPARE(selection,
             selected == "*" ? QString(old).replace('\n', QChar::ParagraphSeparator) : selected);
    // Makes sure this case really puts the cursor at the end, so the later check covers a cursor
    // sitting where text is appended.
    if (action == UserAction::ClickAtTheEnd)
        QCOMPARE(position, old.size());
    const int scrolled = bar->value();

    // Sent as two writes, so the new text may arrive in more than one read.
    QVERIFY(device.write("\nmore"));
    QVERIFY(device.write(" and more\n"));
    QTRY_COMPARE(w.view->toPlainText(), old + "\nmore and more\n");
    // Appending must not move the cursor, change the selection or scroll the view.
    QCOMPARE(w.view->textCursor().anchor(), anchor);
    QCOMPARE(w.view->textCursor().position(), position);
    QCOMPARE(w.view->textCursor().selectedText(), selection);
    QCOMPARE(bar->value(), scrolled);
}

void TestSerialConnection::connectionEndShowsHeldText_data()
{
    QTest::addColumn<Ending>("ending");
    QTest::newRow("disconnect") << Ending::Disconnect;
    QTest::newRow("device goes away") << Ending::DeviceGoesAway;
}

void TestSerialConnection::connectionEndShowsHeldText()
{
    QFETCH(Ending, ending);

    PtyDevice device;
    Window w;
    QVERIFY(w.isComplete());
    w.connectTo(device.portName());
    ModalBoxCloser closer;
    QStringList shownDuringBox;
    closer.setInspector([&](QWidget *) { shownDuringBox.append(w.view->toPlainText()); });
    // Ended at once, while what was read is still held: it must not wait for the next refresh.
    w.afterNextRead([&] {
        if (ending == Ending::Disconnect)
            w.trigger("actionDisconnect");
        else
            device.close();
    });
    // The last two bytes begin a multi-byte character that never completes.
    QVERIFY(device.write("last words\n\xE2\x82"));

    // The cut-off character's two bytes show as two replacement characters.
    const QString shown = QStringLiteral("last words\n\uFFFD\uFFFD");
    QTRY_COMPARE(w.state(), Window::disconnectedState());
    QCOMPARE(w.view->toPlainText(), shown);
    // When the device goes away, the text must already be in the view while its box is up; a plain
    // Disconnect shows no box at all.
    if (ending == Ending::DeviceGoesAway)
        QCOMPARE(shownDuringBox, QStringList {shown});
    else
        QCOMPARE(closer.count(), 0);
}

void TestSerialConnection::writeDataSendsEveryByte()
{
    PtyDevice device;
    Window w;
    QVERIFY(w.isComplete());
    w.apply({device.portName()});
    // Five bytes including a zero byte; the explicit length keeps the data from being cut at the
    // zero.
    const QByteArray bytes("G\0\xFFg\n", 5);

    const QString closedState = w.state();
    // writeData while closed must only produce Qt's warning and leave the state untouched.
    QTest::ignoreMessage(QtWarningMsg, "QIODevice::write (QSerialPort): device not open");
    QVERIFY(QMetaObject::invokeMethod(&w.window, "writeData", Qt::DirectConnection,
                                      Q_ARG(QByteArray, bytes)));
    QCOMPARE(w.state(), closedState);

    w.trigger("actionConnect");
    QVERIFY(QMetaObject::invokeMethod(&w.window, "writeData", Qt::DirectConnection,
                                      Q_ARG(QByteArray, bytes)));
    QCOMPARE(device.read(bytes.size()), bytes);
    // Nothing more arrives within 50 ms, so each byte was sent exactly once.
    QCOMPARE(device.readAll(50), QByteArray());
}

void TestSerialConnection::clearWhileConnected()
{
    PtyDevice device;
    Window w;
    QVERIFY(w.isComplete());
    w.connectTo(device.portName());
    QSignalSpy received(w.port, &QIODevice::readyRead);
    QVERIFY(device.write("old line\nold"));
    QVERIFY(received.wait(3000));
    QTRY_COMPARE(w.view->toPlainText(), QStringLiteral("old line\nold"));
    const QString stateBefore = w.state();

    {
        // Collects the debug messages emitted in this scope; Clear must log exactly one, "clear "
        // in the default category.
        DebugCapture capture;
        w.trigger("actionClear");
        QCOMPARE(capture.messages().size(), 1);
        QCOMPARE(capture.messages().first().category, QStringLiteral("default"));
        QCOMPARE(capture.messages().first().text, QStringLiteral("clear "));
    }
    QCOMPARE(w.view->toPlainText(), QString());
    // Clear empties the view without touching the connection.
    QCOMPARE(w.state(), stateBefore);

    QVERIFY(device.write("new"));
    QVERIFY(received.wait(3000));
    // New data starts the emptied view afresh; nothing of the old text returns.
    QTRY_COMPARE(w.view->toPlainText(), QStringLiteral("new"));
}

void TestSerialConnection::clearEmptiesHeldText()
{
    PtyDevice device;
    Window w;
    QVERIFY(w.isComplete());
    w.connectTo(device.portName());
    // Cleared right after it was read, within the same refresh of the view.
    w.afterNextRead([&w] { w.trigger("actionClear"); });
    QSignalSpy received(w.port, &QIODevice::readyRead);
    QVERIFY(device.write("before Clear"));
    QVERIFY(received.wait(3000));

    QVERIFY(device.write("after Clear"));
    // Text held when Clear ran must not reappear; only the later text shows.
    QTRY_COMPARE(w.view->toPlainText(), QStringLiteral("after Clear"));
}

void TestSerialConnection::floodShownWhileItLasts()
{
    PtyDevice device;
    Window w;
    QVERIFY(w.isComplete());
    w.connectTo(device.portName());
    // Each line is 79 x characters plus a newline, 80 bytes; 50 lines make 4000 bytes a piece and
    // 40000 bytes in all.
    QByteArray line(79, 'x');
    line.append('\n');
    const QByteArray piece = line.repeated(50);
    constexpr int pieces = 10;

    // Read straight from the port, without the event loop, so that no timer can fire: all that
    // can show the text meanwhile is the limit on how much is held.
    for (int i = 0; i < pieces; ++i) {
        QVERIFY(device.write(piece));
        QVERIFY(w.port->waitForReadyRead(3000));
        // Drains whatever follows within 50 ms, so each piece is fully read before the next is
        // written.
        while (w.port->waitForReadyRead(50)) { }
    }
    const int written = pieces * piece.size();
    // characterCount includes the final paragraph separator, hence the minus one.
    const int shown = w.view->document()->characterCount() - 1;
    // At most 16 KiB may still be held unshown: of 40000 bytes written, at least 23616 must
    // already be in the view.
    QVERIFY2(shown >= written - 16 * 1024, qPrintable(QString::number(shown)));

    QTRY_COMPARE(w.view->toPlainText(), QString::fromLatin1(piece.repeated(pieces)));
}

void TestSerialConnection::readsHeldUntilRefresh()
{
    PtyDevice device;
    Window w;
    QVERIFY(w.isComplete());
    w.connectTo(device.portName());
    // Counts every change to the document, so text inserted in several steps would show as several
    // changes.
    QSignalSpy changes(w.view->document(), &QTextDocument::contentsChange);

    // Read straight from the port, without the event loop, so that the refresh cannot come.
    const QByteArrayList pieces {"held ", "until the ", "refresh\n"};
    for (const QByteArray &piece : pieces) {
        QVERIFY(device.write(piece));
        QVERIFY(w.port->waitForReadyRead(3000));
    }
    // Reads made outside the event loop only collect; nothing has reached the view yet.
    QCOMPARE(w.view->toPlainText(), QString());
    QCOMPARE(changes.count(), 0);

    QTRY_COMPARE(w.view->toPlainText(), QStringLiteral("held until the refresh\n"));
    // All three reads must go in as a single change.
    QCOMPARE(changes.count(), 1);
}

void TestSerialConnection::shownPromptly_data()
{
    QTest::addColumn<int>("pieces");
    QTest::newRow("one reply") << 1;
    // A few bytes every 5 ms for a second: gaps far shorter than the refresh.
    QTest::newRow("steady stream") << 200;
}

void TestSerialConnection::shownPromptly()
{
    QFETCH(int, pieces);
    PtyDevice device;
    Window w;
    QVERIFY(w.isComplete());
    w.connectTo(device.portName());
    const auto piece = [](int i) {
        // Each piece is its index in decimal and a space, "0 ", "1 " and so on, so a lost or
        // reordered piece shows in the final text.
        return QByteArray::number(i) + ' ';
    };
    int written = 0;
    bool writeFailed = false;
    QTimer writer;
    writer.setInterval(5);
    // Each timeout writes the next piece, and the timer stops after the last piece or on a failed
    // write.
    connect(&writer, &QTimer::timeout, &writer, [&] {
        writeFailed = !device.write(piece(written));
        if (writeFailed || ++written == pieces)
            writer.stop();
    });
    // The first piece goes out at once and the timer sends the rest every 5 ms, so 200 pieces take
    // about a second.
    QVERIFY(device.write(piece(written++)));
    if (written < pieces)
        writer.start();

    // From the device's write to its text in the view: a screen refresh or so, bounded generously
    // so that a loaded machine does not fail it, while the stream goes on.
    QTRY_VERIFY_WITH_TIMEOUT(w.view->toPlainText().startsWith(piece(0)), 200);
    QTRY_VERIFY(!writer.isActive());
    QVERIFY(!writeFailed);
    QByteArray all;
    for (int i = 0; i < pieces; ++i)
        all += piece(i);
    QTRY_COMPARE(w.view->toPlainText(), QString::fromLatin1(all));
}

void TestSerialConnection::deviceGoesAway()
{
    PtyDevice device;
    Window w;
    QVERIFY(w.isComplete());
    w.connectTo(device.portName());
    QSignalSpy received(w.port, &QIODevice::readyRead);
    QVERIFY(device.write("last words\n"));
    QVERIFY(received.wait(3000));

    QSignalSpy errors(w.port, &QSerialPort::errorOccurred);
    ModalBoxCloser closer;
    bool openDuringBox = true;
    int errorsDuringBox = -1;
    int boxesOnTop = -1;
    // While the box is up, the port must already be closed and raise no further errors within 100
    // ms.
    closer.setInspector([&](QWidget *) {
        openDuringBox = w.port->isOpen();
        const int before = errors.count();
        QTest::qWait(100);
        errorsDuringBox = errors.count() - before;
        // Whatever else the port reports about the same loss gets no box of its own. A timer
        // does not fire inside its own handler, so a box on top would need a closer of its own.
        ModalBoxCloser onTop;
        w.handleError(QSerialPort::ResourceError);
        w.handleError(QSerialPort::ReadError);
        boxesOnTop = onTop.count();
    });
    const QString portName = device.portName();
    device.close();

    QTRY_COMPARE(closer.count(), 1);
    QCOMPARE(closer.boxes().first().title, QStringLiteral("Critical Error"));
    // The box text names the port as it was given to the window.
    QCOMPARE(closer.boxes().first().text, "The device on " + portName + " went away.");
    QVERIFY(!openDuringBox);
    QCOMPARE(errorsDuringBox, 0);
    QCOMPARE(boxesOnTop, 0);
    QCOMPARE(w.state(), Window::disconnectedState());
    QCOMPARE(w.view->toPlainText(), QStringLiteral("last words\n"));

    // Quiet afterwards: the line was reporting its hang-up hundreds of thousands of times a
    // second while the port stayed open.
    errors.clear();
    QTest::qWait(200);
    // A few trailing errors are tolerated, but no second box.
    QVERIFY2(errors.count() <= 5, qPrintable(QString::number(errors.count())));
    QCOMPARE(closer.count(), 1);
}

void TestSerialConnection::settingsAppliedWhileConnected()
{
    PtyDevice device;
    Window w;
    QVERIFY(w.isComplete());
    w.apply({device.portName()});
    // Shown before Connect, the dialog stays usable while connected.
    w.trigger("actionConfigure");
    w.trigger("actionConnect");
    const QString connected = "Connected to " + device.portName() + " : 9600, 8, None, 1, None";
    QCOMPARE(w.state(), w.connectedState(connected));
    QVERIFY(w.dialog->isVisible());

    // While connected, the new settings reach only the dialog; the line keeps 9600 and no flags
    // until the next Connect.
    w.apply({QString(), "115200", QString(), QString(), "2", "RTS/CTS"});
    termios line = device.lineSettings();
    QCOMPARE(cfgetospeed(&line), speed_t(B9600));
    QCOMPARE(line.c_cflag & (CSTOPB | CRTSCTS), tcflag_t(0));
    QCOMPARE(w.state(), w.connectedState(connected));

    w.trigger("actionDisconnect");
    // Reconnecting picks up the settings applied while connected.
    w.trigger("actionConnect");
    line = device.lineSettings();
    QCOMPARE(cfgetospeed(&line), speed_t(B115200));
    QCOMPARE(line.c_cflag & (CSTOPB | CRTSCTS), tcflag_t(CSTOPB | CRTSCTS));
    QCOMPARE(
        w.state(),
        w.connectedState("Connected to " + device.portName() + " : 115200, 8, None, 2, RTS/CTS"));
}

void TestSerialConnection::portNameShownAsTyped_data()
{
    QTest::addColumn<QString>("name");
    // Sequences that QString::arg would treat as placeholders must still appear literally.
    QTest::newRow("%5") << "port%5";
    QTest::newRow("%1") << "port%1";
    QTest::newRow("%6 and %2") << "port%6%2";
    QTest::newRow("%%3") << "port%%3";
    // Text that looks like markup.
    QTest::newRow("bold tag") << "<b>x";
    QTest::newRow("line break tag") << "a<br>b";
    QTest::newRow("entity") << "a&lt;b";
}

void TestSerialConnection::portNameShownAsTyped()
{
    QFETCH(QString, name);
    PtyDevice device;
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    // A symbolic link with the odd name points at the pseudo-terminal, so the port opens under
    // that name.
    QVERIFY(QFile::link(device.portName(), path));

    Window w;
    QVERIFY(w.isComplete());
    w.connectTo(path);
    if (QTest::currentTestFailed())
        return;
    const QString connected = "Connected to " + path + " : 9600, 8, None, 1, None";
    QCOMPARE(w.state(), w.connectedState(connected));
    // What the label shows must equal the raw name, so markup in the name must appear as typed.
    QCOMPARE(shownText(w.status), connected);

    ModalBoxCloser closer;
    QString boxShows;
    closer.setInspector([&boxShows](QWidget *box) {
        if (QLabel *label = textLabel(box))
            boxShows = shownText(label);
    });
    device.close();
    QTRY_COMPARE(closer.count(), 1);
    QCOMPARE(closer.boxes().first().title, QStringLiteral("Critical Error"));
    QCOMPARE(boxShows, "The device on " + path + " went away.");
    QCOMPARE(shownText(w.status), QStringLiteral("Disconnected"));
}

void TestSerialConnection::cleanup()
{
    // Fails the test if any window or box is still shown after it.
    verifyNoTopLevelShown();
}

QTEST_MAIN(TestSerialConnection)
#include "tst_serialconnection.moc"
