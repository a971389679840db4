/*
 * Paints five 128 x 128 tool bar pictures onto transparent canvases with antialiased QPainter
 * calls. Each picture moves the origin to the canvas centre and usually rotates it, then draws
 * cables, sleeves, bodies and other parts that lie along the rotated x axis. Every part gets a
 * gradient that runs across its width, so the light falls on the same side of each part whatever
 * the rotation. Parts painted later cover earlier ones, so the order of calls decides which part
 * sits in front.
 */
#include "actionpictures.h"

#include <QColor>
#include <QLineF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace {

// The hard-coded part coordinates are sized for this edge. The origin sits at side / 2 = 64, so
// points more than about 90 from it, half the diagonal, fall off the canvas whatever the rotation.
const int side = 128;

QImage transparentCanvas()
{
    // Premultiplied alpha is QPainter's preferred ARGB format. main converts RGBA pictures to
    // plain ARGB32 before saving them.
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    // Pixels that no part covers keep alpha 0.
    image.fill(Qt::transparent);
    return image;
}

// Shading across a part lying along the x axis, lit from negative y.
QLinearGradient across(qreal halfWidth, const QColor &light, const QColor &middle,
                       const QColor &dark)
{
    // The gradient runs along y, so it shades a part across its width. With halfWidth 7, the light
    // stop sits at y = -7, the middle stop at -7 + 0.45 * 14 = -0.7, and the dark stop at y = 7.
    QLinearGradient gradient(0, -halfWidth, 0, halfWidth);
    gradient.setColorAt(0, light);
    gradient.setColorAt(0.45, middle);
    gradient.setColorAt(1, dark);
    return gradient;
}

QPen outline(const QColor &colour, qreal width = 3)
{
    // Round caps and joins keep the outlines' corners soft at the line widths used here.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// A cable along the x axis from x = from to x = to.
void drawCable(QPainter &painter, qreal from, qreal to)
{
    const qreal half = 7;
    painter.setPen(outline(QColor(0x1c, 0x1c, 0x1c), 2));
    painter.setBrush(
        across(half, QColor(0x8a, 0x8a, 0x8a), QColor(0x4a, 0x4a, 0x4a), QColor(0x22, 0x22, 0x22)));
    // Because of min and abs, the ends may be given in either order: from 50, to 120 and from 120,
    // to 50 both give the rectangle x 50, width 70.
    painter.drawRect(QRectF(std::min(from, to), -half, std::abs(to - from), 2 * half));
}

// The tapered sleeve where a cable enters a connector; wide end at x = wide.
void drawBoot(QPainter &painter, qreal narrow, qreal wide, qreal narrowHalf, qreal wideHalf)
{
    // The narrow end may lie on either side of the wide one. connect() passes 56 and 34, which
    // makes the socket's sleeve point to the right.
    const QPolygonF boot({QPointF(narrow, -narrowHalf), QPointF(wide, -wideHalf),
                          QPointF(wide, wideHalf), QPointF(narrow, narrowHalf)});
    painter.setPen(outline(QColor(0x3c, 0x3c, 0x3c)));
    // The gradient spans the wide end's half width, so the narrow end only shows the middle of the
    // shading.
    painter.setBrush(across(wideHalf, QColor(0xe8, 0xe8, 0xe8), QColor(0xc4, 0xc4, 0xc4),
                            QColor(0x8c, 0x8c, 0x8c)));
    painter.drawPolygon(boot);
}

// A light grey connector body from x = left to x = right, with grip ridges.
void drawBody(QPainter &painter, qreal left, qreal right, qreal half, bool ridges)
{
    painter.setPen(outline(QColor(0x3c, 0x3c, 0x3c)));
    painter.setBrush(
        across(half, QColor(0xfa, 0xfa, 0xfa), QColor(0xdc, 0xdc, 0xdc), QColor(0x9c, 0x9c, 0x9c)));
    painter.drawRoundedRect(QRectF(left, -half, right - left, 2 * half), 6, 6);
    if (!ridges)
        return;
    painter.setPen(outline(QColor(0x8e, 0x8e, 0x8e), 2.5));
    // The ridges sit at left + 7, left + 13 and left + 19; left + 25 fails the test. Each ridge is
    // inset 6 from the top and bottom edges.
    for (qreal x = left + 7; x < left + 24; x += 6)
        painter.drawLine(QPointF(x, -half + 6), QPointF(x, half - 6));
}

} // namespace

