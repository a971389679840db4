/*
 * Checks the form that the generated Ui_MainWindow builds, set up on a plain QMainWindow by the
 * Form helper, so the window's own code takes no part except in clearConnectedByName.
 * Form::members lists the form's forty pointers in declaration order; objectTree indexes it by
 * data row, creationOrder walks it, and tabOrder turns it into a set. Data rows are tagged with
 * object names that the tests look up through QTest::currentDataTag. Icons are compared pixel by
 * pixel after iconImage and pictureImage bring both sides to one format, and entries reduces menus
 * and tool bars to lists of names.
 */
#include "mainwindow.h"
#include "ui_mainwindow.h"

#include "debugcapture.h"
#include "windowdriver.h"

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QImage>
#include <QKeySequence>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QPushButton>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTextBrowser>
#include <QToolBar>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// The form set up on a plain main window, as the generated class leaves it.
struct Form
{
    // windowName shows that setupUi keeps a given name and assigns "MainWindow" only when none is
    // given, so the name must be set before setupUi runs.
    explicit Form(const QString &windowName = QString())
    {
        window.setObjectName(windowName);
        ui.setupUi(&window);
    }

    // The members in declaration order.
    QList<QObject *> members() const
    {
        // objectTree_data's rows, the forty-pointer size check in creationOrder and the order
        // checked there all follow this list, so a new form member means updating all of them.
        return {ui.actionAbout,      ui.actionAboutQt, ui.actionConnect, ui.actionDisconnect,
                ui.actionConfigure,  ui.actionClear,   ui.actionQuit,    ui.centralWidget,
                ui.tabWidget,        ui.tab,           ui.pushButton_13, ui.pushButton_12,
                ui.pushButton_14,    ui.pushButton_15, ui.pushButton_09, ui.pushButton_01,
                ui.pushButton_04,    ui.pushButton_05, ui.pushButton_02, ui.pushButton_06,
                ui.pushButton_03,    ui.pushButton_10, ui.pushButton_07, ui.pushButton_08,
                ui.pushButton_11,    ui.pushButton_16, ui.pushButton_17, ui.pushButton_18,
                ui.pushButton_19,    ui.pushButton_20, ui.pushButton_21, ui.tab_2,
                ui.verticalLayout_2, ui.textBrowser,   ui.menuBar,       ui.menuCalls,
                ui.menuTools,        ui.menuHelp,      ui.mainToolBar,   ui.statusBar};
    }

    // Declared before ui, so it is destroyed after it; the window frees every member, and ui only
    // holds pointers.
    QMainWindow window;
    Ui_MainWindow ui;
};

