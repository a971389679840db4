#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QSize;

// The command buttons' pictures: black on an opaque white background.
namespace ButtonPictures {

// Registers the fonts the pictures are drawn with; false if a font file is missing.
bool loadFonts(QString *error);

// A serif letter or digit in a black frame with curved corners.
QImage glyphInCurvedFrame(const QSize &size, const QString &glyph, bool upsideDown);

// Lines of text, one below the other, in a square black frame.
QImage linesInSquareFrame(const QSize &size, const QStringList &lines);

// A square black frame divided into rows x columns panes.
QImage panes(const QSize &size, int rows, int columns);

// A red power symbol inside a black ring.
QImage power(const QSize &size);

} // namespace ButtonPictures
