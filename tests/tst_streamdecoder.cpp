/*
 * Checks a decoder that turns UTF-8 bytes arriving in chunks into text, using decode() per chunk
 * and finish() at the end. One test feeds each shared row's bytes through every possible chunk
 * splitting and expects identical text every time. The other tests check that reset() and finish()
 * both start a new stream: a held-back partial character, a leading BOM and a CR before a newline
 * are handled as if no earlier bytes had come.
 */
#include "streamdecoder.h"

#include "receivedstreams.h"

#include <QtTest>

class TestStreamDecoder : public QObject
{
    Q_OBJECT

private slots:
    void sameTextForEverySplitting_data();
    void sameTextForEverySplitting();
    void resetStartsNewStream_data();
    void resetStartsNewStream();
    void finishShowsWhatWasHeldBack_data();
    void finishShowsWhatWasHeldBack();
};

void TestStreamDecoder::sameTextForEverySplitting_data()
{
    addReceivedStreamRows();
}

void TestStreamDecoder::sameTextForEverySplitting()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(QString, ended);
    // Caps the split count at 2^15 and keeps every shift within 32 bits.
    QVERIFY(bytes.size() <= 16);

    // Bit i of cuts set: a chunk ends after byte i.
    const quint32 splittings = 1u << (bytes.size() - 1);
    // Example: with 3 bytes there are 4 splittings; cuts 0 gives one chunk, cuts 1 gives "b0 | b1
    // b2", cuts 3 gives three single bytes.
    for (quint32 cuts = 0; cuts < splittings; ++cuts) {
        StreamDecoder decoder;
        QString shown;
        QByteArrayList chunks; // in hex, for the failure message
        int start = 0;
        for (int end = 1; end <= bytes.size(); ++end) {
            // The final chunk always closes at the end of the bytes, whatever bits cuts holds.
            if (end == bytes.size() || (cuts & (1u << (end - 1)))) {
                const QByteArray chunk = bytes.mid(start, end - start);
                chunks.append(chunk.toHex(' '));
                shown += decoder.decode(chunk);
                start = end;
            }
        }
        // The expected text covers only what decode() released; ended adds what finish() releases.
        QVERIFY2(shown == text, chunks.join(" | ").constData());
        shown += decoder.finish();
        QVERIFY2(shown == ended, chunks.join(" | ").constData());
    }
}

void TestStreamDecoder::resetStartsNewStream_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("text");

    // \xC3 is held back after "z"; once reset drops it, the lone \xA9 gives one replacement
    // character.
    QTest::newRow("unfinished character dropped")
        << QByteArrayLiteral("z\xC3") << QByteArrayLiteral("\xA9") << QStringLiteral("\uFFFD");
    QTest::newRow("bom dropped again") << QByteArrayLiteral("x")
                                       << QByteArrayLiteral("\xEF\xBB\xBF"
                                                            "y")
                                       << QStringLiteral("y");
    QTest::newRow("cr forgotten") << QByteArrayLiteral("a\r") << QByteArrayLiteral("\nb")
                                  << QStringLiteral("\nb");
}

void TestStreamDecoder::resetStartsNewStream()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QString, text);
    StreamDecoder decoder;
    decoder.decode(before);
    decoder.reset();
    QCOMPARE(decoder.decode(after), text);
}

void TestStreamDecoder::finishShowsWhatWasHeldBack_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("finished");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("afterText");

    const QByteArray bomThenY = QByteArrayLiteral("\xEF\xBB\xBF"
                                                  "y");
    // In each row, the BOM in the later bytes is dropped, so finish() resets BOM handling as well.
    QTest::newRow("nothing held back")
        << QByteArrayLiteral("z\xC3\xA9") << QString() << bomThenY << QStringLiteral("y");
    QTest::newRow("one byte of two") << QByteArrayLiteral("z\xC3") << QStringLiteral("\uFFFD")
                                     << bomThenY << QStringLiteral("y");
    // Each held-back byte becomes its own replacement character, and the next continuation byte,
    // now alone, gives another.
    QTest::newRow("two bytes of three")
        << QByteArrayLiteral("z\xE2\x82") << QStringLiteral("\uFFFD\uFFFD")
        << QByteArrayLiteral("\xAC") << QStringLiteral("\uFFFD");
    QTest::newRow("three bytes of four")
        << QByteArrayLiteral("\xF0\x9F\x98") << QStringLiteral("\uFFFD\uFFFD\uFFFD")
        << QByteArrayLiteral("\x80z") << QStringLiteral("\uFFFDz");
    QTest::newRow("cr at the end") << QByteArrayLiteral("a\r") << QString()
                                   << QByteArrayLiteral("\nb") << QStringLiteral("\nb");
}

void TestStreamDecoder::finishShowsWhatWasHeldBack()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, finished);
    QFETCH(QByteArray, after);
    QFETCH(QString, afterText);
    StreamDecoder decoder;
    decoder.decode(before);
    QCOMPARE(decoder.finish(), finished);
    // Ended: nothing of it is carried into what comes next.
    QCOMPARE(decoder.decode(after), afterText);
    // Nothing is held back after a complete character, so a second finish() yields nothing.
    QCOMPARE(decoder.finish(), QString());
}

// The tests run without an application object.
QTEST_APPLESS_MAIN(TestStreamDecoder)
#include "tst_streamdecoder.moc"
