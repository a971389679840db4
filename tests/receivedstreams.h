#pragma once

#include <QByteArray>
#include <QString>
#include <QtTest>

// Byte streams as a device might send them, with the text that must be shown for them however
// they are split into chunks, while the stream goes on and once it has ended. Line ends are shown
// as LF. Kept short, so that every splitting can be tried.
inline void addReceivedStreamRows()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    // Once the stream has ended; differs only where it ends inside a character.
    QTest::addColumn<QString>("ended");
    const auto row = [](const char *name, const QByteArray &bytes, const QString &text,
                        const QString &ended = QString()) {
        QTest::newRow(name) << bytes << text << (ended.isNull() ? text : ended);
    };

    row("ascii", QByteArrayLiteral("hello"), QStringLiteral("hello"));
    row("e acute", QByteArrayLiteral("caf\xC3\xA9!"), QStringLiteral("caf\u00E9!"));
    row("four-byte character", QByteArrayLiteral("<\xF0\x9F\x98\x80>"),
        QStringLiteral("<\U0001F600>"));
    row("zero bytes", QByteArrayLiteral("AB\0CD\0\0E"), QStringLiteral("ABCDE"));
    row("zero first", QByteArrayLiteral("\0A"), QStringLiteral("A"));
    // A zero byte cuts a character off like any other byte that cannot continue it.
    row("zero inside a character", QByteArrayLiteral("\xC3\0\xA9"), QStringLiteral("\uFFFD\uFFFD"));
    row("zeros inside a right-to-left override", QByteArrayLiteral("\xE2\0\x80\0\xAE"),
        QStringLiteral("\uFFFD\uFFFD\uFFFD"));
    row("zero before a bom at the start",
        QByteArrayLiteral("\0\xEF\xBB\xBF"
                          "x"),
        QStringLiteral("x"));
    row("bom at the start",
        QByteArrayLiteral("\xEF\xBB\xBF"
                          "hi"),
        QStringLiteral("hi"));
    row("bom in the middle",
        QByteArrayLiteral("hi\xEF\xBB\xBF"
                          "yo"),
        QStringLiteral("hi\uFEFFyo"));
    row("two boms at the start",
        QByteArrayLiteral("\xEF\xBB\xBF\xEF\xBB\xBF"
                          "x"),
        QStringLiteral("\uFEFFx"));
    row("bom after an invalid byte",
        QByteArrayLiteral("\x80\xEF\xBB\xBF"
                          "x"),
        QStringLiteral("\uFFFD\uFEFFx"));
    row("lone continuation byte", QByteArrayLiteral("a\x80z"), QStringLiteral("a\uFFFDz"));
    row("bytes that never start a character", QByteArrayLiteral("\xC0\xC1\xF5\xFFz"),
        QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFDz"));
    row("three-byte character cut short", QByteArrayLiteral("\xE2\x82z"),
        QStringLiteral("\uFFFD\uFFFDz"));
    row("four-byte character cut short", QByteArrayLiteral("\xF0\x9F\x98z"),
        QStringLiteral("\uFFFD\uFFFD\uFFFDz"));
    row("lead byte before a lead byte", QByteArrayLiteral("\xC3\xC3\xA9"),
        QStringLiteral("\uFFFD\u00E9"));
    row("overlong two bytes", QByteArrayLiteral("\xC0\xAFz"), QStringLiteral("\uFFFD\uFFFDz"));
    row("overlong three bytes", QByteArrayLiteral("\xE0\x80\xAFz"),
        QStringLiteral("\uFFFD\uFFFD\uFFFDz"));
    row("overlong four bytes", QByteArrayLiteral("\xF0\x80\x80\xAFz"),
        QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFDz"));
    row("surrogate", QByteArrayLiteral("\xED\xA0\x80z"), QStringLiteral("\uFFFD\uFFFD\uFFFDz"));
    row("above U+10FFFF", QByteArrayLiteral("\xF4\x90\x80\x80z"),
        QStringLiteral("\uFFFD\uFFFD\uFFFD\uFFFDz"));
    // Held back while the stream goes on: more bytes may complete it.
    row("unfinished at the end", QByteArrayLiteral("z\xC3"), QStringLiteral("z"),
        QStringLiteral("z\uFFFD"));
    row("three-byte character unfinished at the end", QByteArrayLiteral("a\xE2\x82"),
        QStringLiteral("a"), QStringLiteral("a\uFFFD\uFFFD"));
    row("cr at the end", QByteArrayLiteral("a\r"), QStringLiteral("a\n"));
    row("cr", QByteArrayLiteral("a\rb\r"), QStringLiteral("a\nb\n"));
    row("lf", QByteArrayLiteral("a\nb\n"), QStringLiteral("a\nb\n"));
    row("cr lf", QByteArrayLiteral("a\r\nb\r\n"), QStringLiteral("a\nb\n"));
    row("cr cr lf", QByteArrayLiteral("a\r\r\nb"), QStringLiteral("a\n\nb"));
    row("lf cr", QByteArrayLiteral("a\n\rb"), QStringLiteral("a\n\nb"));
    row("zero between cr and lf", QByteArrayLiteral("a\r\0\nb"), QStringLiteral("a\nb"));
    row("invalid byte between cr and lf", QByteArrayLiteral("a\r\x80\nb"),
        QStringLiteral("a\n\uFFFD\nb"));
    row("tags", QByteArrayLiteral("<b>x</b>&lt;"), QStringLiteral("<b>x</b>&lt;"));
}
