#include "tasks/facilitywatcher.h"

#include "core/debuglog.h"
#include "core/geometry.h"
#include "core/properties.h"
#include "device/qdmsoft.h"
#include "platform/clock.h"
#include "platform/paths.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QRegularExpression>

namespace {
const char kCaptureSetting[] = "CaptureGameWhenBattle";
const char kKindValueSetting[] = "SearchFishDefenseValueDef_%1";
const char kLevelValueSetting[] = "SearchFishDefenseValueDef_%1_%2";
// Exact colours: the families differ in small details.
const char kNoColourTolerance[] = "000000";

// A rule of level plausibility: whether a building at level b fits a main building of level a.
struct PlausibilityRule
{
    int kind;
    bool (*fits)(int a, int b);
};

const PlausibilityRule kRules[] = {
    {30,
     [](int a, int b) {
         return a > 4 && (a <= 7 ? b <= a - 3 : b <= a - 2);
     }},
    {31,
     [](int a, int b) {
         return a >= 3 && b <= a - 2;
     }},
    {32,
     [](int a, int b) {
         return a >= 9 && b <= a - 6;
     }},
    {33,
     [](int a, int b) {
         return a <= 8 ? b <= a : b <= a + 1;
     }},
    {34,
     [](int a, int) {
         return a > 9;
     }},
    {35,
     [](int a, int b) {
         if (a <= 4)
             return b == a;
         if (a <= 7)
             return b <= a + 1;
         if (a <= 9)
             return b <= a + 2;
         return b <= a + 3;
     }},
};
} // namespace

const QRect FacilityWatcher::kWindowArea(QPoint(0, 0), QPoint(799, 677));
const QRect FacilityWatcher::kScanArea(QPoint(69, 52), QPoint(724, 560));

int FacilityWatcher::Building::kindNumber() const
{
    if (!kind.startsWith(QLatin1String("f_")))
        return -1;
    bool ok = false;
    const int number = kind.mid(2).toInt(&ok);
    return ok ? number : -1;
}

FacilityWatcher::FacilityWatcher(QObject *parent) : QObject(parent) {}

bool FacilityWatcher::describe(const QString &name, Building *building)
{
    QString base = name;
    if (base.endsWith(QLatin1String(".bmp"), Qt::CaseInsensitive))
        base.chop(4);
    const QStringList parts = base.split(QLatin1Char('_'));
    bool levelOk = false;
    bool variantOk = false;
    if (parts.size() < 4)
        return false;
    const int level = parts.at(2).toInt(&levelOk);
    const int variant = parts.at(3).toInt(&variantOk);
    if (!levelOk || !variantOk || parts.at(0).isEmpty() || parts.at(1).isEmpty())
        return false;
    building->name = name;
    building->kind = parts.at(0) + QLatin1Char('_') + parts.at(1);
    building->level = level;
    building->variant = variant;
    return true;
}

QVector<FacilityWatcher::Building> FacilityWatcher::parseHits(const QString &answer)
{
    QVector<Building> buildings;
    for (const QString &hit : answer.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QStringList fields = hit.split(QLatin1Char(','));
        bool xOk = false;
        bool yOk = false;
        Building building;
        if (fields.size() != 3 || !describe(fields.at(0), &building))
            continue;
        building.at = QPoint(fields.at(1).toInt(&xOk), fields.at(2).toInt(&yOk));
        if (xOk && yOk)
            buildings << building;
    }
    return buildings;
}

QVector<FacilityWatcher::Building> FacilityWatcher::mergeClose(const QVector<Building> &buildings,
                                                               double distance)
{
    QVector<Building> kept;
    for (const Building &building : buildings) {
        bool close = false;
        for (const Building &other : qAsConst(kept))
            close = close ||
                    pointDistance(building.at.x(), building.at.y(), other.at.x(), other.at.y()) < distance;
        if (!close)
            kept << building;
    }
    return kept;
}

QVector<FacilityWatcher::Building> FacilityWatcher::insideOutline(const QVector<Building> &buildings,
                                                                  const QPolygon &outline)
{
    QVector<Building> inside;
    for (const Building &building : buildings)
        if (pointInPolygon(building.at, outline.constData(), outline.size()))
            inside << building;
    return inside;
}

