/*
 * Tests the main window's command buttons end to end. Each test builds a Fixture that connects the
 * window to a PtyDevice through the settings dialog, clicks buttons, then reads back from the
 * device the bytes written and, through DebugCapture, the debug lines logged. expectedCommands
 * holds the bytes for each of the 21 buttons; the data-driven rows and expectedBytes draw on it.
 * Boxes are handled by trigger() or a ModalBoxCloser, and cleanup() fails a test that leaves a
 * top-level window shown.
 */
#include "mainwindow.h"

#include "debugcapture.h"
#include "modalboxcloser.h"
#include "ptydevice.h"
#include "windowdriver.h"

#include <QApplication>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSet>
#include <QTabWidget>
#include <QtTest>

#include <memory>

namespace {

struct Command
{
    // Object name of a QPushButton in the main window, also used as a data row's name.
    const char *button;
    QByteArray bytes;
};

// The buttons and the bytes each one must put on the line.
const QVector<Command> &expectedCommands()
{
    // Built on the first call and kept; commandsArriveInClickOrder walks it back to front.
    static const QVector<Command> commands = {
        {"pushButton_01", QByteArray::fromHex("473435670A")},
        {"pushButton_02", QByteArray::fromHex("473434670A")},
        {"pushButton_03", QByteArray::fromHex("473436670A")},
        {"pushButton_04", QByteArray::fromHex("473437670A")},
        {"pushButton_05", QByteArray::fromHex("473037670A")},
        {"pushButton_06", QByteArray::fromHex("473430670A")},
        {"pushButton_07", QByteArray::fromHex("473433670A")},
        {"pushButton_08", QByteArray::fromHex("473038670A")},
        {"pushButton_09", QByteArray::fromHex("473135670A")},
        {"pushButton_10", QByteArray::fromHex("473039670A")},
        {"pushButton_11", QByteArray::fromHex("473136670A")},
        {"pushButton_12", QByteArray::fromHex("473139670A")},
        {"pushButton_13", QByteArray::fromHex("473044670A")},
        {"pushButton_14", QByteArray::fromHex("473043670A")},
        {"pushButton_15", QByteArray::fromHex("473138670A")},
        {"pushButton_16", QByteArray::fromHex("473545670A")},
        {"pushButton_17", QByteArray::fromHex("473143670A")},
        {"pushButton_18", QByteArray::fromHex("473541670A")},
        {"pushButton_19", QByteArray::fromHex("473432670A")},
        {"pushButton_20", QByteArray::fromHex("473532670A")},
        {"pushButton_21", QByteArray::fromHex("473441670A")},
    };
    return commands;
}

QByteArray expectedBytes(const QString &button)
{
    for (const Command &command : expectedCommands()) {
        if (button == QLatin1String(command.button))
            return command.bytes;
    }
    // An empty array for a name that is not in the table.
    return {};
}

// A shown main window on its "Control" page, with a pseudo-terminal as the device, connected
// the way a user does it: Configure, "Custom" port, the device's path, Apply, Connect.
class Fixture
{
public:
    Fixture()
    {
        window.show();
        tabs = window.findChild<QTabWidget *>("tabWidget");
        // The first QSerialPort under the window; the tests read the connection state from its
        // isOpen().
        port = window.findChild<QSerialPort *>();
        if (tabs)
            tabs->setCurrentWidget(window.findChild<QWidget *>("tab"));
    }

    bool setUp()
    {
        // False if openpty failed, a widget is missing, the current tab is not labelled "Control"
        // or the window never becomes exposed.
        return device.isOpen() && tabs && port && tabs->tabText(tabs->currentIndex()) == "Control"
            && QTest::qWaitForWindowExposed(&window);
    }

    bool connectDevice()
    {
        // The braced list sets only the port, so the other lists keep their items and local echo
        // is set to true.
        applySettings(window, {device.portName()});
        if (QTest::currentTestFailed())
            return false;
        trigger(window, "actionConnect");
        // trigger reports through QtTest rather than a return value, so its outcome is read here.
        return !QTest::currentTestFailed() && port->isOpen();
    }