namespace ActionPictures {

QImage connect()
{
    QImage image = transparentCanvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(side / 2.0, side / 2.0);
    // The rotation comes after the translation, so it turns the picture about the canvas centre.
    painter.rotate(-45); // plug at the lower left, socket at the upper right

    // Both cables reach x = ±120, past the canvas corners, so the picture clips them and they run
    // off its edge. Each sleeve drawn next covers its cable's inner end.
    drawCable(painter, -120, -56);
    drawCable(painter, 50, 120);
    drawBoot(painter, -62, -42, 9, 15);
    drawBoot(painter, 56, 34, 9, 16);
    // The plug body starts at -44, just over the wide end of the sleeve at -42, so the joint
    // between them is hidden.
    drawBody(painter, -44, -16, 19, true);
    // The plug's nose, going into the socket.
    painter.setPen(outline(QColor(0x3c, 0x3c, 0x3c), 2.5));
    painter.setBrush(
        across(12, QColor(0xe4, 0xe4, 0xe4), QColor(0xbc, 0xbc, 0xbc), QColor(0x84, 0x84, 0x84)));
    // The nose spans x -18 to -4. It lies across the plug body's right edge at -16 and under the
    // socket body, which starts at -8 and is drawn next, so only a short stretch of the nose shows
    // between the two bodies.
    painter.drawRect(QRectF(-18, -12, 14, 24));
    drawBody(painter, -8, 36, 23, false);

    // The socket's mouth, into which the plug disappears.
    painter.setPen(outline(QColor(0x3c, 0x3c, 0x3c), 2.5));
    painter.setBrush(
        across(23, QColor(0xc8, 0xc8, 0xc8), QColor(0xa8, 0xa8, 0xa8), QColor(0x78, 0x78, 0x78)));
    // The mouth spans x -8 to 1, so it covers the socket body's left end.
    painter.drawRoundedRect(QRectF(-8, -23, 9, 46), 4, 4);
    painter.setPen(outline(QColor(0x8e, 0x8e, 0x8e), 2.5));
    // The socket body was drawn without ridges, because drawBody would start them at -8 + 7 = -1,
    // under the mouth. These ridges at x 14, 20 and 26 lie clear of it.
    for (qreal x = 14; x < 32; x += 6)
        painter.drawLine(QPointF(x, -17), QPointF(x, 17));
    return image;
}

QImage disconnect()
{
    QImage image = transparentCanvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(side / 2.0, side / 2.0);
    painter.rotate(45); // cable to the upper left, pins to the lower right
    // This shift runs along the rotated x axis, so it moves the whole plug 2 pixels toward the
    // cable's end.
    painter.translate(-2, 0);

    drawCable(painter, -130, -44);
    drawBoot(painter, -50, -28, 9, 16);

    // Brass pins, drawn before the body so that they come out of its face.
    painter.setPen(outline(QColor(0x6a, 0x4c, 0x08), 2));
    // Each pin spans y ± 4.5 around its centre, for example 5.5 to 14.5. A gradient is built for
    // each pin so both pins are shaded alike.
    for (const qreal y : {-10.0, 10.0}) {
        QLinearGradient brass(0, y - 4.5, 0, y + 4.5);
        brass.setColorAt(0, QColor(0xff, 0xf1, 0xa8));
        brass.setColorAt(0.4, QColor(0xe0, 0xb4, 0x48));
        brass.setColorAt(1, QColor(0x8a, 0x64, 0x10));
        painter.setBrush(brass);
        // The pins span x 10 to 54, and the body drawn next ends at 16, so 38 pixels of each pin
        // show.
        painter.drawRoundedRect(QRectF(10, y - 4.5, 44, 9), 4.5, 4.5);
    }
    drawBody(painter, -30, 16, 23, true);
    return image;
}

QImage settings()
{
    QImage image = transparentCanvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // No translation is applied here, so every point below is in canvas coordinates offset from
    // this centre.
    const QPointF centre(side / 2.0, side / 2.0);

    // Eight trapezoid teeth on a round rim, traced point by point.
    const int teeth = 8;
    const qreal tip = 58, root = 45;
    const qreal pitch = 360.0 / teeth;
    const qreal tipHalf = 8.5, rootHalf = 14.5; // degrees
    QPolygonF rim;
    // There are 720 samples 0.5 degrees apart, which trace the whole circle.
    for (int i = 0; i < 720; ++i) {
        const qreal angle = i * 0.5;
        // The offset is the signed angle to the nearest tooth centre, in the range [-22.5, 22.5)
        // with a pitch of 45. For angle 50: fmod(72.5, 45) = 27.5, minus 22.5 gives 5, which is
        // within tipHalf, so the radius is 58.
        qreal offset = std::fmod(angle + pitch / 2, pitch) - pitch / 2;
        offset = std::abs(offset);
        qreal radius = root;
        // Between tipHalf and rootHalf the flank falls linearly. Angle 12 gives offset 12, so the
        // radius is 58 - 13 * 3.5 / 6 ≈ 50.4. Angle 20 gives offset 20, past rootHalf, so the
        // radius stays at the root, 45.
        if (offset <= tipHalf)
            radius = tip;
        else if (offset < rootHalf)
            radius = tip - (tip - root) * (offset - tipHalf) / (rootHalf - tipHalf);
        // Tooth centres fall at multiples of 45 degrees. Adding pitch / 2 turns the gear so those
        // centres are drawn at 22.5, 67.5 and so on, off the horizontal and vertical axes. Image y
        // grows downward, so increasing angles run clockwise on screen.
        const qreal rad = qDegreesToRadians(angle + pitch / 2);
        rim << centre + QPointF(radius * std::cos(rad), radius * std::sin(rad));
    }
    QPainterPath gear;
    gear.addPolygon(rim);
    // Closing the subpath joins the last sample, at 359.5 degrees, back to the first.
    gear.closeSubpath();
    const qreal hole = 17;
    gear.addEllipse(centre, hole, hole);
    // With the odd-even rule, the ellipse inside the rim is filled zero times over, so it becomes
    // a hole.
    gear.setFillRule(Qt::OddEvenFill);

    // The gradient runs diagonally in canvas coordinates, so the gear is lightest at its upper
    // left and darkest at its lower right.
    QLinearGradient steel(20, 12, 108, 116);
    steel.setColorAt(0, QColor(0xf2, 0xf6, 0xfb));
    steel.setColorAt(0.45, QColor(0xaf, 0xc2, 0xd8));
    steel.setColorAt(1, QColor(0x4e, 0x68, 0x88));
    painter.setPen(outline(QColor(0x2c, 0x3e, 0x54), 3));
    painter.setBrush(steel);
    painter.drawPath(gear);

    // A raised hub around the hole.
    QLinearGradient hub(40, 40, 88, 88);
    hub.setColorAt(0, QColor(0x5a, 0x74, 0x94));
    hub.setColorAt(1, QColor(0xe6, 0xee, 0xf6));
    // The hub is only a 4-pixel ring at radius 29, stroked with a gradient pen and no fill, so the
    // steel between it and the 17-pixel hole stays visible.
    painter.setPen(QPen(hub, 4));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, 29, 29);
    return image;
}