QVector<FacilityWatcher::Building> FacilityWatcher::scanTemplates(Qdmsoft *dm, const QString &templates,
                                                                  double mergeDistance,
                                                                  const QPolygon &outline) const
{
    const QString answer =
        dm->FindPicExS(kScanArea.left(), kScanArea.top(), kScanArea.right(), kScanArea.bottom(), templates,
                       QLatin1String(kNoColourTolerance), kSimilarity, 0);
    QVector<Building> found = mergeClose(parseHits(answer), mergeDistance);
    if (!outline.isEmpty())
        found = insideOutline(found, outline);
    return found;
}

int FacilityWatcher::targetLevel(const QVector<Building> &buildings)
{
    static const QRegularExpression mainKinds(QStringLiteral("^f_3\\d_"));
    int level = 0;
    for (const Building &building : buildings)
        if (mainKinds.match(building.name).hasMatch())
            level = qMax(level, building.level);
    debugLog(QStringLiteral("target tall level %1").arg(level));
    return level;
}

bool FacilityWatcher::isPlausible(int kind, int level, int targetLevel)
{
    if (targetLevel == 0)
        return true;
    for (const PlausibilityRule &rule : kRules)
        if (rule.kind == kind)
            return rule.fits(targetLevel, level);
    return false;
}

QVector<FacilityWatcher::Building> FacilityWatcher::plausibleOnly(const QVector<Building> &buildings,
                                                                  int targetLevel)
{
    QVector<Building> kept;
    for (const Building &building : buildings)
        if (isPlausible(building.kindNumber(), building.level, targetLevel))
            kept << building;
    return kept;
}

QMap<QString, int> FacilityWatcher::countByKind(const QVector<Building> &buildings)
{
    QMap<QString, int> counts;
    for (const Building &building : buildings)
        ++counts[building.kind];
    return counts;
}

QMap<QString, int> FacilityWatcher::countByKindAndLevel(const QVector<Building> &buildings)
{
    QMap<QString, int> counts;
    for (const Building &building : buildings)
        ++counts[QStringLiteral("%1_%2").arg(building.kind).arg(building.level)];
    return counts;
}

int FacilityWatcher::defenseValue(const QVector<Building> &buildings, const Properties &settings,
                                  bool byLevel)
{
    const QMap<QString, int> counts = byLevel ? countByKindAndLevel(buildings) : countByKind(buildings);
    int sum = 0;
    QStringList table;
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        // A key "kind_level" fills both placeholders of the by-level setting.
        const QString key = byLevel ? QString::fromLatin1(kLevelValueSetting)
                                          .arg(it.key().section(QLatin1Char('_'), 0, -2),
                                               it.key().section(QLatin1Char('_'), -1))
                                    : QString::fromLatin1(kKindValueSetting).arg(it.key());
        sum += it.value() * settings.intValue(key);
        table << QStringLiteral("%1=%2").arg(it.key()).arg(it.value());
    }
    debugLog(QStringLiteral("getBuildingDefenseValue  ") + table.join(QLatin1Char(' ')));
    return sum;
}

QString FacilityWatcher::captureScan(Qdmsoft *dm, const Properties &settings, const QVector<Building> &marks)
{
    if (!settings.boolValue(QLatin1String(kCaptureSetting)))
        return QString();
    const QString folder = Paths::programDir() + QStringLiteral("/Corvid/pic/bmp/");
    if (!QDir().mkpath(folder))
        return QString();
    const qint64 secs = Clock::instance().secsSinceEpoch();
    const QString path = folder + QString::number(secs) + QStringLiteral(".bmp");
    if (dm->Capture(kWindowArea.left(), kWindowArea.top(), kWindowArea.right(), kWindowArea.bottom(), path) !=
        1)
        return QString();
    if (marks.isEmpty())
        return path;
    QImage picture(path);
    if (picture.isNull())
        return path;
    picture = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.setPen(Qt::red);
    for (const Building &mark : marks) {
        painter.drawEllipse(mark.at, 4, 4);
        painter.drawText(mark.at + QPoint(6, -6), QStringLiteral("%1,%2").arg(mark.at.x()).arg(mark.at.y()));
    }
    painter.drawText(QPoint(8, 16),
                     Clock::instance().currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    painter.end();
    picture.save(folder + QString::number(secs) + QStringLiteral("_new.bmp"), "BMP");
    return path;
}