    QPushButton *button(const QString &name) const { return window.findChild<QPushButton *>(name); }

    // Returns false rather than failing, so callers can name the button in their QVERIFY2 message.
    bool click(const QString &name) const
    {
        QPushButton *b = button(name);
        if (!b)
            return false;
        QTest::mouseClick(b, Qt::LeftButton);
        return true;
    }

    // Declared before the window, so the window and its open port are destroyed before the
    // device's descriptors close.
    PtyDevice device;
    MainWindow window;
    QTabWidget *tabs = nullptr;
    QSerialPort *port = nullptr;
};

} // namespace

// Each slot builds its own Fixture, so every test gets a fresh pty and main window.
class TestCommandPanel : public QObject
{
    Q_OBJECT

private slots:
    void clickSendsCommand_data();
    void clickSendsCommand();
    void codesAreDistinctAndWellFormed();
    void clickWhileClosedSendsNothing_data();
    void clickWhileClosedSendsNothing();
    void clickAfterDeviceLossLogsNothing();
    void repeatedClicksSendOncePerClick();
    void commandsArriveInClickOrder();
    void spaceBarOnFocusedButtonSends();
    void pressReleasedOutsideSendsNothing_data();
    void pressReleasedOutsideSendsNothing();
    void cleanup();
};

void TestCommandPanel::clickSendsCommand_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QByteArray>("bytes");
    for (const Command &command : expectedCommands())
        QTest::newRow(command.button) << QString(command.button) << command.bytes;
}

void TestCommandPanel::clickSendsCommand()
{
    QFETCH(QString, button);
    QFETCH(QByteArray, bytes);
    Fixture f;
    QVERIFY(f.setUp());
    QVERIFY(f.connectDevice());

    // Started after connecting, so only what the click logs is counted.
    DebugCapture capture;
    QVERIFY(f.click(button));
    // Each code is five bytes; read waits up to its default 3 s for them.
    QCOMPARE(f.device.read(5), bytes);
    // Nothing may follow the code within readAll's 100 ms.
    QCOMPARE(f.device.readAll(), QByteArray());

    const auto messages = capture.messages();
    QCOMPARE(messages.size(), 1);
    // The one debug line is the fixed prefix and the sent bytes as Latin-1 text, in the default
    // category.
    QCOMPARE(messages.first().text, "aSencmd= " + QString::fromLatin1(bytes));
    QCOMPARE(messages.first().category, QString("default"));
}

void TestCommandPanel::codesAreDistinctAndWellFormed()
{
    Fixture f;
    QVERIFY(f.setUp());
    QVERIFY(f.connectDevice());

    // \A and \z anchor the whole code: 'G', two uppercase hex digits, 'g' and a newline, five
    // bytes in all.
    const QRegularExpression form("\\AG[0-9A-F]{2}g\\n\\z");
    QSet<QByteArray> codes;
    for (int n = 1; n <= 21; ++n) {
        // Pads to two digits: n = 7 gives pushButton_07.
        const QString name = QString("pushButton_%1").arg(n, 2, 10, QLatin1Char('0'));
        QVERIFY2(f.click(name), qPrintable(name));
        const QByteArray sent = f.device.read(5);
        QVERIFY2(form.match(QString::fromLatin1(sent)).hasMatch(), qPrintable(name));
        // A repeat means two buttons share one code; the message names the button and the bytes.
        QVERIFY2(!codes.contains(sent), qPrintable(name + " repeats " + sent));
        codes.insert(sent);
    }
    QCOMPARE(codes.size(), 21);
    QCOMPARE(f.device.readAll(), QByteArray());
}

void TestCommandPanel::clickWhileClosedSendsNothing_data()
{
    QTest::addColumn<bool>("connectFirst");
    QTest::newRow("before connect") << false;
    QTest::newRow("after disconnect") << true;
}

