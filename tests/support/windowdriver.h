#pragma once

#include <QApplication>
#include <QList>
#include <QString>
#include <QWidget>

// Reaches the program's windows and drives them as a user does. The functions check each step
// with QtTest, so a caller goes on only while !QTest::currentTestFailed().

// The top-level widgets of type T. The console view and the settings dialog have no parent, so
// they are found here.
template<typename T> QList<T *> topLevels()
{
    QList<T *> found;
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *widget : widgets) {
        if (auto *typed = qobject_cast<T *>(widget))
            found.append(typed);
    }
    return found;
}

template<typename T> T *findTopLevel()
{
    return topLevels<T>().value(0);
}

// For cleanup(): a top-level widget still shown is a dialog or box that a test left behind.
void verifyNoTopLevelShown();

void trigger(QWidget &window, const char *action);
void clickApply(QWidget *dialog);