QImage clear()
{
    QImage image = transparentCanvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // Handle towards the upper right, bristles towards the lower left.
    painter.translate(side / 2.0, side / 2.0);
    // Rotating by 135 degrees points the positive x axis toward the lower left, so the bristles,
    // at positive x, fall there. The shift of -4 moves the brush toward the handle's end.
    painter.rotate(135);
    painter.translate(-4, 0);

    // Handle.
    painter.setPen(outline(QColor(0x3e, 0x22, 0x0a), 2.5));
    painter.setBrush(
        across(6, QColor(0xd9, 0x9c, 0x5c), QColor(0x9a, 0x62, 0x2c), QColor(0x5c, 0x34, 0x12)));
    // The handle spans x -72 to -2, so its right end lies under the band drawn last, which spans
    // -6 to 8.
    painter.drawRoundedRect(QRectF(-72, -6, 70, 12), 6, 6);

    // Bristles, fanning out, with a ragged end.
    QPainterPath bristles;
    const qreal neck = 15, spread = 31, reach = 56, ragged = 6;
    // The outline starts at the neck, half width 15 at x = 4, and fans out to a half width of 31
    // at x = 56.
    bristles.moveTo(4, -neck);
    const int tufts = 9;
    // Ten points run from y -31 to 31 in steps of 62 / 9 ≈ 6.9. Odd points are pulled back to x =
    // 50 and even points stay at 56, which makes the ragged end.
    for (int i = 0; i <= tufts; ++i) {
        const qreal y = -spread + 2 * spread * i / tufts;
        bristles.lineTo(i % 2 ? reach - ragged : reach, y);
    }
    bristles.lineTo(4, neck);
    bristles.closeSubpath();
    QLinearGradient straw(0, -spread, 0, spread);
    straw.setColorAt(0, QColor(0xff, 0xf5, 0x8a));
    straw.setColorAt(0.45, QColor(0xfc, 0xd5, 0x1e));
    straw.setColorAt(1, QColor(0xd0, 0x96, 0x00));
    painter.setPen(outline(QColor(0x7a, 0x5a, 0x00), 2.5));
    painter.setBrush(straw);
    painter.drawPath(bristles);
    painter.setPen(outline(QColor(0xb0, 0x82, 0x00), 1.6));
    // Five straw lines fan from the neck to just short of the ragged end. For example, -0.62 runs
    // from (12, -9.3) to (48, -19.2).
    for (const qreal y : {-0.62, -0.31, 0.0, 0.31, 0.62})
        painter.drawLine(QPointF(12, y * neck), QPointF(reach - ragged - 2, y * spread));

    // The red band that binds the bristles to the handle.
    painter.setPen(outline(QColor(0x5a, 0x08, 0x08), 2.5));
    painter.setBrush(
        across(17, QColor(0xff, 0x6e, 0x60), QColor(0xd3, 0x20, 0x1a), QColor(0x86, 0x0e, 0x0a)));
    // The band is drawn last, so it covers both the handle's end and the root of the bristles.
    painter.drawRoundedRect(QRectF(-6, -17, 14, 34), 4, 4);
    return image;
}