void TestCommandPanel::clickWhileClosedSendsNothing()
{
    QFETCH(bool, connectFirst);
    Fixture f;
    QVERIFY(f.setUp());
    if (connectFirst) {
        QVERIFY(f.connectDevice());
        // Disconnecting goes through trigger too, so a box it brings up fails the test.
        trigger(f.window, "actionDisconnect");
    }
    QVERIFY(!f.port->isOpen());

    DebugCapture capture;
    for (const Command &command : expectedCommands())
        QVERIFY2(f.click(command.button), command.button);
    // With the port closed, no click may reach the device or log anything.
    QCOMPARE(f.device.readAll(), QByteArray());
    QCOMPARE(capture.texts(), QStringList());
}

void TestCommandPanel::clickAfterDeviceLossLogsNothing()
{
    Fixture f;
    QVERIFY(f.setUp());
    QVERIFY(f.connectDevice());

    // Watching starts before the device goes away, so the error box is recorded and closed rather
    // than ending the run through the unwatched-box guard.
    ModalBoxCloser closer;
    f.device.close();
    // Retries while the event loop runs until the program has noticed the lost device and exactly
    // one box has come up.
    QTRY_COMPARE(closer.count(), 1);
    QCOMPARE(closer.boxes().first().title, QString("Critical Error"));
    QTRY_VERIFY(!f.port->isOpen());

    DebugCapture capture;
    for (const Command &command : expectedCommands())
        QVERIFY2(f.click(command.button), command.button);
    // Gives a late write, log or box time to show before the checks.
    QTest::qWait(100);
    QCOMPARE(capture.texts(), QStringList());
    QVERIFY(!f.port->isOpen());
    // Still one box: clicks with the device gone bring up no further error.
    QCOMPARE(closer.count(), 1);
}

void TestCommandPanel::repeatedClicksSendOncePerClick()
{
    Fixture f;
    QVERIFY(f.setUp());
    QVERIFY(f.connectDevice());

    DebugCapture capture;
    // All ten clicks happen before any read, so the pty holds them; read(50) then takes ten
    // five-byte codes.
    for (int i = 0; i < 10; ++i)
        QVERIFY(f.click("pushButton_05"));
    const QByteArray code = expectedBytes("pushButton_05");
    QCOMPARE(f.device.read(50), code.repeated(10));
    QCOMPARE(f.device.readAll(), QByteArray());
    QStringList expectedLog;
    for (int i = 0; i < 10; ++i)
        expectedLog << "aSencmd= " + QString::fromLatin1(code);
    QCOMPARE(capture.texts(), expectedLog);
}

void TestCommandPanel::commandsArriveInClickOrder()
{
    Fixture f;
    QVERIFY(f.setUp());
    QVERIFY(f.connectDevice());

    // Back to front, then a few repeats mixed in, all clicked before anything is read.
    QStringList order;
    // Twenty-one buttons back to front plus four repeats make 25 clicks, so 125 bytes are
    // expected.
    for (int i = expectedCommands().size() - 1; i >= 0; --i)
        order << expectedCommands().at(i).button;
    order << "pushButton_13"
          << "pushButton_14"
          << "pushButton_13"
          << "pushButton_01";

    QByteArray expected;
    QStringList expectedLog;
    DebugCapture capture;
    for (const QString &name : qAsConst(order)) {
        QVERIFY2(f.click(name), qPrintable(name));
        expected += expectedBytes(name);
        expectedLog << "aSencmd= " + QString::fromLatin1(expectedBytes(name));
    }
    // read waits for the whole length, so the stream is compared in one piece.
    QCOMPARE(f.device.read(expected.size()), expected);
    QCOMPARE(f.device.readAll(), QByteArray());
    QCOMPARE(capture.texts(), expectedLog);
}

