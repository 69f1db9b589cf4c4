#include "platform/multicolorshape.h"

#include <QStringList>

namespace {
// An offset farther than kMaxOffset is taken as kMaxOffset: that is wider than any rectangle the
// searches take, so the point lies outside it either way, and sums with it never wrap.
bool parseOffset(const QString &text, int &value)
{
    bool ok = false;
    const qint64 number = text.trimmed().toLongLong(&ok);
    value = int(qBound<qint64>(-MultiColorShape::kMaxOffset, number, MultiColorShape::kMaxOffset));
    return ok;
}
} // namespace

MultiColorShape MultiColorShape::parse(const QString &firstColor, const QString &offsetList, double sim)
{
    MultiColorShape shape;
    shape.m_first = ColorPattern::parse(firstColor, sim);
    if (!shape.m_first.isValid())
        return {};
    shape.m_extent = QRect(0, 0, 1, 1);
    for (const QString &rawItem : offsetList.split(QLatin1Char(','))) {
        if (rawItem.trimmed().isEmpty())
            continue;
        const int bar = rawItem.indexOf(QLatin1Char('|'));
        const int secondBar = bar < 0 ? -1 : rawItem.indexOf(QLatin1Char('|'), bar + 1);
        int dx = 0, dy = 0;
        if (secondBar < 0 || !parseOffset(rawItem.left(bar), dx) ||
            !parseOffset(rawItem.mid(bar + 1, secondBar - bar - 1), dy))
            return {};
        Point point{QPoint(dx, dy), ColorPattern::parse(rawItem.mid(secondBar + 1), sim)};
        if (!point.color.isValid())
            return {};
        shape.m_points << point;
        shape.m_extent |= QRect(dx, dy, 1, 1);
    }
    return shape;
}
