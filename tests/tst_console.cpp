/*
 * Tests the Console widget on its own: how key presses become getData emissions and, with echo on,
 * text in the view; how mouse presses, double clicks and context menu requests are handled; and
 * how appendData turns incoming bytes into shown text. Before each test function, init builds a
 * fresh window with a line edit above the console. After it, cleanup destroys that window and
 * calls verifyNoTopLevelShown. initTestCase pins the locale codec to UTF-8 for the whole run, and
 * textLeavesInLocalEncoding switches it per row through LocaleCodecScope. The key tests compare
 * the emitted byte arrays, the view text and the cursor's anchor and position with the table rows.
 */
#include "console.h"

#include "windowdriver.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCodec>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using ByteArrayList = QList<QByteArray>;

namespace {

// Sets the locale codec while it lives and puts the previous one back, also when a check fails.
class LocaleCodecScope
{
public:
    // The current codec is saved in the initializer, before the body replaces it, so the
    // destructor has the old one to put back.
    explicit LocaleCodecScope(const char *name)
        : previous(QTextCodec::codecForLocale())
    {
        QTextCodec::setCodecForLocale(QTextCodec::codecForName(name));
    }
    ~LocaleCodecScope() { QTextCodec::setCodecForLocale(previous); }
    // Copying is deleted so that only one destructor restores the saved codec.
    LocaleCodecScope(const LocaleCodecScope &) = delete;
    LocaleCodecScope &operator=(const LocaleCodecScope &) = delete;

private:
    QTextCodec *previous;
};

// Takes the first argument of each recorded getData emission as bytes, in emission order, so a
// whole sequence is compared with one QCOMPARE; a spy that saw nothing gives an empty list.
ByteArrayList emissions(const QSignalSpy &spy)
{
    ByteArrayList list;
    for (const QList<QVariant> &arguments : spy)
        list.append(arguments.at(0).toByteArray());
    return list;
}

// The view shows this text with the cursor between "d" and "e".
const QString startText = QStringLiteral("abc\ndef");
// Counting a=0, b=1, c=2, the newline=3 and d=4, offset 5 is the gap before e.
constexpr int startPosition = 5;

// Setting the anchor first and then moving with KeepAnchor is what lets the two ends differ; equal
// values give a plain cursor with no selection.
void setCursor(QPlainTextEdit &view, int anchor, int position)
{
    QTextCursor cursor = view.textCursor();
    cursor.setPosition(anchor);
    cursor.setPosition(position, QTextCursor::KeepAnchor);
    view.setTextCursor(cursor);
}

} // namespace

// Each _data slot fills the table that the function of the same name reads with QFETCH, and that
// function runs once per row.
class TestConsole : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void keyPress_data();
    void keyPress();
    void noEchoAfterConstruction();
    void echoComesBeforeEmission();
    void textLeavesInLocalEncoding_data();
    void textLeavesInLocalEncoding();
    void keepsAtMostHundredLines();

    void mousePressOnlyTakesFocus_data();
    void mousePressOnlyTakesFocus();
    void doubleClickSelectsNothing();
    void noContextMenu();

    void appendDataShowsText_data();
    void appendDataShowsText();
    void appendDataScrollsToEnd_data();
    void appendDataScrollsToEnd();
    void appendDataWithoutTextKeepsSelection_data();
    void appendDataWithoutTextKeepsSelection();

private:
    // The console next to a line edit, so that focus has somewhere else to be.
    std::unique_ptr<QWidget> window;
    // Owned by window through the layout; set back to null in cleanup once the window is gone.
    Console *console = nullptr;
    QLineEdit *otherField = nullptr;
    // The locale codec in force before initTestCase, put back by cleanupTestCase.
    QTextCodec *savedCodec = nullptr;
};

void TestConsole::initTestCase()
{
    // The non-ASCII rows of the key table expect UTF-8, whatever the machine's locale.
    savedCodec = QTextCodec::codecForLocale();
    QTextCodec::setCodecForLocale(QTextCodec::codecForName("UTF-8"));
}

void TestConsole::cleanupTestCase()
{
    QTextCodec::setCodecForLocale(savedCodec);
}

