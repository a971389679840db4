#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

// The program as a user starts it: the real executable, on the X server that the test runs under
// (xvfb-run), driven with key presses sent by xdotool. Every wait has a limit, so that a program
// that hangs or ends too early fails the test rather than holding it.
//
// On a busy machine the X server now and then turns a new connection away. A program or xdotool
// that could not connect at all has done nothing yet, so that attempt is made again; everything
// else counts.

namespace {

constexpr int startLimitMs = 30000;
constexpr int stepLimitMs = 10000;
constexpr int connectionAttempts = 3;

// The program's environment: the X server, not the offscreen platform set for the other tests.
QProcessEnvironment xEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return environment;
}

// Runs xdotool and returns what it prints, one window per line for a search; false if it failed
// or found nothing.
bool xdotool(const QStringList &arguments, QStringList *lines = nullptr)
{
    for (int attempt = 1; attempt <= connectionAttempts; ++attempt) {
        QProcess process;
        process.start(QStringLiteral(XDOTOOL), arguments);
        if (!process.waitForFinished(stepLimitMs)) {
            process.kill();
            process.waitForFinished();
            return false;
        }
        if (process.readAllStandardError().contains("Can't open display"))
            continue;
        if (lines) {
            *lines = QString::fromLocal8Bit(process.readAllStandardOutput())
                         .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        }
        return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
    }
    return false;
}

// The program's windows on screen; with a title, only those bearing exactly that title.
QStringList shownWindows(const QProcess &program, const QString &title = QString())
{
    QStringList arguments {QStringLiteral("search"), QStringLiteral("--all"),
                           QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                           QString::number(program.processId())};
    if (!title.isEmpty())
        arguments << QStringLiteral("--name") << QLatin1Char('^') + title + QLatin1Char('$');
    QStringList windows;
    xdotool(arguments, &windows);
    return windows;
}

// Waits until the check holds, giving up once the program has ended or the limit has passed.
template<typename Check> bool waitFor(const QProcess &program, Check check, int limitMs)
{
    return QTest::qWaitFor([&] { return program.state() == QProcess::NotRunning || check(); },
                           limitMs)
        && check();
}

// How the program stands, for a failure message.
QByteArray ending(QProcess &program)
{
    if (program.state() != QProcess::NotRunning)
        return "the program is still running";
    return QStringLiteral("the program ended with %1 %2: %3")
        .arg(program.exitStatus() == QProcess::NormalExit ? "status" : "crash")
        .arg(program.exitCode())
        .arg(QString::fromLocal8Bit(program.readAllStandardError()))
        .toLocal8Bit();
}

// Waits for the condition, which may name the QProcess program; fails naming the condition and
// how the program stands if it does not come about.
#define WAIT_FOR(condition, limitMs)                                                               \
    do {                                                                                           \
        const bool met = waitFor(                                                                  \
            program, [&] { return condition; }, limitMs);                                          \
        QVERIFY2(met, QByteArray(#condition ": " + ending(program)).constData());                  \
    } while (false)

// Gives the window the keyboard focus, as a click on it would, and presses the keys.
bool pressKeys(const QString &window, const QString &keys)
{
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                    QStringLiteral("key"), keys});
}

// Starts the program and returns its main window once it is shown, or nothing.
QString startProgram(QProcess &program, const QProcessEnvironment &environment = xEnvironment())
{
    for (int attempt = 1; attempt <= connectionAttempts; ++attempt) {
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(QUARVEL_PROGRAM), QStringList());
        if (!program.waitForStarted(startLimitMs))
            return QString();
        QStringList windows;
        if (waitFor(
                program, [&] { return !(windows = shownWindows(program, "Quarvel")).isEmpty(); },
                startLimitMs))
            return windows.first();
        if (program.state() != QProcess::NotRunning
            || !program.readAllStandardError().contains("could not connect to display"))
            return QString();
        qWarning("The X server turned the program away; starting it again");
    }
    return QString();
}

// Ends the program, if it still runs, when the test function ends, however it ends.
auto killedAtEnd(QProcess &program)
{
    return qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });
}

// The xcb GL integration plugins among a process's mapped files (/proc/PID/maps), each once.
QStringList glIntegrationPlugins(const QByteArray &maps)
{
    QStringList plugins;
    for (const QByteArray &line : maps.split('\n')) {
        const int path = line.indexOf('/');
        if (path != -1 && line.contains("/xcbglintegrations/")) {
            const QString plugin = QString::fromLocal8Bit(line.mid(path));
            if (!plugins.contains(plugin))
                plugins << plugin;
        }
    }
    return plugins;
}

} // namespace

