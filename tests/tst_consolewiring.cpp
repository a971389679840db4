/*
 * Tests how MainWindow wires up its Console: input only while connected, local echo taken from the
 * settings applied before each Connect, typed bytes written to the port unchanged, Clear emptying
 * the console after the message-view clear message, and the console being deleted with the window.
 * A PtyDevice provides the port to connect to, and the test reads the console's output back from
 * it. The settings and actions are driven through windowdriver helpers as a user would use them.
 */
#include "console.h"
#include "mainwindow.h"

#include "debugcapture.h"
#include "ptydevice.h"
#include "windowdriver.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

// Records what the console shows at the moment each message is written, then passes the message
// on to the handler installed before.
class ConsoleTextAtMessage
{
public:
    explicit ConsoleTextAtMessage(const Console *console)
    {
        watched = console;
        // The handler that was installed before is kept so the destructor can restore it and
        // handler can pass each message on.
        previous = qInstallMessageHandler(&ConsoleTextAtMessage::handler);
    }
    ~ConsoleTextAtMessage()
    {
        // The previous handler is restored before watched is cleared, so no message can reach
        // handler after the console stops being watched.
        qInstallMessageHandler(previous);
        watched = nullptr;
    }
    ConsoleTextAtMessage(const ConsoleTextAtMessage &) = delete;
    ConsoleTextAtMessage &operator=(const ConsoleTextAtMessage &) = delete;

    // Never cleared by the class itself; the test clears it before it starts watching.
    static QStringList texts;

private:
    // The console is read before the message is passed on, so each entry shows the text as it was
    // when the message was written.
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
    {
        if (watched)
            texts.append(watched->toPlainText());
        if (previous)
            previous(type, context, text);
    }

    // Static because a Qt message handler is a plain function with no object; only one instance
    // may therefore exist at a time.
    static const Console *watched;
    static QtMessageHandler previous;
};

QStringList ConsoleTextAtMessage::texts;
const Console *ConsoleTextAtMessage::watched = nullptr;
QtMessageHandler ConsoleTextAtMessage::previous = nullptr;

} // namespace

class TestConsoleWiring : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();

    void disabledWhileNotConnected();
    void echoFollowsAppliedSettingsAtEachConnect();
    void keyBytesReachDevice();
    void clearRunsAfterMessageViewClear();
    void deletedWithMainWindow();

private:
    // As the user does it: Configure, "Custom" with the device's path, Local echo, Apply, then
    // Connect, which must bring up no box.
    static void connectDevice(MainWindow &window, const QString &portName, bool echo);
    static Console *showConsole();
    static void type(Console *console, Qt::Key key, const QString &text);
};

void TestConsoleWiring::connectDevice(MainWindow &window, const QString &portName, bool echo)
{
    LineChoice choice;
    choice.port = portName;
    choice.localEcho = echo;
    // Typed over whatever the field holds from an earlier Apply.
    applySettings(window, choice, Typing::OverField);
    // If applying the settings failed a check, Connect is skipped so the test stops at that first
    // failure.
    if (QTest::currentTestFailed())
        return;
    trigger(window, "actionConnect");
}

Console *TestConsoleWiring::showConsole()
{
    // The program never shows it; shown here so that key presses reach it as they would.
    auto *console = findTopLevel<Console>();
    // Null when no Console is a top-level widget; every caller checks the result with QVERIFY.
    if (console)
        console->show();
    return console;
}

void TestConsoleWiring::type(Console *console, Qt::Key key, const QString &text)
{
    QTest::sendKeyEvent(QTest::Click, console, key, text, Qt::NoModifier);
}

void TestConsoleWiring::cleanup()
{
    verifyNoTopLevelShown();
}