QImage applicationExit()
{
    QImage image = transparentCanvas();
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);

    // The square spans 10 to 118, which leaves a 10-pixel margin on each side.
    const QRectF square(10, 10, 108, 108);
    QLinearGradient red(0, square.top(), 0, square.bottom());
    red.setColorAt(0, QColor(0xff, 0x6a, 0x58));
    red.setColorAt(0.5, QColor(0xd8, 0x1e, 0x12));
    red.setColorAt(1, QColor(0x8c, 0x0a, 0x04));
    painter.setPen(outline(QColor(0x60, 0x06, 0x02), 3));
    painter.setBrush(red);
    painter.drawRoundedRect(square, 24, 24);

    // Gloss over the upper half.
    QPainterPath gloss;
    // The shine rectangle is inset 6 at the sides and 5 at the top and ends at the square's
    // middle: left 16, top 15, right 112, bottom 64.
    const QRectF shine = square.adjusted(6, 5, -6, -square.height() / 2);
    gloss.moveTo(shine.left(), shine.bottom());
    gloss.lineTo(shine.left(), shine.top() + 18);
    // Each quadTo uses a corner as its control point, which rounds that corner over 18 pixels.
    gloss.quadTo(shine.topLeft(), QPointF(shine.left() + 18, shine.top()));
    gloss.lineTo(shine.right() - 18, shine.top());
    gloss.quadTo(shine.topRight(), QPointF(shine.right(), shine.top() + 18));
    gloss.lineTo(shine.right(), shine.bottom());
    // The control point sits 16 above the bottom edge, so the gloss's lower edge bows upward
    // between its bottom corners.
    gloss.quadTo(QPointF(shine.center().x(), shine.bottom() - 16), shine.bottomLeft());
    QLinearGradient light(0, shine.top(), 0, shine.bottom());
    light.setColorAt(0, QColor(255, 255, 255, 170));
    light.setColorAt(1, QColor(255, 255, 255, 20));
    painter.setPen(Qt::NoPen);
    painter.setBrush(light);
    painter.drawPath(gloss);

    // The cross: a dark shadow stroke under a light grey one.
    const QPointF c = square.center();
    const qreal arm = 25;
    // Each arm reaches 25 from the centre, so the cross fills a 50 x 50 square at (64, 64).
    const QLineF down(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
    const QLineF up(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
    // The shadow is 20 wide, against the 15-wide light stroke, and is offset by (1.5, 2.5). A dark
    // rim therefore shows around the light stroke, widest below and to the right.
    painter.setPen(QPen(QColor(0x50, 0x00, 0x00, 150), 20, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(down.translated(1.5, 2.5));
    painter.drawLine(up.translated(1.5, 2.5));
    QLinearGradient metal(0, c.y() - arm, 0, c.y() + arm);
    metal.setColorAt(0, QColor(0xfa, 0xfa, 0xfa));
    metal.setColorAt(1, QColor(0xc4, 0xc4, 0xc4));
    painter.setPen(QPen(QBrush(metal), 15, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(down);
    painter.drawLine(up);
    return image;
}

} // namespace ActionPictures
