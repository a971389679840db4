#pragma once

#include <QStringList>
#include <QtGlobal>

// Records the messages of one type (debug unless told otherwise) written while it lives, with their
// category; other message types pass on to the handler that was installed before.
class DebugCapture
{
public:
    struct Message
    {
        QString category;
        QString text;
    };

    explicit DebugCapture(QtMsgType type = QtDebugMsg);
    ~DebugCapture();
    DebugCapture(const DebugCapture &) = delete;
    DebugCapture &operator=(const DebugCapture &) = delete;

    QList<Message> messages() const { return captured; }
    QStringList texts() const;
    void clear() { captured.clear(); }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &text);

    QtMsgType captures;
    QList<Message> captured;
    QtMessageHandler previous;
    static DebugCapture *current;
};
