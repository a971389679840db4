#pragma once

#include <QByteArray>
#include <QString>
#include <QtTest>

// Byte streams as a device might send them, with the text that must be shown for them however
// they are split into chunks. Line ends are shown as LF. Kept short, so that every splitting can
// be tried.
inline void addReceivedStreamRows()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");

    QTest::newRow("ascii") << QByteArrayLiteral("hello") << QStringLiteral("hello");
    QTest::newRow("e acute") << QByteArrayLiteral("caf\xC3\xA9!") << QStringLiteral("caf\u00E9!");
    QTest::newRow("four-byte character")
        << QByteArrayLiteral("<\xF0\x9F\x98\x80>") << QStringLiteral("<\U0001F600>");
    QTest::newRow("zero bytes") << QByteArrayLiteral("AB\0CD\0\0E") << QStringLiteral("ABCDE");
    QTest::newRow("zero first") << QByteArrayLiteral("\0A") << QStringLiteral("A");
    // A zero byte cuts a character off like any other byte that cannot continue it.
    QTest::newRow("zero inside a character")
        << QByteArrayLiteral("\xC3\0\xA9") << QStringLiteral("\uFFFD\uFFFD");
    QTest::newRow("zeros inside a right-to-left override")
        << QByteArrayLiteral("\xE2\0\x80\0\xAE") << QStringLiteral("\uFFFD\uFFFD\uFFFD");
    QTest::newRow("zero before a bom at the start") << QByteArrayLiteral("\0\xEF\xBB\xBF"
                                                                         "x")
                                                    << QStringLiteral("x");
    QTest::newRow("bom at the start") << QByteArrayLiteral("\xEF\xBB\xBF"
                                                           "hi")
                                      << QStringLiteral("hi");
    QTest::newRow("bom in the middle") << QByteArrayLiteral("hi\xEF\xBB\xBF"
                                                            "yo")
                                       << QStringLiteral("hi\uFEFFyo");
    QTest::newRow("two boms at the start") << QByteArrayLiteral("\xEF\xBB\xBF\xEF\xBB\xBF"
                                                                "x")
                                           << QStringLiteral("\uFEFFx");
    QTest::newRow("bom after an invalid byte") << QByteArrayLiteral("\x80\xEF\xBB\xBF"
                                                                    "x")
                                               << QStringLiteral("\uFFFD\uFEFFx");
    QTest::newRow("lone continuation byte")
        << QByteArrayLiteral("a\x80z") << QStringLiteral("a\uFFFDz");
    QTest::newRow("bytes that never start a character")
        << QByteArrayLiteral("\xC0\xC1\xF5\xFFz") << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFDz");
    QTest::newRow("three-byte character cut short")
        << QByteArrayLiteral("\xE2\x82z") << QStringLiteral("\uFFFD\uFFFDz");
    QTest::newRow("four-byte character cut short")
        << QByteArrayLiteral("\xF0\x9F\x98z") << QStringLiteral("\uFFFD\uFFFD\uFFFDz");
    QTest::newRow("lead byte before a lead byte")
        << QByteArrayLiteral("\xC3\xC3\xA9") << QStringLiteral("\uFFFD\u00E9");
    QTest::newRow("overlong two bytes")
        << QByteArrayLiteral("\xC0\xAFz") << QStringLiteral("\uFFFD\uFFFDz");
    QTest::newRow("overlong three bytes")
        << QByteArrayLiteral("\xE0\x80\xAFz") << QStringLiteral("\uFFFD\uFFFD\uFFFDz");
    QTest::newRow("overlong four bytes")
        << QByteArrayLiteral("\xF0\x80\x80\xAFz") << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFDz");
    QTest::newRow("surrogate") << QByteArrayLiteral("\xED\xA0\x80z")
                               << QStringLiteral("\uFFFD\uFFFD\uFFFDz");
    QTest::newRow("above U+10FFFF")
        << QByteArrayLiteral("\xF4\x90\x80\x80z") << QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFDz");
    // Its last byte may still be followed by the rest of its character.
    QTest::newRow("unfinished at the end") << QByteArrayLiteral("z\xC3") << QStringLiteral("z");
    QTest::newRow("cr") << QByteArrayLiteral("a\rb\r") << QStringLiteral("a\nb\n");
    QTest::newRow("lf") << QByteArrayLiteral("a\nb\n") << QStringLiteral("a\nb\n");
    QTest::newRow("cr lf") << QByteArrayLiteral("a\r\nb\r\n") << QStringLiteral("a\nb\n");
    QTest::newRow("cr cr lf") << QByteArrayLiteral("a\r\r\nb") << QStringLiteral("a\n\nb");
    QTest::newRow("lf cr") << QByteArrayLiteral("a\n\rb") << QStringLiteral("a\n\nb");
    QTest::newRow("zero between cr and lf")
        << QByteArrayLiteral("a\r\0\nb") << QStringLiteral("a\nb");
    QTest::newRow("invalid byte between cr and lf")
        << QByteArrayLiteral("a\r\x80\nb") << QStringLiteral("a\n\uFFFD\nb");
    QTest::newRow("tags") << QByteArrayLiteral("<b>x</b>&lt;") << QStringLiteral("<b>x</b>&lt;");
}
