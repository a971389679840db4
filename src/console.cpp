/*
 * Console decodes incoming bytes into a plain-text view that keeps only its last 100 blocks and
 * scrolls to the end after every append. Key presses other than backspace and the arrow keys go
 * out through getData. Clicks only take focus, and double clicks and the context menu are ignored.
 */
#include "console.h"

#include <QKeyEvent>
#include <QScrollBar>

Console::Console(QWidget *parent)
    : QPlainTextEdit(parent)
    , echoEnabled(false)
{
    document()->setMaximumBlockCount(100);
}

void Console::setEchoEnabled(bool set)
{
    echoEnabled = set;
}

void Console::appendData(const QByteArray &data)
{
    // Inserting nothing would still delete a selection.
    const QString text = decoder.decode(data);
    if (!text.isEmpty())
        insertPlainText(text);
    QScrollBar *bar = verticalScrollBar();
    // The view scrolls to the end even when the decoded text was empty.
    bar->setValue(bar->maximum());
}

void Console::keyPressEvent(QKeyEvent *e)
{
    switch (e->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
        // These keys are swallowed: they neither move the cursor nor send anything.
        return;
    default:
        break;
    }
    if (echoEnabled)
        QPlainTextEdit::keyPressEvent(e);
    emit getData(e->text().toLocal8Bit());
}

void Console::mousePressEvent(QMouseEvent *e)
{
    Q_UNUSED(e)
    setFocus(Qt::OtherFocusReason);
}

void Console::mouseDoubleClickEvent(QMouseEvent *e)
{
    Q_UNUSED(e)
}

void Console::contextMenuEvent(QContextMenuEvent *e)
{
    Q_UNUSED(e)
}