void TestConsole::init()
{
    window = std::make_unique<QWidget>();
    // The layout reparents both widgets into window, so destroying window in cleanup destroys them
    // too.
    auto *layout = new QVBoxLayout(window.get());
    otherField = new QLineEdit;
    console = new Console;
    layout->addWidget(otherField);
    layout->addWidget(console);
    window->resize(300, 200);
    window->show();
    // Keys and mouse events are only sent once the window is exposed, so each test starts on a
    // widget that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
}

void TestConsole::cleanup()
{
    // Destroying the window deletes the console and line edit, so the raw pointers are cleared
    // right after to keep them from dangling.
    window.reset();
    console = nullptr;
    otherField = nullptr;
    verifyNoTopLevelShown();
}

// Key texts as Qt's X11 platform delivers them from a PC keyboard: Backspace "\b" with any
// modifiers, Delete "\x7f", Return and keypad Enter "\r", Tab "\t", Escape "\x1b", Ctrl+A "\x01";
// the arrows (keypad ones with NumLock off), Home and modifier keys alone give no text. QTest's
// own guesses differ for some keys (none for Delete, "É" for Key_Eacute), so the texts are given.
// QTest presses Shift and Ctrl before the key, as a keyboard does; each such press is a key
// without text of its own, so it emits an empty array first.
void TestConsole::keyPress_data()
{
    QTest::addColumn<bool>("echo");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<ByteArrayList>("emitted");
    QTest::addColumn<QString>("viewText");
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("position");

    // Each Row becomes two table rows, echo on and echo off; both share the same emissions, but
    // only the echo-on row uses the echoed text and cursor.
    struct Row
    {
        const char *name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        ByteArrayList emitted;
        // What the view shows with echo on; with echo off it stays as it was.
        QString echoedText;
        int echoedAnchor;
        int echoedPosition;
    };
    // {none} is one emission of an empty array, while nothing means no emission at all; "left"
    // emits nothing, but "shift+left" emits the empty array for the Shift press.
    const QByteArray none;
    const ByteArrayList nothing;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers keypad = Qt::KeypadModifier;
    const int p = startPosition;
    const QString s = startText;
    // Return at 5 inserts a break after d, giving abc, d, ef with the cursor at 6; Delete removes
    // the e and leaves the cursor at 5; Home moves to 4, the start of the second line; Ctrl+A
    // selects 0 to 7, the whole text, and emits the empty array for Ctrl before "\x01".
    const Row rows[] = {
        {"backspace", Qt::Key_Backspace, {}, "\b", nothing, s, p, p},
        {"shift+backspace", Qt::Key_Backspace, shift, "\b", {none}, s, p, p},
        {"ctrl+backspace", Qt::Key_Backspace, ctrl, "\b", {none}, s, p, p},
        {"left", Qt::Key_Left, {}, "", nothing, s, p, p},
        {"shift+left", Qt::Key_Left, shift, "", {none}, s, p, p},
        {"ctrl+left", Qt::Key_Left, ctrl, "", {none}, s, p, p},
        {"keypad left", Qt::Key_Left, keypad, "", nothing, s, p, p},
        {"up", Qt::Key_Up, {}, "", nothing, s, p, p},
        {"shift+up", Qt::Key_Up, shift, "", {none}, s, p, p},
        {"ctrl+up", Qt::Key_Up, ctrl, "", {none}, s, p, p},
        {"keypad up", Qt::Key_Up, keypad, "", nothing, s, p, p},
        {"right", Qt::Key_Right, {}, "", nothing, s, p, p},
        {"shift+right", Qt::Key_Right, shift, "", {none}, s, p, p},
        {"ctrl+right", Qt::Key_Right, ctrl, "", {none}, s, p, p},
        {"keypad right", Qt::Key_Right, keypad, "", nothing, s, p, p},
        {"down", Qt::Key_Down, {}, "", nothing, s, p, p},
        {"shift+down", Qt::Key_Down, shift, "", {none}, s, p, p},
        {"ctrl+down", Qt::Key_Down, ctrl, "", {none}, s, p, p},
        {"keypad down", Qt::Key_Down, keypad, "", nothing, s, p, p},
        {"delete", Qt::Key_Delete, {}, "\x7f", {"\x7f"}, "abc\ndf", p, p},
        {"return", Qt::Key_Return, {}, "\r", {"\r"}, "abc\nd\nef", p + 1, p + 1},
        {"keypad enter", Qt::Key_Enter, keypad, "\r", {"\r"}, "abc\nd\nef", p + 1, p + 1},
        {"tab", Qt::Key_Tab, {}, "\t", {"\t"}, "abc\nd\tef", p + 1, p + 1},
        {"escape", Qt::Key_Escape, {}, "\x1b", {"\x1b"}, s, p, p},
        {"home", Qt::Key_Home, {}, "", {none}, s, 4, 4},
        {"ctrl+a", Qt::Key_A, ctrl, "\x01", {none, "\x01"}, s, 0, 7},
        {"letter a", Qt::Key_A, {}, "a", {"a"}, "abc\ndaef", p + 1, p + 1},
        {"letter é", Qt::Key_Eacute, {}, "é", {"\xc3\xa9"}, "abc\ndéef", p + 1, p + 1},
        {"shift alone", Qt::Key_Shift, {}, "", {none}, s, p, p},
    };
    // Each echo-off row expects s, p, p because with echo off the view must stay as setPlainText
    // and setCursor left it.
    for (const Row &row : rows) {
        QTest::addRow("%s, echo on", row.name)
            << true << int(row.key) << int(row.modifiers) << row.text << row.emitted
            << row.echoedText << row.echoedAnchor << row.echoedPosition;
        QTest::addRow("%s, echo off", row.name) << false << int(row.key) << int(row.modifiers)
                                                << row.text << row.emitted << s << p << p;
    }
}

