#include "unwatchedboxguard.h"

#include "modalboxcloser.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>

namespace {

void installGuard()
{
    QCoreApplication *app = QCoreApplication::instance();
    app->installEventFilter(new UnwatchedBoxGuard(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installGuard)

UnwatchedBoxGuard::UnwatchedBoxGuard(QObject *parent)
    : QObject(parent)
{
}

bool UnwatchedBoxGuard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Show || ModalBoxCloser::isWatching())
        return false;
    auto *dialog = qobject_cast<QDialog *>(watched);
    if (!dialog || !dialog->isModal())
        return false;
    // Fatal, not a failure to go on from: a test that waits on goes on waiting for what the box
    // held up, and every wait after it too.
    const ModalBoxCloser::Box box = ModalBoxCloser::describe(dialog);
    qFatal("A box came up that no test watched for: \"%s\": %s", qPrintable(box.title),
           qPrintable(box.text));
    return false;
}
