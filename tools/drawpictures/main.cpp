// Draws the program's embedded pictures into images/ and images/mode/.
//   drawpictures IMAGES_DIR [--sheet FILE]

#include "actionpictures.h"
#include "buttonpictures.h"
#include "contactsheet.h"

#include <QByteArray>
#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QSize>
#include <QTextStream>
#include <QVector>

namespace {

// These values are the PNG colour type codes found in the IHDR chunk, so checkHeader compares them
// directly with byte 25 of the file.
enum PngColourType { Rgb = 2, Rgba = 6 };

enum class Kind {
    Connect,
    Disconnect,
    Settings,
    Clear,
    ApplicationExit,
    Power,
    Glyph,
    GlyphUpsideDown,
    Lines,
    Panes
};

// Each entry describes one output file: its path, the exact pixel size it must be drawn at, the
// PNG colour type it must be saved with, and how to draw it.
struct Picture
{
    const char *file; // relative to images/
    QSize size;
    PngColourType colourType;
    QSize bound; // the program draws the picture scaled down to fit this
    Kind kind;
    // Only Glyph, GlyphUpsideDown and Lines pictures use the text.
    const char *text = ""; // the glyph, or the lines separated by '\n'
    // Only Panes pictures use rows and columns.
    int rows = 0;
    int columns = 0;
};

const QSize toolBar(36, 36);
const QSize button(50, 50);
const QSize wideButton(170, 46); // pushButton_09
const QSize lowButton(150, 44); // pushButton_15 to pushButton_18

// The table order sets the order in which files are written and the order of cells on the contact
// sheet.
const QVector<Picture> &pictures()
{
    static const QVector<Picture> table = {
        {"connect.png", {128, 128}, Rgba, toolBar, Kind::Connect},
        {"disconnect.png", {128, 128}, Rgba, toolBar, Kind::Disconnect},
        {"settings.png", {128, 128}, Rgba, toolBar, Kind::Settings},
        {"clear.png", {128, 128}, Rgba, toolBar, Kind::Clear},
        {"application-exit.png", {128, 128}, Rgba, toolBar, Kind::ApplicationExit},
        {"mode/POWER.png", {54, 53}, Rgb, button, Kind::Power},
        {"mode/reset.png", {57, 55}, Rgb, button, Kind::Lines, "RESET"},
        {"mode/A.png", {57, 54}, Rgb, button, Kind::GlyphUpsideDown, "A"},
        {"mode/B.png", {58, 55}, Rgb, button, Kind::GlyphUpsideDown, "B"},
        {"mode/Window Loop.png", {57, 55}, Rgb, button, Kind::Lines, "Window\nLOOP"},
        {"mode/C.png", {58, 55}, Rgb, button, Kind::GlyphUpsideDown, "C"},
        {"mode/D.png", {58, 55}, Rgb, button, Kind::GlyphUpsideDown, "D"},
        {"mode/audio switch.png", {63, 61}, Rgb, button, Kind::Lines, "L\\R\n\u2014\nOptical"},
        {"mode/1x1.png", {56, 56}, Rgb, wideButton, Kind::Panes, "", 1, 1},
        {"mode/2x2.png", {55, 56}, Rgb, button, Kind::Panes, "", 2, 2},
        {"mode/1x2.png", {56, 56}, Rgb, button, Kind::Panes, "", 1, 2},
        {"mode/1x3.png", {56, 56}, Rgb, button, Kind::Panes, "", 1, 3},
        {"mode/1x4.png", {56, 56}, Rgb, button, Kind::Panes, "", 1, 4},
        {"mode/2x1.png", {56, 56}, Rgb, button, Kind::Panes, "", 2, 1},
        {"mode/3x1.png", {56, 56}, Rgb, lowButton, Kind::Panes, "", 3, 1},
        {"mode/4x1.png", {55, 56}, Rgb, lowButton, Kind::Panes, "", 4, 1},
        {"mode/1.png", {58, 55}, Rgb, lowButton, Kind::Glyph, "1"},
        {"mode/2.png", {58, 55}, Rgb, lowButton, Kind::Glyph, "2"},
        {"mode/3.png", {57, 55}, Rgb, button, Kind::Glyph, "3"},
        {"mode/4.png", {57, 55}, Rgb, button, Kind::Glyph, "4"},
        {"mode/5.png", {58, 55}, Rgb, button, Kind::Glyph, "5"},
    };
    return table;
}

QImage draw(const Picture &picture)
{
    // The text is decoded as UTF-8, so any non-ASCII characters in the table must be stored in
    // that encoding. "L\\R" is a C escape and holds a single backslash.
    const QString text = QString::fromUtf8(picture.text);
    switch (picture.kind) {
    case Kind::Connect:
        return ActionPictures::connect();
    case Kind::Disconnect:
        return ActionPictures::disconnect();
    case Kind::Settings:
        return ActionPictures::settings();
    case Kind::Clear:
        return ActionPictures::clear();
    case Kind::ApplicationExit:
        return ActionPictures::applicationExit();
    case Kind::Power:
        return ButtonPictures::power(picture.size);
    case Kind::Glyph:
    case Kind::GlyphUpsideDown:
        return ButtonPictures::glyphInCurvedFrame(picture.size, text,
                                                  picture.kind == Kind::GlyphUpsideDown);
    case Kind::Lines:
        // Each '\n' starts a new line of the picture, so "Window\nLOOP" is drawn as two lines.
        return ButtonPictures::linesInSquareFrame(picture.size, text.split(QLatin1Char('\n')));
    case Kind::Panes:
        return ButtonPictures::panes(picture.size, picture.rows, picture.columns);
    }
    // This line is reached only for a value outside the enum. The null image it returns then fails
    // main's size check.
    return QImage();
}

// The four bytes are read most significant first: bytes 00 00 00 80 give 128. Casting each byte to
// quint8 keeps a signed char above 0x7f from spreading 1 bits into the value.
quint32 bigEndian(const QByteArray &bytes, int at)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes.at(at + i));
    return value;
}

