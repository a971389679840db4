#include "streamdecoder.h"

#include <QTextCodec>
#include <QTextDecoder>

#include <algorithm>

StreamDecoder::StreamDecoder()
{
    reset();
}

StreamDecoder::~StreamDecoder() = default;

void StreamDecoder::reset()
{
    decoder.reset(QTextCodec::codecForMib(106)->makeDecoder());
    endedWithCarriageReturn = false;
}

QString StreamDecoder::decode(const QByteArray &chunk)
{
    QString text;
    if (chunk.contains('\0')) {
        QByteArray bytes = chunk;
        bytes.truncate(std::remove(bytes.begin(), bytes.end(), '\0') - bytes.begin());
        text = decoder->toUnicode(bytes);
    } else {
        text = decoder->toUnicode(chunk);
    }
    if (text.isEmpty())
        return text;

    // The view ends a line at CR, at LF and at CR LF; a CR LF torn apart must still be one.
    if (endedWithCarriageReturn && text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    endedWithCarriageReturn = text.endsWith(QLatin1Char('\r'));
    return text;
}
