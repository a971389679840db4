#include "lastwindowwatcher.h"
#include "mainwindow.h"
#include "settingsdialog.h"

#include "modalboxcloser.h"
#include "windowdriver.h"

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QtTest>

namespace {

// Runs f from the event loop once it is running.
template<typename F> void later(QObject *context, F f)
{
    QMetaObject::invokeMethod(context, f, Qt::QueuedConnection);
}

enum class DialogEnd { Close, Escape, Apply };

} // namespace

Q_DECLARE_METATYPE(DialogEnd)

class TestLastWindowWatcher : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void endsOnceDialogGoesAfterQuit_data();
    void endsOnceDialogGoesAfterQuit();
    void runsOnWhileMainWindowShown();
    void cleanup();

private:
    // Ends the loop with 1 should the program not end by itself, so a failure does not hang.
    void startGuard();

    QTimer guard;
};

void TestLastWindowWatcher::initTestCase()
{
    guard.setSingleShot(true);
    guard.callOnTimeout(qApp, [] { QCoreApplication::exit(1); });
}

void TestLastWindowWatcher::startGuard()
{
    guard.start(5000);
}

void TestLastWindowWatcher::endsOnceDialogGoesAfterQuit_data()
{
    QTest::addColumn<DialogEnd>("end");
    QTest::newRow("close") << DialogEnd::Close;
    QTest::newRow("escape") << DialogEnd::Escape;
    QTest::newRow("apply") << DialogEnd::Apply;
}

void TestLastWindowWatcher::endsOnceDialogGoesAfterQuit()
{
    QFETCH(DialogEnd, end);
    // Installed as the program's entry installs it: before the main window exists.
    LastWindowWatcher watcher;
    MainWindow window;
    window.show();
    SettingsDialog *dialog = findTopLevel<SettingsDialog>();
    QVERIFY(dialog);

    bool ranOnAfterQuit = false;
    later(&window, [&] {
        trigger(window, "actionConfigure");
        trigger(window, "actionQuit");
        // A timer fires only on a later pass of the loop, after a quit would have ended it.
        QTimer::singleShot(50, &window, [&] {
            ranOnAfterQuit = dialog->isVisible() && !window.isVisible();
            switch (end) {
            case DialogEnd::Close:
                dialog->close();
                break;
            case DialogEnd::Escape:
                QTest::keyClick(dialog, Qt::Key_Escape);
                break;
            case DialogEnd::Apply:
                clickApply(dialog);
                break;
            }
        });
    });
    startGuard();
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(ranOnAfterQuit);
    QVERIFY(!dialog->isVisible());
}

void TestLastWindowWatcher::runsOnWhileMainWindowShown()
{
    LastWindowWatcher watcher;
    MainWindow window;
    window.show();
    SettingsDialog *dialog = findTopLevel<SettingsDialog>();
    QVERIFY(dialog);
    ModalBoxCloser closer;

    bool ranOn = false;
    later(&window, [&] {
        // A modal box, a menu and the settings dialog come and go beside the main window.
        trigger(window, "actionAbout");
        auto *menu = window.findChild<QMenu *>("menuTools");
        menu->popup(window.mapToGlobal(QPoint(10, 10)));
        menu->hide();
        trigger(window, "actionConfigure");
        clickApply(dialog);
        QTimer::singleShot(50, &window, [&, menu] {
            ranOn = window.isVisible() && !dialog->isVisible() && !menu->isVisible();
            trigger(window, "actionQuit");
        });
    });
    startGuard();
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(ranOn);
    QCOMPARE(closer.count(), 1);
}

void TestLastWindowWatcher::cleanup()
{
    guard.stop();
    verifyNoTopLevelShown();
}

QTEST_MAIN(TestLastWindowWatcher)
#include "tst_lastwindowwatcher.moc"