// Both sides in the premultiplied format that a pixmap holds, so that only the pixels are
// compared: converting back from it rounds semi-transparent pixels differently from one CPU's
// instruction set to another's.
QImage iconImage(const QIcon &icon, const QSize &size)
{
    // Asking for the picture's own size keeps both images the same size for QCOMPARE.
    return icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

QImage pictureImage(const QString &path)
{
    // A path that fails to load gives a null image, which the callers check before comparing.
    return QImage(path).convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// What a menu or tool bar shows: actions by object name, menus by theirs, "-" for a separator.
QStringList entries(const QWidget *container)
{
    QStringList names;
    // For menuCalls this gives {"actionConnect", "actionDisconnect", "-", "actionQuit"}.
    const auto actions = container->actions();
    for (const QAction *action : actions) {
        if (action->isSeparator())
            names << "-";
        else if (action->menu())
            names << action->menu()->objectName();
        else
            names << action->objectName();
    }
    return names;
}

} // namespace

class TestMainWindowForm : public QObject
{
    Q_OBJECT

private slots:
    void objectTree_data();
    void objectTree();
    void creationOrder();
    void windowName_data();
    void windowName();
    void window();
    void tabWidgetStaysPut_data();
    void tabWidgetStaysPut();
    void pages();
    void buttons_data();
    void buttons();
    void actions_data();
    void actions();
    void menusAndToolBar_data();
    void menusAndToolBar();
    void toolBar();
    void tabOrder();
    void messageView();
    void clearConnectedByName();
};

void TestMainWindowForm::objectTree_data()
{
    // Index into Form::members, so that each row checks one pointer; the row's tag must equal that
    // object's name.
    QTest::addColumn<int>("member");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QString>("parent");

    struct Row
    {
        const char *name;
        const char *className;
        const char *parent;
    };
    // Declaration order; the pages are reparented into the tab widget's stack when added.
    const Row rows[] = {
        {"actionAbout", "QAction", "MainWindow"},
        {"actionAboutQt", "QAction", "MainWindow"},
        {"actionConnect", "QAction", "MainWindow"},
        {"actionDisconnect", "QAction", "MainWindow"},
        {"actionConfigure", "QAction", "MainWindow"},
        {"actionClear", "QAction", "MainWindow"},
        {"actionQuit", "QAction", "MainWindow"},
        {"centralWidget", "QWidget", "MainWindow"},
        {"tabWidget", "QTabWidget", "centralWidget"},
        {"tab", "QWidget", "qt_tabwidget_stackedwidget"},
        {"pushButton_13", "QPushButton", "tab"},
        {"pushButton_12", "QPushButton", "tab"},
        {"pushButton_14", "QPushButton", "tab"},
        {"pushButton_15", "QPushButton", "tab"},
        {"pushButton_09", "QPushButton", "tab"},
        {"pushButton_01", "QPushButton", "tab"},
        {"pushButton_04", "QPushButton", "tab"},
        {"pushButton_05", "QPushButton", "tab"},
        {"pushButton_02", "QPushButton", "tab"},
        {"pushButton_06", "QPushButton", "tab"},
        {"pushButton_03", "QPushButton", "tab"},
        {"pushButton_10", "QPushButton", "tab"},
        {"pushButton_07", "QPushButton", "tab"},
        {"pushButton_08", "QPushButton", "tab"},
        {"pushButton_11", "QPushButton", "tab"},
        {"pushButton_16", "QPushButton", "tab"},
        {"pushButton_17", "QPushButton", "tab"},
        {"pushButton_18", "QPushButton", "tab"},
        {"pushButton_19", "QPushButton", "tab"},
        {"pushButton_20", "QPushButton", "tab"},
        {"pushButton_21", "QPushButton", "tab"},
        {"tab_2", "QWidget", "qt_tabwidget_stackedwidget"},
        {"verticalLayout_2", "QVBoxLayout", "tab_2"},
        {"textBrowser", "QTextBrowser", "tab_2"},
        {"menuBar", "QMenuBar", "MainWindow"},
        {"menuCalls", "QMenu", "menuBar"},
        {"menuTools", "QMenu", "menuBar"},
        {"menuHelp", "QMenu", "menuBar"},
        {"mainToolBar", "QToolBar", "MainWindow"},
        {"statusBar", "QStatusBar", "MainWindow"},
    };
    // Counts the rows as they are added, which also makes it each row's index into members.
    int member = 0;
    for (const Row &row : rows)
        QTest::newRow(row.name) << member++ << row.className << row.parent;
    // Fails the data function when the table and the member list differ in length; both have forty
    // entries now.
    QCOMPARE(member, Form().members().size());
}

void TestMainWindowForm::objectTree()
{
    QFETCH(int, member);
    QFETCH(QString, className);
    QFETCH(QString, parent);
    Form form;
    const QObject *object = form.members().at(member);
    QVERIFY(object);
    QCOMPARE(object->objectName(), QString(QTest::currentDataTag()));
    // Compares the two class names as C strings, by content.
    QCOMPARE(object->metaObject()->className(), qPrintable(className));
    QVERIFY(object->parent());
    // Pages report the tab widget's internal stack as their parent, which is why their rows name
    // it.
    QCOMPARE(object->parent()->objectName(), parent);
    // Every member hangs from the window, which frees it; the form object owns nothing.
    const QObject *ancestor = object->parent();
    // Climbs until it reaches the window or runs out of parents; null fails the comparison below.
    while (ancestor && ancestor != &form.window)
        ancestor = ancestor->parent();
    QCOMPARE(ancestor, &form.window);
}

void TestMainWindowForm::creationOrder()
{
    // Forty pointers and nothing else: no stray widget, layout or spacer in the form.
    QCOMPARE(sizeof(Ui_MainWindow), 40 * sizeof(void *));
    Form form;
    // Children keep the order in which they came to their parent; raising a page reorders the
    // tab widget's stack, so the pages' order is their index there.
    QHash<const QObject *, int> lastIndex;
    const auto members = form.members();
    for (const QObject *member : members) {
        const QObject *parent = member->parent();
        // Pages are skipped here; their order is checked by index at the end.
        if (qobject_cast<const QStackedWidget *>(parent))
            continue;
        // indexOf gives -1 for an object that is not among the children; the cast matches the
        // list's non-const pointers.
        const int index = parent->children().indexOf(const_cast<QObject *>(member));
        // Within each parent the indices must rise strictly; the default of -1 lets a first member
        // at index 0 pass, and a member found before its predecessor fails with its own name as
        // the message.
        QVERIFY2(index > lastIndex.value(parent, -1), qPrintable(member->objectName()));
        lastIndex[parent] = index;
    }
    QCOMPARE(form.ui.tabWidget->count(), 2);
    QCOMPARE(form.ui.tabWidget->widget(0), form.ui.tab);
    QCOMPARE(form.ui.tabWidget->widget(1), form.ui.tab_2);
}

void TestMainWindowForm::windowName_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("expected");
    // With no name given, setupUi supplies "MainWindow".
    QTest::newRow("none given") << QString() << "MainWindow";
    QTest::newRow("kept") << "controlPanel"
                          << "controlPanel";
}

