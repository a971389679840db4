#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <QVector>

// One picture as the program shows it: drawn scaled down to fit its bound.
struct SheetEntry
{
    QString name;
    QImage image;
    QSize bound;
};

// Every picture at full size, at the size it is drawn in the program, and that
// drawn size enlarged three times pixel for pixel, on a tool bar grey background.
QImage contactSheet(const QVector<SheetEntry> &entries);
