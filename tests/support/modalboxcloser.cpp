#include "modalboxcloser.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

int ModalBoxCloser::alive = 0;

ModalBoxCloser::ModalBoxCloser(QObject *parent)
    : QObject(parent)
{
    ++alive;
    connect(&timer, &QTimer::timeout, this, &ModalBoxCloser::poll);
    timer.start(10);
}

ModalBoxCloser::~ModalBoxCloser()
{
    --alive;
}

void ModalBoxCloser::setInspector(std::function<void(QWidget *)> inspector)
{
    inspect = std::move(inspector);
}

void ModalBoxCloser::poll()
{
    QWidget *widget = QApplication::activeModalWidget();
    auto *dialog = qobject_cast<QDialog *>(widget);
    if (!dialog || !dialog->isVisible())
        return;
    Box box;
    box.title = dialog->windowTitle();
    if (auto *messageBox = qobject_cast<QMessageBox *>(dialog))
        box.text = messageBox->text();
    seen.append(box);
    if (inspect)
        inspect(dialog);
    dialog->reject();
}
