// The parts of Vesk that need no capture: the template caches, matching on an image, and glyph
// reading on an image.
#include "device/vesk.h"
#include "device/vesk_bmp.h"
#include "device/veskbuffers.h"
#include "device/vesktemplate.h"

#include <QDebug>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <memory>
#include <opencv2/imgproc.hpp>
#include <vector>

namespace {
const QString kTemplateFolder = QStringLiteral(":/ab/");
const QString kFontFolder = QStringLiteral(":/font/");

// The caches are replaced whole under this lock; readers copy the (implicitly shared) maps and
// search their copy, so a lookup never sees a half-filled map.
QMutex &cacheMutex()
{
    static QMutex mutex;
    return mutex;
}
QMap<QString, cv::Mat> &cacheStore()
{
    static QMap<QString, cv::Mat> store;
    return store;
}
QMap<QString, QStringList> &groupStore()
{
    static QMap<QString, QStringList> store;
    return store;
}
// The cached templates prepared for the search, by the same keys.
using PreparedTemplates = QMap<QString, std::shared_ptr<const VeskTemplate>>;
PreparedTemplates &preparedStore()
{
    static PreparedTemplates store;
    return store;
}
PreparedTemplates preparedTemplates()
{
    QMutexLocker lock(&cacheMutex());
    return preparedStore();
}

struct Request
{
    QString name;
    double sim;
};

// The places of a map above sim, in scan order. Compared at the map's own precision: a value of
// 0.8f is not above a threshold of 0.8.
void scanAbove(const cv::Mat &map, float threshold, std::vector<VeskPlace> &places)
{
    places.clear();
    for (int y = 0; y < map.rows; ++y) {
        const float *row = map.ptr<float>(y);
        for (int x = 0; x < map.cols; ++x) {
            if (row[x] > threshold)
                places.push_back({x, y, row[x]});
        }
    }
}

// The places of a map of rows x cols, best first, each shadowing the places around it; the
// shadows are marked on the buffers' mask.
QVector<VeskPlace> suppressPlaces(std::vector<VeskPlace> &places, int width, int height, int rows, int cols,
                                  VeskBuffers &buffers)
{
    QVector<VeskPlace> kept;
    if (places.empty())
        return kept;
    // Best first; equal values in column order (smaller x, then smaller y).
    std::sort(places.begin(), places.end(), [](const VeskPlace &a, const VeskPlace &b) {
        if (a.value != b.value)
            return a.value > b.value;
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    });
    // A kept place shadows x - width .. x + width - 1 and y - height .. y + height - 1; marking
    // the shadow in a mask keeps this linear in the number of places.
    cv::Mat shadowed = buffers.mask(rows, cols);
    shadowed.setTo(0);
    for (const VeskPlace &place : places) {
        if (shadowed.at<uchar>(place.y, place.x))
            continue;
        kept.append(place);
        const cv::Rect shadow(place.x - width, place.y - height, 2 * width, 2 * height);
        shadowed(shadow & cv::Rect(0, 0, cols, rows)).setTo(1);
    }
    return kept;
}

// Every requested template matched over the capture, in request order, each template's places
// best first. A template that is not cached says so; one that cannot be compared with the
// capture (larger, or of another pixel type) finds nothing.
QList<VeskMatch> matchRequests(const cv::Mat &capture, const QVector<Request> &requests,
                               const QString &folder, VeskBuffers &buffers)
{
    QList<VeskMatch> matches;
    if (capture.empty())
        return matches;
    const PreparedTemplates prepared = preparedTemplates();
    VeskMatcher &matcher = buffers.matcher();
    matcher.setCapture(capture, requests.size());
    std::vector<VeskPlace> places;
    for (const Request &request : requests) {
        const auto found = prepared.constFind(folder + request.name);
        if (found == prepared.constEnd() || !*found || (*found)->image().empty()) {
            qDebug().noquote() << QStringLiteral("error bmp ") + request.name;
            continue;
        }
        const VeskTemplate &prepared = **found;
        const cv::Mat &templ = prepared.image();
        if (templ.type() != capture.type() || templ.cols > capture.cols || templ.rows > capture.rows)
            continue;
        try {
            matcher.placesAbove(prepared, float(request.sim), places);
        } catch (const cv::Exception &error) {
            qDebug().noquote() << QStringLiteral("matchTemplate failed: ") +
                                      QString::fromStdString(error.msg);
            continue;
        }
        const int rows = capture.rows - templ.rows + 1, cols = capture.cols - templ.cols + 1;
        for (const VeskPlace &place : suppressPlaces(places, templ.cols, templ.rows, rows, cols, buffers))
            matches.append({request.name, place.x, place.y, place.x + templ.cols - 1,
                            place.y + templ.rows - 1, place.value});
    }
    // Best first; equal values keep the request order.
    std::stable_sort(matches.begin(), matches.end(),
                     [](const VeskMatch &a, const VeskMatch &b) { return a.sim > b.sim; });
    return matches;
}

// Keeps, best first, every match that no better kept match makes a duplicate of.
template <typename SameThing> QList<VeskMatch> suppress(const QList<VeskMatch> &sorted, SameThing sameThing)
{
    QList<VeskMatch> kept;
    for (const VeskMatch &match : sorted) {
        const bool duplicate =
            std::any_of(kept.cbegin(), kept.cend(), [&](const VeskMatch &k) { return sameThing(k, match); });
        if (!duplicate)
            kept.append(match);
    }
    return kept;
}

QList<VeskMatch> suppressSameSpot(const QList<VeskMatch> &sorted)
{
    return suppress(sorted, [](const VeskMatch &a, const VeskMatch &b) {
        return std::abs(a.x1 - b.x1) + std::abs(a.y1 - b.y1) < Vesk::kSameSpotDistance;
    });
}

QVector<Request> plainRequests(const QString &names, double sim)
{
    QVector<Request> requests;
    for (const QString &name : names.split(QLatin1Char('|'), Qt::SkipEmptyParts))
        requests.append({name, sim});
    return requests;
}

// The character a glyph file stands for: what follows the group's "_", cut before its first
// "." ("r_5.2.bmp" gives "5", "rank_slash.bmp" gives "slash").
QString glyphCharacter(const QString &fileName)
{
    QString stem = fileName;
    if (stem.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        stem.chop(4);
    return stem.mid(stem.lastIndexOf(QLatin1Char('_')) + 1).section(QLatin1Char('.'), 0, 0);
}
} // namespace

QList<VeskMatch> Vesk::matchTemplates(const cv::Mat &capture, const QString &names, double sim)
{
    VeskBuffers buffers;
    return matchTemplates(capture, names, sim, buffers);
}

QList<VeskMatch> Vesk::matchTemplates(const cv::Mat &capture, const QString &names, double sim,
                                      VeskBuffers &buffers)
{
    return suppressSameSpot(matchRequests(capture, plainRequests(names, sim), kTemplateFolder, buffers));
}

QList<VeskMatch> Vesk::matchTemplates(const uchar *bmp, qint64 size, const QString &names, double sim)
{
    VeskBuffers buffers;
    return matchTemplates(veskBmpToMat(bmp, size, buffers), names, sim, buffers);
}

QList<VeskMatch> Vesk::matchTemplatesPerSim(const cv::Mat &capture, const QString &items)
{
    VeskBuffers buffers;
    return matchTemplatesPerSim(capture, items, buffers);
}

QList<VeskMatch> Vesk::matchTemplatesPerSim(const cv::Mat &capture, const QString &items,
                                            VeskBuffers &buffers)
{
    QVector<Request> requests;
    for (const QString &item : items.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        bool ok = false;
        const double sim = item.section(QLatin1Char('-'), 1, 1).toDouble(&ok);
        // An item without a usable threshold is left out.
        if (ok && sim != 0.0)
            requests.append({item.section(QLatin1Char('-'), 0, 0), sim});
    }
    return suppressSameSpot(matchRequests(capture, requests, kTemplateFolder, buffers));
}

QList<VeskMatch> Vesk::matchTemplatesPerSim(const uchar *bmp, qint64 size, const QString &items)
{
    VeskBuffers buffers;
    return matchTemplatesPerSim(veskBmpToMat(bmp, size, buffers), items, buffers);
}

QList<VeskMatch> Vesk::matchFontTemplates(const cv::Mat &capture, const QString &names, double sim)
{
    VeskBuffers buffers;
    return matchFontTemplates(capture, names, sim, buffers);
}

QList<VeskMatch> Vesk::matchFontTemplates(const cv::Mat &capture, const QString &names, double sim,
                                          VeskBuffers &buffers)
{
    return suppress(
        matchRequests(capture, plainRequests(names, sim), kFontFolder, buffers),
        [](const VeskMatch &a, const VeskMatch &b) { return std::abs(a.x1 - b.x1) <= kSameGlyphColumns; });
}

QList<VeskMatch> Vesk::matchFontTemplates(const uchar *bmp, qint64 size, const QString &names, double sim)
{
    VeskBuffers buffers;
    return matchFontTemplates(veskBmpToMat(bmp, size, buffers), names, sim, buffers);
}

QString Vesk::readGlyphs(const cv::Mat &capture, const QString &group, double sim)
{
    VeskBuffers buffers;
    return readGlyphs(capture, group, sim, buffers);
}

QString Vesk::readGlyphs(const cv::Mat &capture, const QString &group, double sim, VeskBuffers &buffers)
{
    const QStringList glyphs = fontGroups().value(group);
    if (capture.empty() || glyphs.isEmpty())
        return QString();
    QList<VeskMatch> matches = matchFontTemplates(capture, glyphs.join(QLatin1Char('|')), sim, buffers);
    if (matches.isEmpty())
        return QString();
    std::stable_sort(matches.begin(), matches.end(),
                     [](const VeskMatch &a, const VeskMatch &b) { return a.x1 < b.x1; });
    QString text;
    for (const VeskMatch &match : matches)
        text += glyphCharacter(match.name);
    text.replace(QLatin1String("dot"), QLatin1String("."));
    text.replace(QLatin1String("slash"), QLatin1String("/"));
    qDebug().noquote() << QStringLiteral("rlt ") + text;
    qDebug().noquote() << QString(50, QLatin1Char('='));
    return text;
}

QVector<VeskPlace> Vesk::collectMatches(const cv::Mat &map, int width, int height, double sim)
{
    if (map.empty() || map.type() != CV_32FC1)
        return {};
    VeskBuffers buffers;
    std::vector<VeskPlace> places;
    scanAbove(map, float(sim), places);
    return suppressPlaces(places, width, height, map.rows, map.cols, buffers);
}

bool Vesk::isSameImage(const QImage &a, const QImage &b, double threshold)
{
    if (a.size() != b.size() || a.isNull())
        return false;
    const cv::Mat first = veskQImageToMat(a);
    const cv::Mat second = veskQImageToMat(b);
    cv::Mat map;
    try {
        cv::matchTemplate(first, second, map, cv::TM_CCOEFF_NORMED);
    } catch (const cv::Exception &) {
        return false;
    }
    double value = 0;
    cv::minMaxLoc(map, nullptr, &value);
    qDebug().noquote() << QStringLiteral("isSameImage max val ") + QString::number(value);
    return value >= threshold;
}

void Vesk::loadTemplates()
{
    QMap<QString, QStringList> groups;
    const QStringList glyphFiles = QDir(kFontFolder).entryList();
    for (const QString &name : glyphFiles) {
        const int cut = name.lastIndexOf(QLatin1Char('_'));
        if (cut > 0)
            groups[name.left(cut)].append(name);
    }
    QMap<QString, cv::Mat> cache;
    for (const QString &folder : {kFontFolder, kTemplateFolder}) {
        for (const QString &name : QDir(folder).entryList())
            cache.insert(folder + name, veskFileToMat(folder + name));
    }
    installTemplates(cache, groups);
}

void Vesk::installTemplates(const QMap<QString, cv::Mat> &cache, const QMap<QString, QStringList> &groups)
{
    // What the search needs of each template is worked out once, here, not at every search.
    PreparedTemplates prepared;
    for (auto it = cache.constBegin(); it != cache.constEnd(); ++it)
        prepared.insert(it.key(), std::make_shared<const VeskTemplate>(it.value()));
    QMutexLocker lock(&cacheMutex());
    cacheStore() = cache;
    groupStore() = groups;
    preparedStore().swap(prepared);
}

void Vesk::releaseTemplates()
{
    QMap<QString, cv::Mat> cache;
    QMap<QString, QStringList> groups;
    PreparedTemplates prepared;
    {
        QMutexLocker lock(&cacheMutex());
        cacheStore().swap(cache);
        groupStore().swap(groups);
        preparedStore().swap(prepared);
    }
    // The images go when the last search holding a copy of the maps lets it go.
}

QMap<QString, cv::Mat> Vesk::templateCache()
{
    QMutexLocker lock(&cacheMutex());
    return cacheStore();
}

QMap<QString, QStringList> Vesk::fontGroups()
{
    QMutexLocker lock(&cacheMutex());
    return groupStore();
}