void TestMainWindowForm::windowName()
{
    QFETCH(QString, given);
    QFETCH(QString, expected);
    Form form(given);
    QCOMPARE(form.window.objectName(), expected);
}

void TestMainWindowForm::window()
{
    Form form;
    QCOMPARE(form.window.size(), QSize(333, 559));
    QCOMPARE(form.window.iconSize(), QSize(36, 36));
    QCOMPARE(form.window.windowTitle(), QString("Quarvel"));
    // The attribute is unset, so no icon was ever set on the window.
    QVERIFY(!form.window.testAttribute(Qt::WA_SetWindowIcon));
    QVERIFY(form.window.windowIcon().isNull());
    QCOMPARE(form.window.minimumSize(), QSize(0, 0));
    QCOMPARE(form.window.maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
    QCOMPARE(form.window.centralWidget(), form.ui.centralWidget);
    QCOMPARE(form.window.menuBar(), form.ui.menuBar);
    QCOMPARE(form.window.statusBar(), form.ui.statusBar);
}

void TestMainWindowForm::tabWidgetStaysPut_data()
{
    QTest::addColumn<QSize>("windowSize");
    QTest::newRow("as built") << QSize(333, 559);
    QTest::newRow("larger") << QSize(700, 900);
    QTest::newRow("smaller") << QSize(200, 300);
}

void TestMainWindowForm::tabWidgetStaysPut()
{
    QFETCH(QSize, windowSize);
    Form form;
    // With no layout on the central widget the tab widget keeps the geometry it was given,
    // whatever the window's size.
    QVERIFY(!form.ui.centralWidget->layout());
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    form.window.resize(windowSize);
    // Polls, because a shown window may report its new size only after events are processed.
    QTRY_COMPARE(form.window.size(), windowSize);
    // The same rectangle in all three rows, including the smaller window at 200 by 300.
    QCOMPARE(form.ui.tabWidget->geometry(), QRect(0, 0, 331, 461));
    // Nothing laid out on the page either: every button keeps its place.
    QCOMPARE(form.ui.pushButton_21->geometry(), QRect(250, 370, 56, 56));
}

void TestMainWindowForm::pages()
{
    Form form;
    QCOMPARE(form.ui.tabWidget->currentIndex(), 0);
    QCOMPARE(form.ui.tabWidget->currentWidget(), form.ui.tab);
    QCOMPARE(form.ui.tabWidget->tabText(0), QString("Control"));
    QCOMPARE(form.ui.tabWidget->tabText(1), QString("Msg"));
    QVERIFY(!form.ui.tab->layout());
}

void TestMainWindowForm::buttons_data()
{
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QSize>("minimumSize");
    QTest::addColumn<QSize>("iconSize");
    QTest::addColumn<QString>("picture");

    // The named sizes are shared across rows; a row's picture "POWER" becomes
    // ":/images/mode/POWER.png", spaces in names kept as they are.
    const QSize big(75, 58);
    const QSize small(56, 56);
    const QSize square(50, 50);
    const QSize wide(150, 44);
    const QSize none(0, 0);
    auto row = [](const char *name, int x, int y, QSize size, QSize minimum, QSize icon,
                  const QString &picture) {
        QTest::newRow(name) << QRect(QPoint(x, y), size) << minimum << icon
                            << ":/images/mode/" + picture + ".png";
    };
    row("pushButton_01", 120, 10, big, none, square, "POWER");
    row("pushButton_02", 20, 70, big, none, square, "reset");
    row("pushButton_03", 120, 70, big, none, square, "A");
    row("pushButton_04", 220, 70, big, none, square, "B");
    row("pushButton_05", 20, 130, big, none, square, "Window Loop");
    row("pushButton_06", 120, 130, big, none, square, "C");
    row("pushButton_07", 220, 130, big, none, square, "D");
    row("pushButton_08", 20, 190, big, none, square, "audio switch");
    // The only button with a 170 by 46 icon size.
    row("pushButton_09", 120, 190, big, none, QSize(170, 46), "1x1");
    row("pushButton_10", 220, 190, big, none, square, "2x2");
    row("pushButton_11", 20, 250, big, none, square, "1x2");
    row("pushButton_12", 120, 250, big, none, square, "1x3");
    row("pushButton_13", 220, 250, big, none, square, "1x4");
    row("pushButton_14", 20, 310, big, none, square, "2x1");
    row("pushButton_15", 120, 310, big, none, wide, "3x1");
    // The only button with a minimum size that is not zero.
    row("pushButton_16", 220, 310, big, QSize(62, 0), wide, "4x1");
    row("pushButton_17", 10, 370, small, none, wide, "1");
    row("pushButton_18", 70, 370, small, none, wide, "2");
    row("pushButton_19", 130, 370, small, none, square, "3");
    row("pushButton_20", 190, 370, small, none, square, "4");
    row("pushButton_21", 250, 370, small, none, square, "5");
}

void TestMainWindowForm::buttons()
{
    QFETCH(QRect, geometry);
    QFETCH(QSize, minimumSize);
    QFETCH(QSize, iconSize);
    QFETCH(QString, picture);
    Form form;
    // The tag is the button's object name, and every button sits directly on the first page.
    auto *button = form.ui.tab->findChild<QPushButton *>(QTest::currentDataTag(),
                                                         Qt::FindDirectChildrenOnly);
    QVERIFY(button);
    QCOMPARE(button->geometry(), geometry);
    QCOMPARE(button->minimumSize(), minimumSize);
    // The maximum equals the placed size, so no button can grow past where it was put.
    QCOMPARE(button->maximumSize(), geometry.size());
    QCOMPARE(button->iconSize(), iconSize);
    QVERIFY(button->text().isEmpty());
    QVERIFY(button->isEnabled());
    QVERIFY(!button->isCheckable());
    QVERIFY(!button->isFlat());
    QVERIFY(button->toolTip().isEmpty());

    const QFont font = button->font();
    QCOMPARE(font.family(), QString("Alef"));
    QCOMPARE(font.pointSize(), 16);
    QVERIFY(font.bold());
    QCOMPARE(font.weight(), 75);

    const QImage expected = pictureImage(picture);
    QVERIFY2(!expected.isNull(), qPrintable(picture));
    QVERIFY(!button->icon().isNull());
    // Compared at the picture's size, so any difference in pixels fails.
    QCOMPARE(iconImage(button->icon(), expected.size()), expected);
}

void TestMainWindowForm::actions_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("toolTip");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("picture");

    // Without a tool tip of its own an action shows its text, less the mnemonic.
    QTest::newRow("actionAbout") << "&About"
                                 << "About program"
                                 << "Alt+A" << QString();
    // No tool tip set, so "About &Qt" shows "About Qt".
    QTest::newRow("actionAboutQt") << "About &Qt"
                                   << "About Qt" << QString() << QString();
    QTest::newRow("actionConnect") << "C&onnect"
                                   << "Connect to serial port"
                                   << "Ctrl+O"
                                   << ":/images/connect.png";
    QTest::newRow("actionDisconnect") << "&Disconnect"
                                      << "Disconnect from serial port"
                                      << "Ctrl+D"
                                      << ":/images/disconnect.png";
    QTest::newRow("actionConfigure") << "&Configure"
                                     << "Configure serial port"
                                     << "Alt+C"
                                     << ":/images/settings.png";
    QTest::newRow("actionClear") << "C&lear"
                                 << "Clear data"
                                 << "Alt+L"
                                 << ":/images/clear.png";
    QTest::newRow("actionQuit") << "&Quit"
                                << "Quit"
                                << "Ctrl+Q"
                                << ":/images/application-exit.png";
}

