#include <QProcess>
#include <QProcessEnvironment>
#include <QtTest>

// The program as a user starts it: the real executable, on the X server that the test runs under
// (xvfb-run), driven with key presses sent by xdotool. Every wait has a limit, so that a program
// that hangs or ends too early fails the test rather than holding it.

namespace {

constexpr int startLimitMs = 30000;
constexpr int stepLimitMs = 10000;

// Runs xdotool and returns what it prints, one window per line for a search; false if it failed
// or found nothing.
bool xdotool(const QStringList &arguments, QStringList *lines = nullptr)
{
    QProcess process;
    process.start(QStringLiteral(XDOTOOL), arguments);
    if (!process.waitForFinished(stepLimitMs)) {
        process.kill();
        process.waitForFinished();
        return false;
    }
    if (lines) {
        *lines = QString::fromLocal8Bit(process.readAllStandardOutput())
                     .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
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

// Gives the window the keyboard focus, as a click on it would, and presses the keys.
bool pressKeys(const QString &window, const QString &keys)
{
    return xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window,
                    QStringLiteral("key"), keys});
}

} // namespace

class TestMain : public QObject
{
    Q_OBJECT

private slots:
    void quit_data();
    void quit();
};

void TestMain::quit_data()
{
    QTest::addColumn<bool>("dialogShown");
    QTest::newRow("no dialog shown") << false;
    QTest::newRow("settings dialog shown") << true;
}

void TestMain::quit()
{
    QFETCH(bool, dialogShown);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedChannels);
    program.start(QStringLiteral(QUARVEL_PROGRAM), QStringList());
    QVERIFY2(program.waitForStarted(startLimitMs), qPrintable(program.errorString()));
    const auto stop = qScopeGuard([&program] {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished();
        }
    });

    QStringList mainWindow;
    QTRY_VERIFY_WITH_TIMEOUT(!(mainWindow = shownWindows(program, "Quarvel")).isEmpty(),
                             startLimitMs);
    QStringList dialog;
    if (dialogShown) {
        QVERIFY(pressKeys(mainWindow.first(), "alt+c"));
        QTRY_VERIFY_WITH_TIMEOUT(!(dialog = shownWindows(program, "Settings")).isEmpty(),
                                 stepLimitMs);
    }

    QVERIFY(pressKeys(mainWindow.first(), "ctrl+q"));
    if (dialogShown) {
        QTRY_VERIFY_WITH_TIMEOUT(shownWindows(program, "Quarvel").isEmpty(), stepLimitMs);
        QCOMPARE(shownWindows(program), dialog);
        // Still running and still answering: the dialog's focused list opens, a window of its
        // own, and closes again.
        QVERIFY(pressKeys(dialog.first(), "alt+Down"));
        QTRY_COMPARE_WITH_TIMEOUT(shownWindows(program).size(), 2, stepLimitMs);
        QVERIFY(pressKeys(dialog.first(), "Escape"));
        QTRY_COMPARE_WITH_TIMEOUT(shownWindows(program), dialog, stepLimitMs);
        QCOMPARE(program.state(), QProcess::Running);

        QVERIFY(pressKeys(dialog.first(), "Escape"));
    }

    QVERIFY(program.waitForFinished(stepLimitMs));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestMain)
#include "tst_main.moc"