void TestConsole::keyPress()
{
    QFETCH(bool, echo);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(ByteArrayList, emitted);
    QFETCH(QString, viewText);
    QFETCH(int, anchor);
    QFETCH(int, position);

    console->setPlainText(startText);
    // Every row starts from the same text and cursor, so the expected anchor and position are
    // absolute offsets into startText.
    setCursor(*console, startPosition, startPosition);
    console->setEchoEnabled(echo);
    // Created after the setup so that only the key click's emissions are recorded.
    QSignalSpy spy(console, &Console::getData);

    // The row's own text is passed instead of letting QTest guess it; Click sends a press and then
    // a release.
    QTest::sendKeyEvent(QTest::Click, console, Qt::Key(key), text,
                        Qt::KeyboardModifiers(modifiers));

    QCOMPARE(emissions(spy), emitted);
    QCOMPARE(console->toPlainText(), viewText);
    QCOMPARE(console->textCursor().anchor(), anchor);
    QCOMPARE(console->textCursor().position(), position);
}

// A fresh console has echo off: the key still emits its bytes, but the view stays empty.
void TestConsole::noEchoAfterConstruction()
{
    QSignalSpy spy(console, &Console::getData);
    QTest::sendKeyEvent(QTest::Click, console, Qt::Key_A, QStringLiteral("a"), Qt::NoModifier);
    QCOMPARE(emissions(spy), ByteArrayList {"a"});
    QCOMPARE(console->toPlainText(), QString());
}

void TestConsole::echoComesBeforeEmission()
{
    console->setEchoEnabled(true);
    QString textWhenEmitted;
    // Same thread, so the lambda runs inside the emission; because it reads "a", the echo must
    // already be in the view when getData fires.
    connect(console, &Console::getData, console,
            [this, &textWhenEmitted] { textWhenEmitted = console->toPlainText(); });

    QTest::sendKeyEvent(QTest::Click, console, Qt::Key_A, QStringLiteral("a"), Qt::NoModifier);

    QCOMPARE(textWhenEmitted, QStringLiteral("a"));
}

void TestConsole::textLeavesInLocalEncoding_data()
{
    QTest::addColumn<QByteArray>("codec");
    QTest::addColumn<QByteArray>("bytes");
    // ISO-8859-1 gives é as one byte and UTF-8 as two; the view must show é either way.
    QTest::newRow("Latin-1") << QByteArray("ISO-8859-1") << QByteArray("\xe9");
    QTest::newRow("UTF-8") << QByteArray("UTF-8") << QByteArray("\xc3\xa9");
}

