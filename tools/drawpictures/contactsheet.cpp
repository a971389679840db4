/*
 * Lays out pictures three to a row on a grey sheet, each cell holding a label, the picture at full
 * size, the picture scaled down as the program draws it, and that scaled copy enlarged three
 * times. A first pass finds each row's height as the tallest of its cells and sums the heights to
 * size the sheet. A second pass paints the cells in the same order, moving down a row after every
 * third entry.
 */
#include "contactsheet.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QRect>

#include <algorithm>

namespace {

const int columns = 3;
const int cellWidth = 310;
const int labelHeight = 18;
const int gap = 8;
const int enlarge = 3;

// The way an icon is drawn: scaled down smoothly, aspect ratio kept, never enlarged.
QImage asDrawn(const QImage &image, const QSize &bound)
{
    // An image that already fits its bound comes back unscaled, since only shrinking is allowed.
    if (image.width() <= bound.width() && image.height() <= bound.height())
        return image;
    return image.scaled(bound, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

int cellHeight(const SheetEntry &entry)
{
    const QSize drawn = asDrawn(entry.image, entry.bound).size();
    // For example, a 128 x 128 picture with a 36 x 36 bound is drawn 36 tall, which is 108 when
    // enlarged. The larger height, 128, wins, giving 18 + 128 + 8 = 154.
    return labelHeight + std::max(entry.image.height(), drawn.height() * enlarge) + gap;
}

} // namespace

QImage contactSheet(const QVector<SheetEntry> &entries)
{
    QVector<int> rowHeights;
    for (int i = 0; i < entries.size(); ++i) {
        if (i % columns == 0)
            rowHeights.append(0);
        // A new row starts at every index divisible by three, and a row is as tall as its tallest
        // cell.
        rowHeights.last() = std::max(rowHeights.last(), cellHeight(entries.at(i)));
    }
    int height = gap;
    for (const int h : qAsConst(rowHeights))
        height += h;

    QImage sheet(columns * cellWidth + gap, height, QImage::Format_RGB32);
    sheet.fill(QColor(0xef, 0xef, 0xef));
    QPainter painter(&sheet);
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);

    int top = gap;
    for (int i = 0; i < entries.size(); ++i) {
        const SheetEntry &entry = entries.at(i);
        const int left = gap + (i % columns) * cellWidth;
        const QImage drawn = asDrawn(entry.image, entry.bound);
        painter.setPen(Qt::black);
        // The label reads like "connect.png  128x128 -> 36x36": the picture's full size, then the
        // size it is drawn at.
        painter.drawText(QRect(left, top, cellWidth, labelHeight), Qt::AlignLeft | Qt::AlignTop,
                         QStringLiteral("%1  %2x%3 -> %4x%5")
                             .arg(entry.name)
                             .arg(entry.image.width())
                             .arg(entry.image.height())
                             .arg(drawn.width())
                             .arg(drawn.height()));
        int x = left;
        const int y = top + labelHeight;
        painter.drawImage(x, y, entry.image);
        x += entry.image.width() + gap;
        painter.drawImage(x, y, drawn);
        x += drawn.width() + gap;
        // No smooth-pixmap hint is set on the painter, so the enlargement repeats pixels rather
        // than blending them.
        painter.drawImage(QRect(x, y, drawn.width() * enlarge, drawn.height() * enlarge), drawn);
        // A partial last row never advances top, which does no harm because nothing is painted
        // below it.
        if ((i + 1) % columns == 0)
            top += rowHeights.at(i / columns);
    }
    return sheet;
}