class TestMain : public QObject
{
    Q_OBJECT

private slots:
    void quit_data();
    void quit();
    void glIntegration_data();
    void glIntegration();
};

void TestMain::quit_data()
{
    QTest::addColumn<bool>("dialogShown");
    // How the dialog goes away after the main window: Escape closes it, and Qt ends the program
    // on its own; Apply only hides it, which Qt does not count. Return presses Apply: the focused
    // baud rate list is not editable, so it leaves Return to the dialog, which clicks its default
    // button.
    QTest::addColumn<QString>("dialogKey");
    QTest::newRow("no dialog shown") << false << QString();
    QTest::newRow("settings dialog shown, left with Escape") << true << "Escape";
    QTest::newRow("settings dialog shown, left with Apply") << true << "Return";
}

void TestMain::quit()
{
    QFETCH(bool, dialogShown);
    QFETCH(QString, dialogKey);
    QProcess program;
    const auto stop = killedAtEnd(program);
    const QString mainWindow = startProgram(program);
    QVERIFY2(!mainWindow.isEmpty(), ending(program).constData());

    QStringList dialog;
    if (dialogShown) {
        QVERIFY(pressKeys(mainWindow, "alt+c"));
        WAIT_FOR(!(dialog = shownWindows(program, "Settings")).isEmpty(), stepLimitMs);
    }

    QVERIFY(pressKeys(mainWindow, "ctrl+q"));
    if (dialogShown) {
        WAIT_FOR(shownWindows(program, "Quarvel").isEmpty(), stepLimitMs);
        QCOMPARE(shownWindows(program), dialog);
        // Still running and still answering: the dialog's focused list opens, a window of its
        // own, and closes again.
        QVERIFY(pressKeys(dialog.first(), "alt+Down"));
        WAIT_FOR(shownWindows(program).size() == 2, stepLimitMs);
        QVERIFY(pressKeys(dialog.first(), "Escape"));
        WAIT_FOR(shownWindows(program) == dialog, stepLimitMs);
        QCOMPARE(program.state(), QProcess::Running);

        QVERIFY(pressKeys(dialog.first(), dialogKey));
    }
    WAIT_FOR(shownWindows(program).isEmpty(), stepLimitMs);

    const bool ended = program.waitForFinished(stepLimitMs);
    QVERIFY2(ended, ("No window is left, yet " + ending(program)).constData());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

void TestMain::glIntegration_data()
{
    QTest::addColumn<QString>("integration");
    QTest::addColumn<bool>("loaded");
    // Null: left out of the environment, whatever the machine's holds.
    QTest::newRow("unset: not loaded") << QString() << false;
    QTest::newRow("xcb_glx: loaded") << "xcb_glx" << true;
    // The user's choice too: Qt then picks its own default.
    QTest::newRow("set but empty: loaded") << "" << true;
}

void TestMain::glIntegration()
{
    QFETCH(QString, integration);
    QFETCH(bool, loaded);
    QProcessEnvironment environment = xEnvironment();
    const QString variable = QStringLiteral("QT_XCB_GL_INTEGRATION");
    if (integration.isNull())
        environment.remove(variable);
    else
        environment.insert(variable, integration);
    QProcess program;
    const auto stop = killedAtEnd(program);
    // Qt loads the integration when it makes the first window, so by the time one is shown.
    const QString mainWindow = startProgram(program, environment);
    QVERIFY2(!mainWindow.isEmpty(), ending(program).constData());

    QFile maps(QStringLiteral("/proc/%1/maps").arg(program.processId()));
    QVERIFY2(maps.open(QIODevice::ReadOnly), qPrintable(maps.errorString()));
    const QStringList plugins = glIntegrationPlugins(maps.readAll());
    QVERIFY2(plugins.isEmpty() != loaded,
             qPrintable(QStringLiteral("GL integration plugins loaded: ")
                        + (plugins.isEmpty() ? QStringLiteral("none") : plugins.join(", "))));

    QVERIFY(pressKeys(mainWindow, "ctrl+q"));
    const bool ended = program.waitForFinished(stepLimitMs);
    QVERIFY2(ended, ending(program).constData());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestMain)
#include "tst_main.moc"
