#include "streamdecoder.h"

#include <QTextCodec>
#include <QTextDecoder>

namespace {

// Where the last character of the bytes starts: at the last byte that is not a continuation byte.
int lastCharacterStart(const QByteArray &bytes)
{
    int i = bytes.size() - 1;
    while (i > 0 && (static_cast<unsigned char>(bytes.at(i)) & 0xC0) == 0x80)
        --i;
    return qMax(i, 0);
}

} // namespace

StreamDecoder::StreamDecoder()
    : codec(QTextCodec::codecForMib(106))
{
}

QString StreamDecoder::finish()
{
    // Nothing more can complete these bytes: each is invalid, like any other byte that starts
    // no complete sequence.
    const QString text(unfinished.size(), QChar::ReplacementCharacter);
    reset();
    return text;
}

void StreamDecoder::reset()
{
    unfinished.clear();
    atStreamStart = true;
    endedWithCarriageReturn = false;
}

QString StreamDecoder::decode(const QByteArray &chunk)
{
    const QByteArray bytes = unfinished.isEmpty() ? chunk : unfinished + chunk;
    unfinished.clear();
    if (bytes.isEmpty())
        return QString();

    // Qt's decoder would carry an unfinished character over by itself, but when the next chunk
    // shows it to be invalid it gives one U+FFFD for all its bytes (one per byte within a chunk),
    // and an empty chunk ends it at once. So the decoder never carries anything: it gets a fresh
    // start each time, and the unfinished bytes (from the last byte that starts a sequence on)
    // wait here until more come. The byte order mark too is dropped here: whether Qt's decoder
    // drops it depends on how a stream that starts with invalid bytes was split.
    QTextDecoder decoder(codec, QTextCodec::IgnoreHeader);
    QString text = decoder.toUnicode(bytes);
    if (decoder.needsMoreData()) {
        const int start = lastCharacterStart(bytes);
        unfinished = bytes.mid(start);
        if (start == 0)
            return QString();
    }
    // Dropped only once decoded: a zero byte ends a character like any other byte that cannot
    // continue it, so the bytes on either side of it never make one character together.
    text.remove(QChar(0));
    if (text.isEmpty())
        return text;
    if (atStreamStart) {
        atStreamStart = false;
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
    }
    if (text.isEmpty())
        return text;

    // The views end a line at CR, at LF and at CR LF; a CR LF torn apart must still be one.
    if (endedWithCarriageReturn && text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    endedWithCarriageReturn = text.endsWith(QLatin1Char('\r'));
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}
