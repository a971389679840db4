#include "windowdriver.h"

#include <QAction>
#include <QPushButton>
#include <QtTest>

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
    a->trigger();
}

void clickApply(QWidget *dialog)
{
    auto *apply = dialog->findChild<QPushButton *>(QStringLiteral("applyButton"));
    QVERIFY(apply);
    QTest::mouseClick(apply, Qt::LeftButton);
}
