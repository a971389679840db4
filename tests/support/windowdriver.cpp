#include "windowdriver.h"

#include "modalboxcloser.h"
#include "settingsdialog.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {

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