void TestConsoleWiring::disabledWhileNotConnected()
{
    PtyDevice device;
    QVERIFY(device.isOpen());
    MainWindow window;
    Console *console = showConsole();
    QVERIFY(console);
    QSignalSpy spy(console, &Console::getData);

    // Before Connect the console is disabled, so typing "a" emits nothing.
    QVERIFY(!console->isEnabled());
    type(console, Qt::Key_A, "a");
    QCOMPARE(spy.count(), 0);

    connectDevice(window, device.portName(), true);
    if (QTest::currentTestFailed())
        return;
    QVERIFY(console->isEnabled());
    type(console, Qt::Key_B, "b");
    QCOMPARE(spy.count(), 1);

    // After Disconnect, typing "c" neither emits nor echoes, so the view still holds only the "b"
    // typed while connected.
    trigger(window, "actionDisconnect");
    QVERIFY(!console->isEnabled());
    type(console, Qt::Key_C, "c");
    QCOMPARE(spy.count(), 1);
    QCOMPARE(console->toPlainText(), QStringLiteral("b"));
}

void TestConsoleWiring::echoFollowsAppliedSettingsAtEachConnect()
{
    PtyDevice device;
    QVERIFY(device.isOpen());
    MainWindow window;
    Console *console = showConsole();
    QVERIFY(console);

    connectDevice(window, device.portName(), true);
    if (QTest::currentTestFailed())
        return;
    type(console, Qt::Key_X, "x");
    QCOMPARE(console->toPlainText(), QStringLiteral("x"));
    QCOMPARE(device.read(1), QByteArray("x"));
    trigger(window, "actionDisconnect");

    // The same window is connected again with echo off; "y" reaches the device, but the view keeps
    // only the "x" typed earlier.
    connectDevice(window, device.portName(), false);
    if (QTest::currentTestFailed())
        return;
    type(console, Qt::Key_Y, "y");
    QCOMPARE(console->toPlainText(), QStringLiteral("x"));
    QCOMPARE(device.read(1), QByteArray("y"));
}

void TestConsoleWiring::keyBytesReachDevice()
{
    PtyDevice device;
    QVERIFY(device.isOpen());
    MainWindow window;
    Console *console = showConsole();
    QVERIFY(console);
    connectDevice(window, device.portName(), false);
    if (QTest::currentTestFailed())
        return;

    type(console, Qt::Key_A, "a");
    type(console, Qt::Key_Return, "\r");
    type(console, Qt::Key_Delete, "\x7f");
    type(console, Qt::Key_Backspace, "\b");
    type(console, Qt::Key_Tab, "\t");

    // Sent as typed: no line-end translation, Backspace swallowed.
    QCOMPARE(device.read(4), QByteArray("a\r\x7f\t"));
    // An empty remainder shows that no bytes followed, so Backspace produced nothing.
    QCOMPARE(device.readAll(), QByteArray());
}

void TestConsoleWiring::clearRunsAfterMessageViewClear()
{
    MainWindow window;
    auto *console = findTopLevel<Console>();
    QVERIFY(console);
    console->appendData("shown before Clear");
    DebugCapture capture;
    ConsoleTextAtMessage::texts.clear();
    {
        // The handler is replaced only within this block and restored before the checks run.
        ConsoleTextAtMessage watch(console);
        trigger(window, "actionClear");
    }

    QCOMPARE(capture.texts(), QStringList {"clear "});
    // The console still showed its text when the clear message was written, and is empty
    // afterwards, so the console is cleared after that message.
    QCOMPARE(ConsoleTextAtMessage::texts, QStringList {"shown before Clear"});
    QCOMPARE(console->toPlainText(), QString());
}

void TestConsoleWiring::deletedWithMainWindow()
{
    {
        MainWindow window;
        // The console is found among the top-level widgets while the window lives, and is gone
        // once the window goes out of scope.
        QVERIFY(findTopLevel<Console>());
    }
    QVERIFY(!findTopLevel<Console>());
}

QTEST_MAIN(TestConsoleWiring)
#include "tst_consolewiring.moc"
