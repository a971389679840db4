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
};

void TestStreamDecoder::sameTextForEverySplitting_data()
{
    addReceivedStreamRows();
}

void TestStreamDecoder::sameTextForEverySplitting()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QVERIFY(bytes.size() <= 16);

    // Bit i of cuts set: a chunk ends after byte i.
    const quint32 splittings = 1u << (bytes.size() - 1);
    for (quint32 cuts = 0; cuts < splittings; ++cuts) {
        StreamDecoder decoder;
        QString shown;
        QByteArrayList chunks; // in hex, for the failure message
        int start = 0;
        for (int end = 1; end <= bytes.size(); ++end) {
            if (end == bytes.size() || (cuts & (1u << (end - 1)))) {
                const QByteArray chunk = bytes.mid(start, end - start);
                chunks.append(chunk.toHex(' '));
                shown += decoder.decode(chunk);
                start = end;
            }
        }
        QVERIFY2(shown == text, chunks.join(" | ").constData());
    }
}

void TestStreamDecoder::resetStartsNewStream_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QString>("text");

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

QTEST_APPLESS_MAIN(TestStreamDecoder)
#include "tst_streamdecoder.moc"
