#include "mainwindow.h"

#include "modalboxcloser.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>
#include <QtTest>

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void actionStatesAfterConstruction_data();
    void actionStatesAfterConstruction();
    void statusLabelStartsEmpty();
    void aboutBox();
    void quitEndsEventLoop();
    void cleanup();
};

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
    QVERIFY(a);
    QCOMPARE(a->isEnabled(), enabled);
}

void TestMainWindow::statusLabelStartsEmpty()
{
    MainWindow window;
    auto *bar = window.findChild<QStatusBar *>("statusBar");
    QVERIFY(bar);
    const auto labels = bar->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly);
    QCOMPARE(labels.size(), 1);
    QVERIFY(labels.first()->text().isEmpty());
    QCOMPARE(labels.first()->parentWidget(), bar);
}

void TestMainWindow::aboutBox()
{
    MainWindow window;
    window.show();
    ModalBoxCloser closer;
    window.findChild<QAction *>("actionAbout")->trigger();
    QCOMPARE(closer.count(), 1);
    QCOMPARE(closer.boxes().first().title, QString("About Quarvel"));
    QCOMPARE(closer.boxes().first().text,
             QString("<b>Quarvel</b> is a control panel that sends fixed commands to a device on a "
                     "serial line and shows what the device sends back."));
}

void TestMainWindow::quitEndsEventLoop()
{
    MainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTimer::singleShot(0, window.findChild<QAction *>("actionQuit"), &QAction::trigger);
    // Ends the loop should the window fail to close, so the test fails instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    connect(&guard, &QTimer::timeout, qApp, [] { QCoreApplication::exit(1); });
    guard.start(5000);
    QCOMPARE(QApplication::exec(), 0);
    QVERIFY(!window.isVisible());
}

void TestMainWindow::cleanup()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *w : widgets)
        QVERIFY2(!w->isVisible(), qPrintable(w->metaObject()->className()));
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
