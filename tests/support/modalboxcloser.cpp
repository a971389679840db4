/*
 * Closes modal dialogs from a 10 ms timer that fires inside each dialog's own event loop,
 * recording title and text and calling the inspector first.
 */
#include "modalboxcloser.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

int ModalBoxCloser::alive = 0;

ModalBoxCloser::ModalBoxCloser(QObject *parent)
    : QObject(parent)
{
    // The count of live closers is what isWatching() reports.
    ++alive;
    connect(&timer, &QTimer::timeout, this, &ModalBoxCloser::poll);
    timer.start(10);
}

ModalBoxCloser::~ModalBoxCloser()
{
    --alive;
}

ModalBoxCloser::Box ModalBoxCloser::describe(QDialog *box)
{
    auto *messageBox = qobject_cast<QMessageBox *>(box);
    return {box->windowTitle(), messageBox ? messageBox->text() : QString()};
}

void ModalBoxCloser::setInspector(std::function<void(QWidget *)> inspector)
{
    inspect = std::move(inspector);
}

void ModalBoxCloser::poll()
{
    QWidget *widget = QApplication::activeModalWidget();
    auto *dialog = qobject_cast<QDialog *>(widget);
    // reject() hides the dialog, so a later tick does not record it again.
    if (!dialog || !dialog->isVisible())
        return;
    seen.append(describe(dialog));
    if (inspect)
        inspect(dialog);
    dialog->reject();
}
