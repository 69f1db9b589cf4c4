// Colour counts and colour searches.
#include "platform/automationserver.h"

#include "platform/colorpattern.h"
#include "platform/multicolorshape.h"

#include <QStringList>

namespace {
// Search orders of the direction argument (every caller of the program passes 0).
struct SearchOrder
{
    int dir;
    bool fromRight;
    bool fromBottom;
};

const SearchOrder kSearchOrders[] = {
    {0, false, false}, // rows from the top, each row from the left
    {1, true, false},  // rows from the top, each row from the right
    {2, false, true},  // rows from the bottom, each row from the left
    {3, true, true},   // rows from the bottom, each row from the right
};

// Calls visit(x, y) for every point of the area in the order; stops when it answers false.
template <typename Visit> void forEachPoint(const QRect &area, bool fromRight, bool fromBottom, Visit visit)
{
    for (int row = 0; row < area.height(); ++row) {
        const int y = fromBottom ? area.bottom() - row : area.top() + row;
        for (int column = 0; column < area.width(); ++column) {
            const int x = fromRight ? area.right() - column : area.left() + column;
            if (!visit(x, y))
                return;
        }
    }
}

// The point list form of the result texts: "x1,x2,...|y1,y2,...", empty for no points.
QString pointListText(const QList<QPoint> &points)
{
    if (points.isEmpty())
        return {};
    QStringList xs, ys;
    for (const QPoint &point : points) {
        xs << QString::number(point.x());
        ys << QString::number(point.y());
    }
    return xs.join(QLatin1Char(',')) + QLatin1Char('|') + ys.join(QLatin1Char(','));
}
} // namespace

void AutomationServer::searchOrder(int dir, bool &fromRight, bool &fromBottom)
{
    fromRight = false;
    fromBottom = false;
    for (const SearchOrder &order : kSearchOrders)
        if (order.dir == dir) {
            fromRight = order.fromRight;
            fromBottom = order.fromBottom;
        }
}

int AutomationServer::getColorNum(int x1, int y1, int x2, int y2, const QString &color, double sim)
{
    const ColorPattern pattern = ColorPattern::parse(color, sim);
    if (!pattern.isValid())
        return fail(BadArgument);
    Frame frame;
    QRect area;
    if (!frameArea(x1, y1, x2, y2, frame, area))
        return 0;
    // Each pixel counts once, however many of the pattern's colours it matches.
    int count = 0;
    QVector<QRgb> scratch;
    for (int y = area.top(); y <= area.bottom(); ++y)
        count += pattern.count(frame.row(y, area.left(), area.width(), scratch), area.width());
    succeed();
    return count;
}

int AutomationServer::findColor(int x1, int y1, int x2, int y2, const QString &color, double sim, int dir,
                                int &x, int &y)
{
    x = -1;
    y = -1;
    const ColorPattern pattern = ColorPattern::parse(color, sim);
    if (!pattern.isValid())
        return fail(BadArgument);
    Frame frame;
    QRect area;
    if (!frameArea(x1, y1, x2, y2, frame, area))
        return 0;
    bool fromRight = false, fromBottom = false;
    searchOrder(dir, fromRight, fromBottom);
    forEachPoint(area, fromRight, fromBottom, [&](int px, int py) {
        if (!pattern.matches(frame.pixel(px, py)))
            return true;
        x = px;
        y = py;
        return false;
    });
    succeed();
    return x >= 0 ? 1 : 0;
}

QString AutomationServer::findColorEx(int x1, int y1, int x2, int y2, const QString &color, double sim,
                                      int dir)
{
    const ColorPattern pattern = ColorPattern::parse(color, sim);
    if (!pattern.isValid()) {
        fail(BadArgument);
        return {};
    }
    Frame frame;
    QRect area;
    if (!frameArea(x1, y1, x2, y2, frame, area))
        return {};
    bool fromRight = false, fromBottom = false;
    searchOrder(dir, fromRight, fromBottom);
    QList<QPoint> points;
    forEachPoint(area, fromRight, fromBottom, [&](int px, int py) {
        if (pattern.matches(frame.pixel(px, py)))
            points << QPoint(px, py);
        return true;
    });
    succeed();
    return pointListText(points);
}

QList<QPoint> AutomationServer::multiColorPoints(const Frame &frame, const QRect &area,
                                                 const MultiColorShape &shape, int dir, bool firstOnly) const
{
    bool fromRight = false, fromBottom = false;
    searchOrder(dir, fromRight, fromBottom);
    QList<QPoint> points;
    forEachPoint(area, fromRight, fromBottom, [&](int px, int py) {
        if (!shape.first().matches(frame.pixel(px, py)))
            return true;
        // Every point of the shape must lie in the searched rectangle and match its colour.
        for (const MultiColorShape::Point &point : shape.points()) {
            const qint64 x = qint64(px) + point.offset.x();
            const qint64 y = qint64(py) + point.offset.y();
            if (x < area.left() || x > area.right() || y < area.top() || y > area.bottom() ||
                !point.color.matches(frame.pixel(int(x), int(y))))
                return true;
        }
        points << QPoint(px, py);
        return !firstOnly;
    });
    return points;
}

int AutomationServer::findMultiColor(int x1, int y1, int x2, int y2, const QString &firstColor,
                                     const QString &offsetColor, double sim, int dir, int &x, int &y)
{
    // Nothing found answers the point (-1, -1).
    x = -1;
    y = -1;
    const MultiColorShape shape = MultiColorShape::parse(firstColor, offsetColor, sim);
    if (!shape.isValid())
        return fail(BadArgument);
    Frame frame;
    QRect area;
    if (!frameArea(x1, y1, x2, y2, frame, area))
        return 0;
    const QList<QPoint> points = multiColorPoints(frame, area, shape, dir, true);
    succeed();
    if (points.isEmpty())
        return 0;
    x = points.first().x();
    y = points.first().y();
    return 1;
}

QString AutomationServer::findMultiColorEx(int x1, int y1, int x2, int y2, const QString &firstColor,
                                           const QString &offsetColor, double sim, int dir)
{
    const MultiColorShape shape = MultiColorShape::parse(firstColor, offsetColor, sim);
    if (!shape.isValid()) {
        fail(BadArgument);
        return {};
    }
    Frame frame;
    QRect area;
    if (!frameArea(x1, y1, x2, y2, frame, area))
        return {};
    const QList<QPoint> points = multiColorPoints(frame, area, shape, dir, false);
    succeed();
    return pointListText(points);
}