void TestMainWindowForm::actions()
{
    QFETCH(QString, text);
    QFETCH(QString, toolTip);
    QFETCH(QString, shortcut);
    QFETCH(QString, picture);
    Form form;
    auto *action
        = form.window.findChild<QAction *>(QTest::currentDataTag(), Qt::FindDirectChildrenOnly);
    QVERIFY(action);
    QCOMPARE(action->text(), text);
    QCOMPARE(action->toolTip(), toolTip);
    // An empty shortcut column means no key sequence at all, not a list holding one empty
    // sequence.
    QCOMPARE(action->shortcuts(),
             shortcut.isEmpty() ? QList<QKeySequence>()
                                : QList<QKeySequence> {QKeySequence::fromString(shortcut)});
    QVERIFY(action->isEnabled());
    QVERIFY(action->isVisible());
    QVERIFY(!action->isCheckable());

    // The two About actions have no picture and must have no icon either.
    if (picture.isEmpty()) {
        QVERIFY(action->icon().isNull());
        return;
    }
    const QImage expected = pictureImage(picture);
    QVERIFY2(!expected.isNull(), qPrintable(picture));
    QVERIFY(!action->icon().isNull());
    QCOMPARE(iconImage(action->icon(), expected.size()), expected);
}

void TestMainWindowForm::menusAndToolBar_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("entries");
    // The menu bar's entries are menus, listed by their object names.
    QTest::newRow("menuBar") << QString() << QStringList {"menuCalls", "menuTools", "menuHelp"};
    QTest::newRow("menuCalls") << "Call&s"
                               << QStringList {"actionConnect", "actionDisconnect", "-",
                                               "actionQuit"};
    // Tools has no mnemonic in its title.
    QTest::newRow("menuTools") << "Tools" << QStringList {"actionConfigure", "actionClear"};
    QTest::newRow("menuHelp") << "&Help" << QStringList {"actionAbout", "actionAboutQt"};
    QTest::newRow("mainToolBar") << QString()
                                 << QStringList {"actionConnect", "actionDisconnect",
                                                 "actionConfigure", "actionClear"};
}