// Reads back the PNG header: size, 8 bits per sample, colour type, not interlaced.
QString checkHeader(const QString &path, const Picture &picture)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("cannot read back");
    // 29 bytes cover the 8-byte signature, the chunk length and type, and the 13 bytes of IHDR
    // data. Width is at offset 16, height at 20, bit depth at 24, colour type at 25 and interlace
    // method at 28.
    const QByteArray head = file.read(29);
    if (head.size() < 29 || !head.startsWith("\x89PNG\r\n\x1a\n") || head.mid(12, 4) != "IHDR")
        return QStringLiteral("not a PNG");
    if (bigEndian(head, 16) != quint32(picture.size.width())
        || bigEndian(head, 20) != quint32(picture.size.height()))
        return QStringLiteral("wrong size");
    if (head.at(24) != 8)
        return QStringLiteral("bit depth %1, not 8").arg(int(head.at(24)));
    if (head.at(25) != picture.colourType)
        return QStringLiteral("colour type %1, not %2")
            .arg(int(head.at(25)))
            .arg(picture.colourType);
    if (head.at(28) != 0)
        return QStringLiteral("interlaced");
    return QString();
}

} // namespace

int main(int argc, char *argv[])
{
    // A QGuiApplication must exist before the fonts are registered and any text is painted.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);

    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("images"), QStringLiteral("The images directory."));
    const QCommandLineOption sheetOption(QStringLiteral("sheet"),
                                         QStringLiteral("Also write a contact sheet to <file>."),
                                         QStringLiteral("file"));
    parser.addOption(sheetOption);
    parser.addHelpOption();
    parser.process(app);
    // showHelp exits the process with status 2 when the images directory is missing or more than
    // one is given.
    if (parser.positionalArguments().size() != 1)
        parser.showHelp(2);

    QString error;
    // The fonts are loaded before anything is drawn, because the glyph and lines pictures use the
    // families that loadFonts records.
    if (!ButtonPictures::loadFonts(&error)) {
        err << error << Qt::endl;
        return 1;
    }

    const QDir images(parser.positionalArguments().first());
    // mkpath creates the images directory as well as mode under it, and it succeeds if both
    // already exist.
    if (!images.mkpath(QStringLiteral("mode"))) {
        err << "cannot create " << images.filePath(QStringLiteral("mode")) << Qt::endl;
        return 1;
    }

    QVector<SheetEntry> sheet;
    for (const Picture &picture : pictures()) {
        QImage image = draw(picture);
        const QString path = images.filePath(QString::fromUtf8(picture.file));
        // The size is checked before any format conversion, so a mismatch between the table and a
        // drawing function stops the run before any file is written for that picture.
        if (image.size() != picture.size) {
            err << path << ": drawn at the wrong size" << Qt::endl;
            return 1;
        }
        // Action pictures come from premultiplied canvases and are saved as plain ARGB32. Button
        // pictures stay in the RGB32 format of their white canvases.
        if (picture.colourType == Rgba)
            image = image.convertToFormat(QImage::Format_ARGB32);
        if (!image.save(path, "PNG")) {
            err << path << ": cannot write" << Qt::endl;
            return 1;
        }
        // Reading the file back checks the size and colour type that the PNG writer actually
        // chose, not just the image that was saved.
        const QString problem = checkHeader(path, picture);
        if (!problem.isEmpty()) {
            err << path << ": " << problem << Qt::endl;
            return 1;
        }
        // The sheet receives the converted image, so it shows what was written to disk.
        sheet.append({QString::fromUtf8(picture.file), image, picture.bound});
    }

    // The sheet is written only after every picture succeeded. Any earlier failure returns 1, and
    // files already written stay in place.
    if (parser.isSet(sheetOption)) {
        const QString sheetPath = parser.value(sheetOption);
        if (!contactSheet(sheet).save(sheetPath)) {
            err << sheetPath << ": cannot write" << Qt::endl;
            return 1;
        }
    }
    return 0;
}
