#include "device/vesk.h"

#include "device/qdmsoft.h"
#include "device/vesk_bmp.h"

#include <QDebug>
#include <algorithm>

namespace {
// The centre of a match in window coordinates, the capture starting at origin.
QPoint centreOf(const VeskMatch &match, const QPoint &origin)
{
    return QPoint(origin.x() + (match.x1 + match.x2) / 2, origin.y() + (match.y1 + match.y2) / 2);
}

void traceMatch(const VeskMatch &match)
{
    qDebug().noquote() << QStringLiteral("bmp ") + match.name + QStringLiteral(" sim ") +
                              QString::number(match.sim);
}

// One side of a search rectangle grown by the margin and clipped to 0 .. limit. Rectangles come
// from scene texts too, so the side is brought near the area before the margin is applied:
// growing INT_MIN or INT_MAX would overflow. Sides that were already in range grow as before.
int grownStart(int start, int limit)
{
    return std::max(0, std::clamp(start, 0, limit + Vesk::kSearchMargin) - Vesk::kSearchMargin);
}

int grownEnd(int end, int limit)
{
    return std::min(limit, std::clamp(end, -Vesk::kSearchMargin, limit) + Vesk::kSearchMargin);
}

QList<QPoint> centres(const QList<VeskMatch> &matches, const QPoint &origin)
{
    QList<QPoint> points;
    for (const VeskMatch &match : matches) {
        traceMatch(match);
        points.append(centreOf(match, origin));
    }
    return points;
}
} // namespace

Vesk::Vesk(QObject *parent) : QObject(parent), m_dmsoft(new Qdmsoft()) {}

Vesk::~Vesk()
{
    delete m_dmsoft;
}

bool Vesk::hasPic(int x1, int y1, int x2, int y2, const QString &names, double sim)
{
    return findPic(x1, y1, x2, y2, names, sim).x() > 0;
}

QPoint Vesk::findPic(int x1, int y1, int x2, int y2, const QString &names, double sim)
{
    if (names.isEmpty())
        return QPoint(0, 0);
    QPoint origin;
    const QList<VeskMatch> matches =
        matchTemplates(captureGrown(x1, y1, x2, y2, &origin), names, sim, m_buffers);
    if (matches.isEmpty())
        return QPoint(0, 0);
    traceMatch(matches.first());
    return centreOf(matches.first(), origin);
}

QList<QPoint> Vesk::findPics(int x1, int y1, int x2, int y2, const QString &names, double sim)
{
    if (names.isEmpty())
        return {};
    QPoint origin;
    return centres(matchTemplates(captureGrown(x1, y1, x2, y2, &origin), names, sim, m_buffers), origin);
}

QList<QPoint> Vesk::findPicsPerSim(int x1, int y1, int x2, int y2, const QString &items)
{
    if (items.isEmpty())
        return {};
    QPoint origin;
    return centres(matchTemplatesPerSim(captureGrown(x1, y1, x2, y2, &origin), items, m_buffers), origin);
}

QList<VeskMatch> Vesk::findPicRects(int x1, int y1, int x2, int y2, const QString &names, double sim)
{
    if (names.isEmpty())
        return {};
    QPoint origin;
    QList<VeskMatch> matches = matchTemplates(captureGrown(x1, y1, x2, y2, &origin), names, sim, m_buffers);
    for (VeskMatch &match : matches) {
        match.x1 += origin.x();
        match.y1 += origin.y();
        match.x2 += origin.x();
        match.y2 += origin.y();
    }
    return matches;
}

QString Vesk::ocrText(int x1, int y1, int x2, int y2, const QString &group, double sim)
{
    // An unknown group reads nothing, so it needs no capture either.
    if (fontGroups().value(group).isEmpty())
        return QString();
    // Glyph fields are read where they stand: the rectangle is clipped, not grown.
    return readGlyphs(
        capture(std::max(0, x1), std::max(0, y1), std::min(kAreaWidth, x2), std::min(kAreaHeight, y2)), group,
        sim, m_buffers);
}

cv::Mat Vesk::capture(int x1, int y1, int x2, int y2)
{
    const uchar *data = nullptr;
    int size = 0;
    m_dmsoft->GetScreenDataBmp(x1, y1, x2, y2, data, size);
    if (!data || size <= 0)
        return cv::Mat();
    // The server's memory lives until the next capture; the image is our own copy.
    return veskBmpToMat(data, size, m_buffers);
}

cv::Mat Vesk::captureGrown(int x1, int y1, int x2, int y2, QPoint *origin)
{
    const int left = grownStart(x1, kAreaWidth);
    const int top = grownStart(y1, kAreaHeight);
    *origin = QPoint(left, top);
    return capture(left, top, grownEnd(x2, kAreaWidth), grownEnd(y2, kAreaHeight));
}