void TestCommandPanel::spaceBarOnFocusedButtonSends()
{
    Fixture f;
    QVERIFY(f.setUp());
    QVERIFY(f.connectDevice());
    f.window.activateWindow();
    // The window must be active for the key sent through it to reach its focus widget.
    QVERIFY(QTest::qWaitForWindowActive(&f.window));

    QPushButton *button = f.button("pushButton_20");
    QVERIFY(button);
    // Were the button already focused, the test would not show that setFocus gives it the key.
    QVERIFY(QApplication::focusWidget() != button);
    button->setFocus(Qt::OtherFocusReason);
    QTRY_COMPARE(QApplication::focusWidget(), button);

    DebugCapture capture;
    // Through the window, as the platform delivers keys: the focused widget gets them.
    QTest::keyClick(f.window.windowHandle(), Qt::Key_Space);
    // Space on a focused push button clicks it, so the same five bytes as a mouse click are
    // expected.
    QCOMPARE(f.device.read(5), expectedBytes("pushButton_20"));
    QCOMPARE(f.device.readAll(), QByteArray());
    QCOMPARE(capture.texts(),
             QStringList("aSencmd= " + QString::fromLatin1(expectedBytes("pushButton_20"))));
}

void TestCommandPanel::pressReleasedOutsideSendsNothing_data()
{
    // Points the mouse passes through while the button is held, the last being where it is
    // released; (-1, -1) stands for a point just outside the button's lower right corner.
    QTest::addColumn<QVector<QPoint>>("path");
    QTest::addColumn<bool>("sends");
    const QPoint inside(10, 10);
    // A marker only, replaced in the test by a point relative to the button, whose size is known
    // only once the window exists.
    const QPoint outside(-1, -1);
    QTest::newRow("released inside") << QVector<QPoint> {inside} << true;
    QTest::newRow("dragged out, released outside") << QVector<QPoint> {outside, outside} << false;
    QTest::newRow("released outside, no move") << QVector<QPoint> {outside} << false;
    QTest::newRow("dragged out and back in") << QVector<QPoint> {outside, inside, inside} << true;
}

void TestCommandPanel::pressReleasedOutsideSendsNothing()
{
    QFETCH(QVector<QPoint>, path);
    QFETCH(bool, sends);
    Fixture f;
    QVERIFY(f.setUp());
    QVERIFY(f.connectDevice());
    QPushButton *button = f.button("pushButton_07");
    QVERIFY(button);
    // Five pixels below and right of the button's bottom-right corner, so outside its rect.
    const QPoint outside = button->rect().bottomRight() + QPoint(5, 5);
    // Edits the row's local copy of the path in place.
    for (QPoint &p : path) {
        if (p == QPoint(-1, -1))
            p = outside;
    }

    DebugCapture capture;
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    // The pressed button holds the mouse grab, so it gets the moves and the release wherever
    // they happen. QTest::mouseMove only moves the cursor, so the moves are sent as events.
    for (int i = 0; i < path.size() - 1; ++i) {
        // NoButton as the cause, LeftButton as the held state: the button stays pressed during the
        // move; a one-point path sends no move at all.
        QMouseEvent move(QEvent::MouseMove, path.at(i), button->mapToGlobal(path.at(i)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(button, &move);
    }
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, path.last());
    // Whatever the path, the button is up after the release.
    QVERIFY(!button->isDown());

    const QByteArray expected = sends ? expectedBytes("pushButton_07") : QByteArray();
    // A shorter wait, since in the rows that send nothing read runs until its timeout.
    QCOMPARE(f.device.read(5, 500), expected);
    QCOMPARE(f.device.readAll(), QByteArray());
    // At most one log line, and only when the release counts as a click.
    QCOMPARE(capture.texts().size(), sends ? 1 : 0);
}

void TestCommandPanel::cleanup()
{
    // Runs after every test function, failing the one that left a dialog or box shown.
    verifyNoTopLevelShown();
}

// Builds the QApplication the widgets need and runs each private slot as a test.
QTEST_MAIN(TestCommandPanel)
#include "tst_commandpanel.moc"
