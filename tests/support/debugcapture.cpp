/*
 * Routes Qt messages through one static handler while a DebugCapture lives: the constructor makes
 * the object current and installs the handler, and the destructor puts back the handler it
 * replaced.
 */
#include "debugcapture.h"

DebugCapture *DebugCapture::current = nullptr;

DebugCapture::DebugCapture(QtMsgType type)
    : captures(type)
{
    current = this;
    previous = qInstallMessageHandler(&DebugCapture::handler);
}

DebugCapture::~DebugCapture()
{
    qInstallMessageHandler(previous);
    current = nullptr;
}

QStringList DebugCapture::texts() const
{
    QStringList list;
    for (const Message &message : captured)
        list.append(message.text);
    return list;
}

void DebugCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (current && type == current->captures) {
        current->captured.append({QString::fromUtf8(context.category), text});
        // A captured message ends here and is not passed on to the previous handler.
        return;
    }
    if (current && current->previous)
        current->previous(type, context, text);
}
