#include "buttonpictures.h"

#include <QColor>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QRectF>
#include <QSize>
#include <QTransform>
#include <QVector>

#include <algorithm>
#include <cmath>

namespace {

// Loaded from the files so that no other font can stand in for them.
// Both come with fonts-dejavu-core, which every Debian desktop Qt pulls in.
const char serifBoldFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
const char sansBoldFile[] = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

QString serifFamily;
QString sansFamily;

const int curvedFrameWidth = 4;
const int squareFrameWidth = 3;
const int margin = 1; // white around every frame

QImage whiteCanvas(const QSize &size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
}

// Outline of text in the bold face of the family, baseline at y = 0.
QPainterPath textPath(const QString &family, const QString &text)
{
    QFont font(family);
    font.setPixelSize(200); // large, then scaled: keeps the outline exact
    font.setBold(true);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::NoFontMerging);
    QPainterPath path;
    path.addText(0, 0, font, text);
    return path;
}

// Draws the frame's inside edges as a black square ring of the given width.
void squareFrame(QPainter &painter, const QSize &size, int width)
{
    const QRect outer(margin, margin, size.width() - 2 * margin, size.height() - 2 * margin);
    painter.fillRect(outer.left(), outer.top(), outer.width(), width, Qt::black);
    painter.fillRect(outer.left(), outer.bottom() - width + 1, outer.width(), width, Qt::black);
    painter.fillRect(outer.left(), outer.top(), width, outer.height(), Qt::black);
    painter.fillRect(outer.right() - width + 1, outer.top(), width, outer.height(), Qt::black);
}

QRect insideSquareFrame(const QSize &size)
{
    const int edge = margin + squareFrameWidth;
    return QRect(edge, edge, size.width() - 2 * edge, size.height() - 2 * edge);
}

// Where the dividers between count panes start, the panes being as equal as whole pixels allow.
QVector<int> dividers(int start, int length, int count)
{
    const int free = length - (count - 1) * squareFrameWidth;
    QVector<int> starts;
    for (int i = 1; i < count; ++i)
        starts.append(start + free * i / count + (i - 1) * squareFrameWidth);
    return starts;
}

} // namespace

namespace ButtonPictures {

bool loadFonts(QString *error)
{
    const auto load = [error](const char *file, QString *family) {
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(file));
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (id < 0 || families.isEmpty()) {
            *error = QStringLiteral("cannot load font %1").arg(QString::fromLatin1(file));
            return false;
        }
        *family = families.first();
        return true;
    };
    return load(serifBoldFile, &serifFamily) && load(sansBoldFile, &sansFamily);
}

QImage glyphInCurvedFrame(const QSize &size, const QString &glyph, bool upsideDown)
{
    QImage image = whiteCanvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const qreal inset = margin + curvedFrameWidth / 2.0;
    const QRectF frame(inset, inset, size.width() - 2 * inset, size.height() - 2 * inset);
    painter.setPen(QPen(Qt::black, curvedFrameWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(frame, 10, 10);

    // Every glyph gets the same scale, taken from the capital H, so that letters and
    // digits stand equally tall; the cap height sits on whole pixel rows.
    const QRectF capBox = textPath(serifFamily, QStringLiteral("H")).boundingRect();
    const int capHeight = 29;
    const qreal scale = capHeight / capBox.height();

    QPainterPath path = textPath(serifFamily, glyph);
    const QRectF ink = path.boundingRect();
    // Centre horizontally on the ink, vertically on the cap box.
    QTransform toOrigin;
    toOrigin.translate(-ink.center().x(), -capBox.center().y());
    path = toOrigin.map(path);
    QTransform place;
    const qreal top = std::round((size.height() - capHeight) / 2.0);
    place.translate(size.width() / 2.0, top + capHeight / 2.0);
    place.scale(scale, scale);
    if (upsideDown)
        place.rotate(180);
    painter.fillPath(place.map(path), Qt::black);
    return image;
}

QImage linesInSquareFrame(const QSize &size, const QStringList &lines)
{
    QImage image = whiteCanvas(size);
    QPainter painter(&image);
    squareFrame(painter, size, squareFrameWidth);
    painter.setRenderHint(QPainter::Antialiasing);

    // The bold sans is wide; narrowing it lets the words be taller in the small frame.
    const qreal narrow = 0.86;
    const qreal gap = 0.4; // between lines, in cap heights

    const QRectF capBox = textPath(sansFamily, QStringLiteral("H")).boundingRect();
    QVector<QPainterPath> paths;
    qreal widest = 0;
    qreal stack = 0; // height of all lines in font units
    for (const QString &line : lines) {
        paths.append(textPath(sansFamily, line));
        const QRectF ink = paths.last().boundingRect();
        widest = std::max(widest, ink.width() * narrow);
        stack += ink.height();
    }
    stack += gap * capBox.height() * (lines.size() - 1);

    const QRectF room = QRectF(insideSquareFrame(size)).adjusted(3, 3, -3, -3);
    const qreal scale = std::min({room.width() / widest, room.height() / stack,
                                  15.0 / capBox.height()}); // caps at most 15 px tall

    qreal y = room.center().y() - stack * scale / 2;
    for (const QPainterPath &path : qAsConst(paths)) {
        const QRectF ink = path.boundingRect();
        QTransform place;
        place.translate(room.center().x(), y);
        place.scale(scale * narrow, scale);
        place.translate(-ink.center().x(), -ink.top());
        painter.fillPath(place.map(path), Qt::black);
        y += (ink.height() + gap * capBox.height()) * scale;
    }
    return image;
}

QImage panes(const QSize &size, int rows, int columns)
{
    QImage image = whiteCanvas(size);
    QPainter painter(&image);
    squareFrame(painter, size, squareFrameWidth);

    // Dividers as thick as the frame, on whole pixels so they stay sharp.
    const QRect inside = insideSquareFrame(size);
    for (const int at : dividers(inside.left(), inside.width(), columns))
        painter.fillRect(at, inside.top(), squareFrameWidth, inside.height(), Qt::black);
    for (const int at : dividers(inside.top(), inside.height(), rows))
        painter.fillRect(inside.left(), at, inside.width(), squareFrameWidth, Qt::black);
    return image;
}

QImage power(const QSize &size)
{
    QImage image = whiteCanvas(size);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const qreal ringWidth = 3;
    const qreal ringRadius = std::min(size.width(), size.height()) / 2.0 - margin - ringWidth / 2;
    painter.setPen(QPen(Qt::black, ringWidth));
    painter.drawEllipse(centre, ringRadius, ringRadius);

    const QColor red(0xe0, 0x10, 0x10);
    const qreal stroke = 5;
    const qreal radius = ringRadius * 0.56;
    painter.setPen(QPen(red, stroke, Qt::SolidLine, Qt::RoundCap));
    // The circle is open at the top: 35 degrees either side of the bar are left out.
    const QRectF circle(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
    painter.drawArc(circle, (90 + 35) * 16, (360 - 70) * 16);
    painter.drawLine(QPointF(centre.x(), centre.y() - radius * 1.25),
                     QPointF(centre.x(), centre.y() - radius * 0.1));
    return image;
}

} // namespace ButtonPictures
