#pragma once

#include <QByteArray>
#include <QString>

class QTextCodec;

// Turns UTF-8 bytes that arrive in chunks into text, so that what is shown does not depend on
// where the line or the operating system happened to split the stream.
class StreamDecoder
{
public:
    StreamDecoder();

    // Zero bytes are dropped from the decoded text, a byte order mark is dropped at the start of
    // the stream only, and every line end (CR, LF or CR LF) comes out as LF. A character or a
    // CR LF split between two chunks comes out whole; each byte that starts no valid sequence
    // gives one U+FFFD.
    QString decode(const QByteArray &chunk);

    // Ends the stream: the text for what is still held back (one U+FFFD for each byte of an
    // unfinished character), after which the next chunk starts a new stream.
    QString finish();

    // Starts a new stream: nothing of the previous one is carried over.
    void reset();

private:
    const QTextCodec *codec;
    QByteArray unfinished; // the start of a character whose remaining bytes have not come yet
    bool atStreamStart = true;
    bool endedWithCarriageReturn = false;
};
