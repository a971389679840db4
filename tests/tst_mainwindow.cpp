/*
 * Tests how MainWindow behaves once built: which actions start enabled, what the status bar holds,
 * which objects it creates and frees, and what each action or Alt key does when triggered. Each
 * test builds its own window and reaches its parts by object name, or through widgetsOfType for
 * widgets that have no parent. Modal boxes are collected by a ModalBoxCloser made before the
 * trigger, and log output by DebugCapture. cleanup runs after every row, so every test hides
 * whatever it shows before returning.
 */
#include "mainwindow.h"

#include "console.h"
#include "debugcapture.h"
#include "modalboxcloser.h"
#include "settingsdialog.h"
#include "windowdriver.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSerialPort>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

namespace {

// The window's parentless objects are found among all widgets.
template<typename T> QList<T *> widgetsOfType()
{
    // Only parentless widgets need this, since findChildren on the window never reaches them; the
    // list holds the widgets of every live window, so the size checks below assume that one
    // MainWindow exists at a time.
    return ofType<T>(QApplication::allWidgets());
}

// Chooses which check altKeys makes after its Alt+key click.
enum class KeyEffect { MenuOpens, DialogShown, ViewsCleared };

} // namespace

// Lets KeyEffect be stored in a QTest data column and read back with QFETCH.
Q_DECLARE_METATYPE(KeyEffect)

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void actionStatesAfterConstruction_data();
    void actionStatesAfterConstruction();
    void statusLabelStartsEmpty();
    void ownedObjects();
    void actionConnections_data();
    void actionConnections();
    void clearRunsItsSlotBeforeTheConsoleView();
    void aboutBox();
    void altKeys_data();
    void altKeys();
    void quitEndsEventLoop();
    void cleanup();
};

// Disconnect is the only action expected to start disabled; the row tag is a label, and the object
// name looked up comes from the action column.
void TestMainWindow::actionStatesAfterConstruction_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("connect") << "actionConnect" << true;
    QTest::newRow("disconnect") << "actionDisconnect" << false;
    QTest::newRow("quit") << "actionQuit" << true;
    QTest::newRow("configure") << "actionConfigure" << true;
    QTest::newRow("clear") << "actionClear" << true;
    QTest::newRow("about") << "actionAbout" << true;
    QTest::newRow("about qt") << "actionAboutQt" << true;
}

void TestMainWindow::actionStatesAfterConstruction()
{
    QFETCH(QString, action);
    QFETCH(bool, enabled);
    MainWindow window;
    auto *a = window.findChild<QAction *>(action);
    // A renamed or missing action fails here, before the pointer is used.
    QVERIFY(a);
    QCOMPARE(a->isEnabled(), enabled);
}

void TestMainWindow::statusLabelStartsEmpty()
{
    MainWindow window;
    auto *bar = window.findChild<QStatusBar *>("statusBar");
    QVERIFY(bar);
    // Direct children only, so widgets that the status bar nests deeper are not counted; a count
    // of 1 means the window added exactly one label.
    const auto labels = bar->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(labels.size(), 1);
    QVERIFY(labels.first()->text().isEmpty());
    QCOMPARE(labels.first()->parentWidget(), bar);

    // An ordinary item, not a permanent one: a temporary message covers it.
    window.show();
    // isVisible reports true only once the window is shown, so the checks below need the exposed
    // window.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(labels.first()->isVisible());
    bar->showMessage("temporary");
    QVERIFY(!labels.first()->isVisible());
    bar->clearMessage();
    QVERIFY(labels.first()->isVisible());
}

