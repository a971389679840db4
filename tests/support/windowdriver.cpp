#include "windowdriver.h"

#include "modalboxcloser.h"
#include "settingsdialog.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QWindow>
#include <QtTest>

namespace {

// Mouse events go through the widget's window, as the platform delivers them, so that an open
// popup takes them the way it takes a user's.
QWindow *windowOf(QWidget *widget)
{
    return widget->window()->windowHandle();
}

QPoint inWindow(QWidget *widget, QPoint pos)
{
    return windowOf(widget)->mapFromGlobal(widget->mapToGlobal(pos));
}

void moveTo(QWidget *widget, QPoint pos)
{
    QTest::mouseMove(windowOf(widget), inWindow(widget, pos));
}

// Press and release as two events, with the events that the press causes handled in between.
void clickAt(QWidget *widget, QPoint pos)
{
    moveTo(widget, pos);
    QTest::mousePress(windowOf(widget), Qt::LeftButton, Qt::NoModifier, inWindow(widget, pos));
    QTest::mouseRelease(windowOf(widget), Qt::LeftButton, Qt::NoModifier, inWindow(widget, pos));
}

void pressKey(QWidget *widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(windowOf(widget), key, modifiers);
}

QRect arrowRect(QComboBox *box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    option.subControls = QStyle::SC_All;
    return box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow,
                                        box);
}

// Picks the listed item with the given text, or types the text into the box's "Custom" entry.
void choose(QComboBox *box, const QString &text, Typing typing)
{
    if (text.isNull())
        return;
    QVERIFY(box);
    const int index = box->findText(text);
    if (index >= 0 && box->itemData(index).isValid()) {
        box->setCurrentIndex(index);
    } else {
        box->setCurrentIndex(box->findText(QStringLiteral("Custom")));
        QVERIFY(box->lineEdit());
        if (typing == Typing::OverField)
            box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
    }
    QCOMPARE(box->currentText(), text);
}

} // namespace

QString shownText(QLabel *label)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(label);
    return accessible ? accessible->text(QAccessible::Name) : QString();
}

void verifyNoTopLevelShown()
{
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *w : widgets)
        QVERIFY2(!w->isVisible(), w->metaObject()->className());
}

void trigger(QWidget &window, const char *action)
{
    auto *a = window.findChild<QAction *>(action);
    QVERIFY2(a, action);
    if (ModalBoxCloser::isWatching()) {
        a->trigger();
        return;
    }
    ModalBoxCloser closer;
    a->trigger();
    if (closer.count() > 0) {
        const ModalBoxCloser::Box box = closer.boxes().first();
        QFAIL(qPrintable(QStringLiteral("%1 brought up the box \"%2\": %3")
                             .arg(QLatin1String(action), box.title, box.text)));
    }
}

void clickApply(QWidget *dialog)
{
    auto *apply = dialog->findChild<QPushButton *>(QStringLiteral("applyButton"));
    QVERIFY(apply);
    QTest::mouseClick(apply, Qt::LeftButton);
}

void chooseFromList(QComboBox *box, int index, By by)
{
    QVERIFY(box);
    QVERIFY(index >= 0 && index < box->count());
    QAbstractItemView *list = box->view();
    // What the last input caused is handled first, as the event loop does between a user's
    // actions: a box that has just become editable is laid out anew, and its arrow moves.
    QCoreApplication::processEvents();
    if (by == By::Mouse) {
        clickAt(box, arrowRect(box).center());
    } else {
        box->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(box->hasFocus());
        pressKey(box, Qt::Key_Down, Qt::AltModifier);
    }
    QTRY_VERIFY(list->isVisible());

    if (by == By::Mouse) {
        const QRect item = list->visualRect(box->model()->index(index, box->modelColumn()));
        QVERIFY(!item.isEmpty());
        clickAt(list->viewport(), item.center());
    } else {
        QTRY_VERIFY(list->currentIndex().isValid());
        for (int row = list->currentIndex().row(); row < index; ++row)
            pressKey(box, Qt::Key_Down);
        for (int row = list->currentIndex().row(); row > index; --row)
            pressKey(box, Qt::Key_Up);
        QCOMPARE(list->currentIndex().row(), index);
        pressKey(box, Qt::Key_Return);
    }
    QTRY_VERIFY(!list->isVisible());
    QCOMPARE(box->currentIndex(), index);
}

void applySettings(QWidget &window, const LineChoice &choice, Typing typing)
{
    auto *dialog = findTopLevel<SettingsDialog>();
    QVERIFY(dialog);
    if (!dialog->isVisible())
        trigger(window, "actionConfigure");
    QVERIFY(dialog->isVisible());
    // Let it become the active window first, as it does for a user; an activation still pending
    // later would take the focus away from the main window.
    QVERIFY(QTest::qWaitForWindowActive(dialog));

    const auto box = [dialog](const char *name) {
        return dialog->findChild<QComboBox *>(name);
    };
    choose(box("serialPortInfoListBox"), choice.port, typing);
    choose(box("baudRateBox"), choice.baudRate, typing);
    choose(box("dataBitsBox"), choice.dataBits, typing);
    choose(box("parityBox"), choice.parity, typing);
    choose(box("stopBitsBox"), choice.stopBits, typing);
    choose(box("flowControlBox"), choice.flowControl, typing);
    if (QTest::currentTestFailed())
        return;
    auto *localEcho = dialog->findChild<QCheckBox *>(QStringLiteral("localEchoCheckBox"));
    QVERIFY(localEcho);
    if (localEcho->isChecked() != choice.localEcho)
        localEcho->click();
    QCOMPARE(localEcho->isChecked(), choice.localEcho);

    clickApply(dialog);
    QVERIFY(!dialog->isVisible());
}