void TestMainWindowForm::menusAndToolBar()
{
    QFETCH(QString, title);
    QFETCH(QStringList, entries);
    Form form;
    // Searches the whole tree, since the menus sit under the menu bar and not directly under the
    // window.
    const auto *container = form.window.findChild<QWidget *>(QTest::currentDataTag());
    QVERIFY(container);
    // Qualified because the local list named entries hides the helper function.
    QCOMPARE(::entries(container), entries);
    if (const auto *menu = qobject_cast<const QMenu *>(container))
        QCOMPARE(menu->title(), title);
    else
        QVERIFY(container->windowTitle().isEmpty());
}

void TestMainWindowForm::toolBar()
{
    Form form;
    QCOMPARE(form.window.toolBarArea(form.ui.mainToolBar), Qt::TopToolBarArea);
    QCOMPARE(form.ui.mainToolBar->allowedAreas(), Qt::AllToolBarAreas);
    QCOMPARE(form.ui.mainToolBar->iconSize(), QSize(36, 36));
    // Exactly one tool bar, so none was added besides mainToolBar.
    QCOMPARE(form.window.findChildren<QToolBar *>().size(), 1);
}

void TestMainWindowForm::tabOrder()
{
    Form form;
    // One full turn of the focus chain, counting the form's own widgets only.
    const QStringList expected {"pushButton_15", "tabWidget",     "pushButton_13", "pushButton_12",
                                "pushButton_14", "textBrowser",   "pushButton_09", "pushButton_01",
                                "pushButton_04", "pushButton_05", "pushButton_02", "pushButton_06",
                                "pushButton_03", "pushButton_10", "pushButton_07", "pushButton_08",
                                "pushButton_11", "pushButton_16", "pushButton_17", "pushButton_18",
                                "pushButton_19", "pushButton_20", "pushButton_21"};
    QSet<QObject *> members;
    for (QObject *member : form.members())
        members.insert(member);
    QStringList chain;
    // Starts at pushButton_15, as the expected list does, so the comparison does not depend on
    // where a turn begins.
    QWidget *widget = form.ui.pushButton_15;
    do {
        // Internal widgets of the tab widget and widgets without tab focus are skipped.
        if (members.contains(widget) && (widget->focusPolicy() & Qt::TabFocus))
            chain << widget->objectName();
        widget = widget->nextInFocusChain();
    } while (widget != form.ui.pushButton_15 && chain.size() <= expected.size());
    QCOMPARE(chain, expected);
}