void TestConsole::textLeavesInLocalEncoding()
{
    QFETCH(QByteArray, codec);
    QFETCH(QByteArray, bytes);
    // The UTF-8 codec set by initTestCase comes back when the function returns, before the next
    // row runs.
    LocaleCodecScope scope(codec.constData());
    console->setEchoEnabled(true);
    QSignalSpy spy(console, &Console::getData);

    QTest::sendKeyEvent(QTest::Click, console, Qt::Key_Eacute, QStringLiteral("é"), Qt::NoModifier);

    QCOMPARE(emissions(spy), ByteArrayList {bytes});
    QCOMPARE(console->toPlainText(), QStringLiteral("é"));
}

void TestConsole::keepsAtMostHundredLines()
{
    console->setEchoEnabled(true);
    for (int line = 1; line <= 100; ++line) {
        if (line > 1)
            QTest::sendKeyEvent(QTest::Click, console, Qt::Key_Return, "\r", Qt::NoModifier);
        QTest::keyClicks(console, QStringLiteral("line %1").arg(line));
    }
    QTextDocument *document = console->document();
    QCOMPARE(document->blockCount(), 100);
    QCOMPARE(document->firstBlock().text(), QStringLiteral("line 1"));

    QTest::sendKeyEvent(QTest::Click, console, Qt::Key_Return, "\r", Qt::NoModifier);

    QCOMPARE(document->blockCount(), 100);
    QCOMPARE(document->firstBlock().text(), QStringLiteral("line 2"));
    QCOMPARE(document->lastBlock().previous().text(), QStringLiteral("line 100"));
    QCOMPARE(document->lastBlock().text(), QString());
}

void TestConsole::mousePressOnlyTakesFocus_data()
{
    QTest::addColumn<int>("buttonValue");
    QTest::newRow("left") << int(Qt::LeftButton);
    QTest::newRow("right") << int(Qt::RightButton);
    QTest::newRow("middle") << int(Qt::MiddleButton);
}

void TestConsole::mousePressOnlyTakesFocus()
{
    QFETCH(int, buttonValue);
    const auto button = Qt::MouseButton(buttonValue);
    console->setPlainText(startText);
    setCursor(*console, 1, 2);
    // Focus starts on the line edit, so the press has to move it to the console for the check
    // below to pass.
    otherField->setFocus();
    QApplication::setActiveWindow(window.get());
    // Focus only lands on a widget in the active window, so the window is made active first, and
    // QTRY_VERIFY waits for the focus change to arrive.
    QVERIFY(QTest::qWaitForWindowActive(window.get()));
    QTRY_VERIFY(otherField->hasFocus());
    QWidget *viewport = console->viewport();
    // Far from the selection: at the end of the second line.
    const QPoint end = console->cursorRect(QTextCursor(console->document()->lastBlock())).center()
        + QPoint(60, 0);

    // Sent directly: on a press from the window system Qt itself hands the focus to a widget
    // that takes it by click, which would hide whether the view takes it.
    QMouseEvent press(QEvent::MouseButtonPress, end, viewport->mapToGlobal(end), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);

    // The selection from 1 to 2 is far from the press point, yet it must stay; only focus may
    // change, whichever button was pressed.
    QVERIFY(console->hasFocus());
    QCOMPARE(console->textCursor().anchor(), 1);
    QCOMPARE(console->textCursor().position(), 2);

    // And as the window system delivers it, with a drag towards the end and a release.
    QTest::mousePress(viewport, button, {}, end);
    QTest::mouseMove(viewport, end + QPoint(10, 0));
    QTest::mouseRelease(viewport, button, {}, end + QPoint(10, 0));
    QCOMPARE(console->textCursor().anchor(), 1);
    QCOMPARE(console->textCursor().position(), 2);
    QCOMPARE(console->toPlainText(), startText);
}

void TestConsole::doubleClickSelectsNothing()
{
    console->setPlainText(startText);
    setCursor(*console, 0, 0);
    // A point just inside the second line's first word, where a double click in a plain text edit
    // would select the word.
    const QPoint onWord
        = console->cursorRect(QTextCursor(console->document()->lastBlock())).center()
        + QPoint(3, 0);

    QTest::mouseDClick(console->viewport(), Qt::LeftButton, {}, onWord);

    QVERIFY(!console->textCursor().hasSelection());
    QCOMPARE(console->textCursor().position(), 0);
}

