#pragma once

#include <QApplication>
#include <QList>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;

// Reaches the program's windows and drives them as a user does: through the main window's
// actions and the settings dialog's widgets. The functions check each step with QtTest, so a
// caller goes on only while !QTest::currentTestFailed().

template<typename T> QList<T *> ofType(const QWidgetList &widgets)
{
    QList<T *> found;
    for (QWidget *widget : widgets) {
        if (auto *typed = qobject_cast<T *>(widget))
            found.append(typed);
    }
    return found;
}

// The top-level widgets of type T. The console view and the settings dialog have no parent, so
// they are found here.
template<typename T> QList<T *> topLevels()
{
    return ofType<T>(QApplication::topLevelWidgets());
}

template<typename T> T *findTopLevel()
{
    return topLevels<T>().value(0);
}

// What a label shows, as a screen reader reads it: the text itself, or what it renders to when Qt
// takes it for markup.
QString shownText(QLabel *label);

// For cleanup(): a top-level widget still shown is a dialog or box that a test left behind.
void verifyNoTopLevelShown();

// Triggers the action as its menu entry does. Unless the test watches for boxes itself with a
// ModalBoxCloser, it expects none: a box that comes up is closed at once and fails the test with
// its title and text, where it would otherwise block the test until its time limit.
void trigger(QWidget &window, const char *action);
void clickApply(QWidget *dialog);

enum class By { Mouse, Keyboard };

// Chooses the list's item at index from its popup, as a user does: with the mouse, a click on the
// box's arrow and one on the item; with the keyboard, Alt+Down on the focused box, the arrow keys
// and Enter. The dialog holding the box must be the active window.
void chooseFromList(QComboBox *box, int index, By by);

// What the user picks in the settings dialog; a null text leaves that list as it is.
struct LineChoice
{
    QString port = QString();
    QString baudRate = QString();
    QString dataBits = QString();
    QString parity = QString();
    QString stopBits = QString();
    QString flowControl = QString();
    bool localEcho = true;
};

// How a text goes into a list's "Custom" field: into the field as the dialog leaves it, so that a
// field left holding text shows; or over the text it holds, as when applying again.
enum class Typing { IntoField, OverField };

// Shows the settings dialog with Configure unless it is shown already, makes the choice with its
// widgets and presses Apply. A text that is not a listed item is typed into the list's "Custom"
// entry.
void applySettings(QWidget &window, const LineChoice &choice, Typing typing = Typing::IntoField);