void TestMainWindowForm::messageView()
{
    Form form;
    QTextBrowser *browser = form.ui.textBrowser;
    // Only the point size is the browser's own; the rest comes from its page.
    QCOMPARE(browser->font().pointSize(), 10);
    QCOMPARE(browser->font().family(), form.ui.tab_2->font().family());
    QCOMPARE(browser->font().weight(), form.ui.tab_2->font().weight());

    QVBoxLayout *layout = form.ui.verticalLayout_2;
    QCOMPARE(form.ui.tab_2->layout(), layout);
    // Spacing and margins as the form sets them, 6 and 11.
    QCOMPARE(layout->spacing(), 6);
    QCOMPARE(layout->contentsMargins(), QMargins(11, 11, 11, 11));
    QCOMPARE(layout->count(), 1);
    QCOMPARE(layout->itemAt(0)->widget(), browser);
    QCOMPARE(layout->stretch(0), 0);
    QCOMPARE(layout->itemAt(0)->alignment(), Qt::Alignment());

    // The browser fills its page, less the margins.
    form.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form.window));
    // Makes the second page current so that the browser is laid out; polled, since the layout is
    // applied during event processing.
    form.ui.tabWidget->setCurrentWidget(form.ui.tab_2);
    QTRY_COMPARE(browser->geometry(),
                 form.ui.tab_2->rect().marginsRemoved(QMargins(11, 11, 11, 11)));
}

void TestMainWindowForm::clearConnectedByName()
{
    // Uses the real MainWindow, so Clear runs through the window's own connection.
    MainWindow window;
    auto *browser = window.findChild<QTextBrowser *>("textBrowser");
    QVERIFY(browser);
    browser->setPlainText("received");
    DebugCapture capture;
    trigger(window, "actionClear");
    // Exactly one message: a slot run twice would log {"clear ", "clear "} and fail.
    QCOMPARE(capture.texts(), QStringList {"clear "});
    QVERIFY(browser->toPlainText().isEmpty());
}

QTEST_MAIN(TestMainWindowForm)
#include "tst_mainwindowform.moc"