void TestConsole::noContextMenu()
{
    console->setPlainText(startText);
    QWidget *viewport = console->viewport();
    const QPoint pos = viewport->rect().center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, viewport->mapToGlobal(pos));

    QApplication::sendEvent(viewport, &event);

    // The event was sent directly, so any menu it created would already exist now; each top-level
    // widget is checked for being a QMenu.
    const auto widgets = QApplication::topLevelWidgets();
    for (QWidget *w : widgets)
        QVERIFY2(!qobject_cast<QMenu *>(w), "a context menu was created");
}

void TestConsole::appendDataShowsText_data()
{
    // Rows cover zero bytes being dropped, a multi-byte character arriving across chunks, and CR,
    // LF and CR LF each giving one line break.
    QTest::addColumn<ByteArrayList>("chunks");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << ByteArrayList {"hello"} << "hello";
    QTest::newRow("zero byte inside") << ByteArrayList {QByteArray("A\0B", 3)} << "AB";
    QTest::newRow("zero bytes at the start")
        << ByteArrayList {QByteArray("\0\0A", 3), QByteArray("B\0", 2)} << "AB";
    QTest::newRow("character split in two") << ByteArrayList {"x\xc3", "\xa9y"} << "xéy";
    QTest::newRow("three-byte character split in three")
        << ByteArrayList {"\xe2", "\x82", "\xac"} << "€";
    // CR at the end of one chunk and LF at the start of the next must give a single break, not
    // two.
    QTest::newRow("CR LF split in two") << ByteArrayList {"a\r", "\nb"} << "a\nb";
    QTest::newRow("line ends") << ByteArrayList {"a\rb\nc\r\nd"} << "a\nb\nc\nd";
}

void TestConsole::appendDataShowsText()
{
    QFETCH(ByteArrayList, chunks);
    QFETCH(QString, shown);
    QSignalSpy spy(console, &Console::getData);

    for (const QByteArray &chunk : chunks)
        console->appendData(chunk);

    QCOMPARE(console->toPlainText(), shown);
    // No emission is allowed: appendData must never feed received data back out through getData.
    QCOMPARE(spy.count(), 0);
}

void TestConsole::appendDataScrollsToEnd_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::addColumn<QString>("added");
    QTest::newRow("text") << QByteArray("more\n") << "more\n";
    QTest::newRow("empty") << QByteArray() << "";
    QTest::newRow("zero byte only") << QByteArray("\0", 1) << "";
    QTest::newRow("first byte of a character") << QByteArray("\xc3") << "";
}

void TestConsole::appendDataScrollsToEnd()
{
    QFETCH(QByteArray, chunk);
    QFETCH(QString, added);
    QString lines;
    for (int i = 1; i <= 50; ++i)
        lines += QStringLiteral("line %1\n").arg(i);
    // Fifty lines overflow the 300x200 window, so the scroll bar gets a range above zero and
    // starts at its end.
    console->appendData(lines.toUtf8());
    QScrollBar *bar = console->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QCOMPARE(bar->value(), bar->maximum());
    // The user went back to the top: the cursor at the start, the first line in sight.
    setCursor(*console, 0, 0);
    bar->setValue(0);

    // Even a chunk that adds no text, such as a zero byte or a lone first byte of a character,
    // must bring the view back to the end.
    console->appendData(chunk);

    QCOMPARE(console->toPlainText(), added + lines);
    QCOMPARE(bar->value(), bar->maximum());
}

void TestConsole::appendDataWithoutTextKeepsSelection_data()
{
    QTest::addColumn<QByteArray>("chunk");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("zero byte only") << QByteArray("\0", 1);
    QTest::newRow("first byte of a character") << QByteArray("\xc3");
}

void TestConsole::appendDataWithoutTextKeepsSelection()
{
    QFETCH(QByteArray, chunk);
    console->setPlainText(startText);
    // Selects d and e in "def", offsets 4 to 6.
    setCursor(*console, 4, 6);

    // Chunks that produce no text must leave both the text and this selection unchanged.
    console->appendData(chunk);

    QCOMPARE(console->toPlainText(), startText);
    QCOMPARE(console->textCursor().anchor(), 4);
    QCOMPARE(console->textCursor().position(), 6);
}

QTEST_MAIN(TestConsole)
#include "tst_console.moc"
