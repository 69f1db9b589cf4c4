// Picture search: picture files found in a rectangle of the capture.
#include "platform/automationserver.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace {
// The delta colour of the picture searches: six hexadecimal digits RRGGBB, the deviation allowed
// per channel; an empty text allows none.
bool parseDelta(const QString &text, int delta[3])
{
    delta[0] = delta[1] = delta[2] = 0;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return true;
    if (trimmed.size() != 6)
        return false;
    for (int c = 0; c < 3; ++c) {
        bool ok = false;
        const QString pair = trimmed.mid(c * 2, 2);
        delta[c] = pair.toInt(&ok, 16);
        if (!ok || pair.at(0) == QLatin1Char('+') || pair.at(0) == QLatin1Char('-'))
            return false;
    }
    return true;
}
} // namespace

QList<QPoint> AutomationServer::pictureHits(const Frame &frame, const QRect &area, const QImage &picture,
                                            const int delta[3], double sim, int dir, bool firstOnly) const
{
    // A place matches when at most (1 - sim) of the picture's pixels differ from the capture by
    // more than the delta in some channel. Places are tried in the search order; a place that
    // overlaps one already found is passed over, so each copy of the picture is reported once.
    QList<QPoint> hits;
    const int width = picture.width();
    const int height = picture.height();
    if (width > area.width() || height > area.height())
        return hits;
    const int allowed = static_cast<int>(std::floor((1.0 - qBound(0.0, sim, 1.0)) * width * height + 1e-9));
    bool fromRight = false, fromBottom = false;
    searchOrder(dir, fromRight, fromBottom);
    const int columns = area.width() - width + 1;
    const int rows = area.height() - height + 1;
    // taken[row * columns + column] marks the places that overlap a hit. A hit marks every place
    // within the picture's size of it; hits never overlap one another, so all the marking costs
    // at most four times the area, and a place is checked at once.
    QVector<uchar> taken;
    QVector<QRgb> scratch;
    for (int rowStep = 0; rowStep < rows; ++rowStep) {
        const int row = fromBottom ? rows - 1 - rowStep : rowStep;
        const int top = area.top() + row;
        for (int columnStep = 0; columnStep < columns; ++columnStep) {
            const int column = fromRight ? columns - 1 - columnStep : columnStep;
            if (!taken.isEmpty() && taken.at(row * columns + column))
                continue;
            const int left = area.left() + column;
            int mismatches = 0;
            for (int py = 0; py < height && mismatches <= allowed; ++py) {
                const QRgb *screen = frame.row(top + py, left, width, scratch);
                const QRgb *pic = reinterpret_cast<const QRgb *>(picture.constScanLine(py));
                for (int px = 0; px < width; ++px)
                    if (std::abs(qRed(screen[px]) - qRed(pic[px])) > delta[0] ||
                        std::abs(qGreen(screen[px]) - qGreen(pic[px])) > delta[1] ||
                        std::abs(qBlue(screen[px]) - qBlue(pic[px])) > delta[2])
                        ++mismatches;
            }
            if (mismatches > allowed)
                continue;
            hits << QPoint(left, top);
            if (firstOnly)
                return hits;
            if (taken.isEmpty())
                taken.fill(0, columns * rows);
            const int firstColumn = qMax(0, column - width + 1);
            const int lastColumn = qMin(columns - 1, column + width - 1);
            for (int r = qMax(0, row - height + 1); r <= qMin(rows - 1, row + height - 1); ++r)
                std::fill_n(taken.begin() + r * columns + firstColumn, lastColumn - firstColumn + 1,
                            uchar(1));
        }
    }
    return hits;
}

bool AutomationServer::searchPictures(int x1, int y1, int x2, int y2, const QString &pictures,
                                      const QString &deltaColor, double sim, int dir, bool firstOnly,
                                      QList<PictureHit> &hits)
{
    int delta[3];
    if (!parseDelta(deltaColor, delta))
        return fail(BadArgument);
    const QStringList names = pictures.split(QLatin1Char('|'));
    Frame frame;
    QRect area;
    if (!frameArea(x1, y1, x2, y2, frame, area))
        return false;
    bool searched = false;
    for (int index = 0; index < names.size(); ++index) {
        const QString name = names.at(index).trimmed();
        QImage image;
        if (name.isEmpty() || !picture(name, image))
            continue; // an unreadable picture is passed over; the others are still searched
        searched = true;
        for (const QPoint &at : pictureHits(frame, area, image, delta, sim, dir, firstOnly)) {
            hits << PictureHit{index, name, at};
            if (firstOnly)
                return succeed();
        }
    }
    return searched ? succeed() : fail(FileError);
}

int AutomationServer::findPic(int x1, int y1, int x2, int y2, const QString &pictures,
                              const QString &deltaColor, double sim, int dir, int &x, int &y)
{
    // Answers the list index of the first picture found, -1 and the point (-1, -1) for none.
    x = -1;
    y = -1;
    QList<PictureHit> hits;
    if (!searchPictures(x1, y1, x2, y2, pictures, deltaColor, sim, dir, true, hits) || hits.isEmpty())
        return -1;
    x = hits.first().at.x();
    y = hits.first().at.y();
    return hits.first().index;
}

QString AutomationServer::findPicEx(int x1, int y1, int x2, int y2, const QString &pictures,
                                    const QString &deltaColor, double sim, int dir)
{
    QList<PictureHit> hits;
    searchPictures(x1, y1, x2, y2, pictures, deltaColor, sim, dir, false, hits);
    QStringList items;
    for (const PictureHit &hit : hits)
        items << QStringLiteral("%1,%2,%3").arg(hit.index).arg(hit.at.x()).arg(hit.at.y());
    return items.join(QLatin1Char('|'));
}

QString AutomationServer::findPicExS(int x1, int y1, int x2, int y2, const QString &pictures,
                                     const QString &deltaColor, double sim, int dir)
{
    QList<PictureHit> hits;
    searchPictures(x1, y1, x2, y2, pictures, deltaColor, sim, dir, false, hits);
    QStringList items;
    for (const PictureHit &hit : hits)
        items << QStringLiteral("%1,%2,%3").arg(hit.name).arg(hit.at.x()).arg(hit.at.y());
    return items.join(QLatin1Char('|'));
}
