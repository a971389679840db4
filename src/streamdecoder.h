#pragma once

#include <QByteArray>
#include <QString>

#include <memory>

class QTextDecoder;

// Turns UTF-8 bytes that arrive in chunks into text, so that what is shown does not depend on
// where the line or the operating system happened to split the stream.
class StreamDecoder
{
public:
    StreamDecoder();
    ~StreamDecoder();

    // Zero bytes are dropped; a character or a CR LF split between two chunks comes out whole.
    QString decode(const QByteArray &chunk);

    // Starts a new stream: nothing of the previous one is carried over.
    void reset();

private:
    std::unique_ptr<QTextDecoder> decoder;
    bool endedWithCarriageReturn = false;
};