void TestMainWindow::ownedObjects()
{
    // A QPointer turns null when its object is deleted, so it can be read after the window is
    // gone.
    QPointer<SettingsDialog> dialog;
    {
        MainWindow window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        const auto ports = window.findChildren<QSerialPort *>();
        QCOMPARE(ports.size(), 1);
        QCOMPARE(ports.first()->parent(), &window);
        QVERIFY(!ports.first()->isOpen());

        // Never placed anywhere, never shown, and disabled until connected.
        const auto consoles = widgetsOfType<Console>();
        QCOMPARE(consoles.size(), 1);
        QVERIFY(!consoles.first()->parent());
        QVERIFY(!consoles.first()->isVisible());
        QVERIFY(!consoles.first()->isEnabled());

        // A window of its own, hidden until Configure.
        const auto dialogs = widgetsOfType<SettingsDialog>();
        QCOMPARE(dialogs.size(), 1);
        dialog = dialogs.first();
        QVERIFY(!dialog->parent());
        QVERIFY(!dialog->isVisible());
        // Once shown, the dialog leaves the main window usable.
        QCOMPARE(dialog->windowModality(), Qt::NonModal);
    }
    // The dialog had no parent, yet it is gone once the window goes out of scope, so deleting the
    // window also deletes it.
    QVERIFY(dialog.isNull());
}

void TestMainWindow::actionConnections_data()
{
    // Connect is left out: what it does depends on the ports this machine has. About and Clear
    // have tests of their own.
    QTest::addColumn<QString>("action");
    // Titles of the modal boxes the closer saw, in order; an empty list means none opened.
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("windowShown");
    QTest::addColumn<bool>("dialogShown");
    QTest::newRow("disconnect") << "actionDisconnect" << QStringList() << "Disconnected" << true
                                << false;
    QTest::newRow("quit") << "actionQuit" << QStringList() << QString() << false << false;
    QTest::newRow("configure") << "actionConfigure" << QStringList() << QString() << true << true;
    QTest::newRow("about qt") << "actionAboutQt" << QStringList {"About Qt"} << QString() << true
                              << false;
}

void TestMainWindow::actionConnections()
{
    QFETCH(QString, action);
    QFETCH(QStringList, boxes);
    QFETCH(QString, status);
    QFETCH(bool, windowShown);
    QFETCH(bool, dialogShown);
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Made before the trigger so that any box the action opens is caught.
    ModalBoxCloser closer;

    trigger(window, qPrintable(action));

    QStringList titles;
    for (const ModalBoxCloser::Box &box : closer.boxes())
        titles << box.title;
    QCOMPARE(titles, boxes);
    const auto *bar = window.findChild<QStatusBar *>("statusBar");
    const auto *label = bar->findChild<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    QVERIFY(label);
    QCOMPARE(label->text(), status);
    QCOMPARE(window.isVisible(), windowShown);
    // value(0) gives null on an empty list instead of asserting, so a missing dialog fails at
    // QVERIFY.
    SettingsDialog *dialog = widgetsOfType<SettingsDialog>().value(0);
    QVERIFY(dialog);
    QCOMPARE(dialog->isVisible(), dialogShown);
    // Holds even for the configure row, where the dialog is shown.
    QVERIFY(!dialog->isModal());
}

void TestMainWindow::clearRunsItsSlotBeforeTheConsoleView()
{
    MainWindow window;
    Console *console = widgetsOfType<Console>().value(0);
    QVERIFY(console);
    console->setPlainText("typed");
    DebugCapture capture;
    QStringList loggedWhenConsoleCleared;
    // Records what had been logged at the moment the console's text changes, which is when Clear
    // empties it.
    connect(console, &QPlainTextEdit::textChanged, console,
            [&] { loggedWhenConsoleCleared = capture.texts(); });

    trigger(window, "actionClear");

    QVERIFY(console->toPlainText().isEmpty());
    // Had the console been cleared before the slot logged, the list taken then would have been
    // empty instead of holding "clear ".
    QCOMPARE(loggedWhenConsoleCleared, QStringList {"clear "});
}

