#pragma once

#include "platform/colorpattern.h"

#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

// The shape that the multi-colour searches look for: a first colour pattern at the found point
// and an offset list of further points, each with its own colour pattern.
//
// Offset list format: items joined by ","; each item is "dx|dy|RRGGBB-DRDGDB", the offset of the
// point from the first colour's point (x to the right, y downwards, either may be negative) and
// its colour pattern. Further "|"-joined colours after the first make alternatives, as in a colour
// pattern ("3|-2|ffffff-101010|000000"). The list never needs "/" or ":", which separate the
// fields of scene definition lines, so a whole shape fits in one field. An empty list
// means the first colour alone; empty items (a trailing ",") are passed over; any other malformed
// item makes the whole shape invalid.
class MultiColorShape
{
public:
    struct Point
    {
        QPoint offset;
        ColorPattern color;
    };

    // Offsets reach at most this far in either direction; a larger one in the list is taken as
    // this far.
    static constexpr int kMaxOffset = 1 << 16;

    MultiColorShape() = default;
    // An invalid shape when either part does not parse.
    static MultiColorShape parse(const QString &firstColor, const QString &offsetList, double sim = 1.0);

    bool isValid() const { return m_first.isValid(); }
    const ColorPattern &first() const { return m_first; }
    const QVector<Point> &points() const { return m_points; }
    // The box around (0, 0) and every offset, relative to the first colour's point.
    QRect extent() const { return m_extent; }

private:
    ColorPattern m_first;
    QVector<Point> m_points;
    QRect m_extent;
};
