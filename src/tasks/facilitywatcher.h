#pragma once

#include <QMap>
#include <QObject>
#include <QPoint>
#include <QPolygon>
#include <QRect>
#include <QString>
#include <QVector>

class Properties;
class Qdmsoft;

// A building scanner for an attack target of another base-building game, on a 799 x 677 window:
// it finds the target's buildings by template families, keeps those that are plausible for the
// target's main-building level, and values the target's defence from per-building settings.
// Nothing in the program creates one; it stands on its own.
//
// The template families are searched through the plug-in (Qdmsoft::FindPicExS). The game also
// has colour-run scans (index maps such as "68=>0"), which match no operation of the plug-in;
// they are not part of this class.
class FacilityWatcher : public QObject
{
    Q_OBJECT
public:
    // One found building: where it was found and what its template's base name says, split at
    // "_": kind (the first two parts), level (or fill percentage) and variant. "f_W_9_6_0_0.bmp"
    // is kind "f_W", level 9, variant 6; "T_ElixirCollector_50_9.bmp" kind
    // "T_ElixirCollector", fill 50, variant 9.
    struct Building
    {
        QString name;
        QPoint at;
        QString kind;
        int level = 0;
        int variant = 0;

        // The number after "f_" of the kind (30 for "f_30"); -1 when it has none.
        int kindNumber() const;
    };

    static const QRect kWindowArea;
    static const QRect kScanArea;
    static constexpr double kSimilarity = 0.9;

    explicit FacilityWatcher(QObject *parent = nullptr);

    // The buildings of a template family in the scan area: hits closer than mergeDistance
    // become one, and with an outline only those inside it stay.
    QVector<Building> scanTemplates(Qdmsoft *dm, const QString &templates, double mergeDistance,
                                    const QPolygon &outline = QPolygon()) const;

    // The plug-in's answer "name,x,y|name,x,y" as buildings; a hit whose name does not split
    // into kind, level and variant, or whose place is no pair of numbers, is left out.
    static QVector<Building> parseHits(const QString &answer);
    static bool describe(const QString &name, Building *building);
    // The first of each group of buildings closer to it than the distance.
    static QVector<Building> mergeClose(const QVector<Building> &buildings, double distance);
    static QVector<Building> insideOutline(const QVector<Building> &buildings, const QPolygon &outline);

    // The target's main-building level: the highest level among the buildings of kinds "f_30"
    // to "f_39"; 0 when none was found.
    static int targetLevel(const QVector<Building> &buildings);
    // Whether a building of kind k (30 to 35) at level b fits a main building of level a; with
    // a = 0 everything fits, and no other kind does.
    static bool isPlausible(int kind, int level, int targetLevel);
    static QVector<Building> plausibleOnly(const QVector<Building> &buildings, int targetLevel);

    // Buildings counted by kind ("f_W") and by kind and level ("f_W_9").
    static QMap<QString, int> countByKind(const QVector<Building> &buildings);
    static QMap<QString, int> countByKindAndLevel(const QVector<Building> &buildings);
    // The sum of count times the defence value set for the kind ("SearchFishDefenseValueDef_%1"),
    // or, by level, for the kind at the level ("SearchFishDefenseValueDef_%1_%2").
    static int defenseValue(const QVector<Building> &buildings, const Properties &settings, bool byLevel);

    // With "CaptureGameWhenBattle" on: captures the window into "<program folder>/Corvid/pic/bmp/"
    // named by the time in seconds, and with marks also a copy with each mark drawn
    // ("<seconds>_new.bmp"). The capture's path, empty when off or failed.
    static QString captureScan(Qdmsoft *dm, const Properties &settings, const QVector<Building> &marks = {});
};