void TestMainWindow::aboutBox()
{
    MainWindow window;
    window.show();
    ModalBoxCloser closer;
    QWidget *boxParent = nullptr;
    // Runs while each box is open and records the parent it was given.
    closer.setInspector([&](QWidget *box) { boxParent = box->parentWidget(); });
    trigger(window, "actionAbout");
    QCOMPARE(closer.count(), 1);
    QCOMPARE(boxParent, &window);
    QCOMPARE(closer.boxes().first().title, QString("About Quarvel"));
    QCOMPARE(closer.boxes().first().text,
             QString("<b>Quarvel</b> is a control panel that sends fixed commands to a device on a "
                     "serial line and shows what the device sends back."));
}

void TestMainWindow::altKeys_data()
{
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<KeyEffect>("effect");
    QTest::addColumn<QString>("menu");
    // S and H reach the menus through their title mnemonics; C and L are the Alt shortcuts of the
    // Configure and Clear actions.
    QTest::newRow("Alt+S opens Calls") << Qt::Key_S << KeyEffect::MenuOpens << "menuCalls";
    QTest::newRow("Alt+H opens Help") << Qt::Key_H << KeyEffect::MenuOpens << "menuHelp";
    QTest::newRow("Alt+C configures") << Qt::Key_C << KeyEffect::DialogShown << QString();
    QTest::newRow("Alt+L clears") << Qt::Key_L << KeyEffect::ViewsCleared << QString();
}

// A key that is both a shortcut and a menu's mnemonic is ambiguous to Qt: it does neither.
void TestMainWindow::altKeys()
{
    QFETCH(Qt::Key, key);
    QFETCH(KeyEffect, effect);
    QFETCH(QString, menu);
    MainWindow window;
    window.show();
    // Shortcuts in the default window context fire only in the active window, so being exposed is
    // not enough.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *view = window.findChild<QTextBrowser *>("textBrowser");
    Console *console = widgetsOfType<Console>().value(0);
    SettingsDialog *dialog = widgetsOfType<SettingsDialog>().value(0);
    QVERIFY(view && console && dialog);
    // Both views are given text so that ViewsCleared can see each one being emptied.
    view->setPlainText("received");
    console->setPlainText("typed");

    DebugCapture warnings(QtWarningMsg);
    // Through the window, as the platform delivers keys: shortcuts are matched there.
    QTest::keyClick(window.windowHandle(), key, Qt::AltModifier);
    switch (effect) {
    case KeyEffect::MenuOpens: {
        auto *opened = window.findChild<QMenu *>(menu);
        QVERIFY(opened);
        // Polls, because the menu may open only after further event processing.
        QTRY_VERIFY(opened->isVisible());
        QCOMPARE(QApplication::activePopupWidget(), opened);
        // Closes the popup again before the test ends.
        QTest::keyClick(window.windowHandle(), Qt::Key_Escape);
        QTRY_VERIFY(!opened->isVisible());
        // The mnemonic must open the menu without also running Configure.
        QVERIFY(!dialog->isVisible());
        break;
    }
    case KeyEffect::DialogShown:
        QTRY_VERIFY(dialog->isVisible());
        // Hidden again so that no dialog is left shown after the test.
        dialog->hide();
        break;
    case KeyEffect::ViewsCleared:
        QTRY_VERIFY(view->toPlainText().isEmpty());
        QVERIFY(console->toPlainText().isEmpty());
        break;
    }
    // The offscreen platform warns of what it cannot do; only Qt's word on the key matters.
    QCOMPARE(warnings.texts().filter("Ambiguous shortcut"), QStringList());
}

void TestMainWindow::quitEndsEventLoop()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Delayed by a zero timer so that Quit runs inside the event loop that exec starts below.
    QTimer::singleShot(0, window.findChild<QAction *>("actionQuit"), &QAction::trigger);
    // Ends the loop should the window fail to close, so the test fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    // Makes exec return 1, which fails the comparison with 0 below.
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    // A return of 0 shows the loop ended through Quit and not through the guard.
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!window.isVisible());
}

void TestMainWindow::cleanup()
{
    // QtTest calls this after each row of each test function, so this check follows every case
    // above.
    verifyNoTopLevelShown();
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
