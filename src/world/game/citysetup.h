#pragma once

#include <QJsonObject>
#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

// What an account's city holds for its daily chores: its facilities on the six city screens,
// the builders, the resource and troop bubbles waiting to be tapped, and the state of each panel
// its chores open. Read from the account object of a world file (GameSetup):
//   "facilities" [{"kind", "screen": [column, row], "at": [x, y] (the picture's centre on that
//                  screen), "state": "idle" | "working" | "upgrading", "variant" (which of the
//                  kind's pictures, from 1), "upgrade": "ready" | "conditions" | "resources" |
//                  "max" (what its upgrade panel offers), "tier" (1 to 10, troop factories),
//                  "trainSeconds", "trainResources": "ready" | "short" | "empty"}]
//                 kinds: castle, camp, wall, battleField, hospital, foodField, college, wishPool,
//                 market, embassy, warehouse, stables, tankFactory
//   "builders"   [busy, busy]: the free builder and the paid one
//   "bubbles"    [{"kind": "wood" | "food" | "iron" | "silver" | "soldier", "screen", "at"}]
//   "panels"     {"upgrade": {"paidBuilderGold"},
//                 "tent": {"wounded", "resources", "rankFull"},
//                 "wall": {"damaged", "fire"},
//                 "research": {"branches": [[{"mark": "green" | "full" | "gray", "locked",
//                              "requirement"}...] five lists]},
//                 "workshop": {"opened", "lit", "freeSlots", "green", "invalidDrops"},
//                 "daily": {"rewards": [five tabs, true where a reward waits], "signIn"},
//                 "turntable": {"free", "copper", "refresh", "giveUp"},
//                 "wishes": {"free"}, "unload": {"offered"},
//                 "league": {"treasures" (waiting on the treasure list), "freeOpen", "helps" (the
//                            members' requests), "donateRows": [three tabs of three bar lengths,
//                            0 for no bar], "donateLimit" (donations until the cool-down),
//                            "donateGold": "A" | "B" | "" (the button that costs gold),
//                            "donateShort": "A" | "B" | "" (the button short of resources),
//                            "noResources", "searchless" (no alliance, and its join screen
//                            offers no search)}}
//   "hangs"      panels that never open: "upgrade", "training", "tent", "wall", "research",
//                "workshop", "daily", "activity", "turntable", "sign", "wish", "unload",
//                "league" (the alliance window)
// A facility on row 0 whose centre lies within the other row's reach shows on row 1 as well,
// kRowStep higher, and one of row 1 shows on row 0 kRowStep lower: the rows of the city overlap.
// Without these keys an account holds the default city: every facility, free builders, a bubble
// of each resource and every panel ready for its chore.
struct CitySetup
{
    static constexpr int kColumns = 3;
    static constexpr int kRows = 2;
    static constexpr int kRowStep = 215;
    // Where a facility's centre may stand for the other row to show it.
    static constexpr int kTopReach = 60;
    static constexpr int kBottomReach = 580;
    static constexpr int kTabs = 5;
    static constexpr int kBranches = 5;
    static constexpr int kQueueSlots = 6;

    struct Facility
    {
        QString kind;
        QPoint screen;
        QPoint at;
        QString state = QStringLiteral("idle");
        int variant = 1;
        QString upgrade = QStringLiteral("ready");
        int tier = 1;
        int trainSeconds = 3600;
        QString trainResources = QStringLiteral("ready");
        // While the game runs: when its work ends (ms since the epoch) and whether it asks the
        // league for help.
        qint64 endsMs = 0;
        bool helpWanted = false;
        int builder = -1; // the builder an upgrade took
    };
    struct Bubble
    {
        QString kind;
        QPoint screen;
        QPoint at;
    };
    struct ResearchItem
    {
        QString mark = QStringLiteral("green");
        bool locked = false;
        bool requirement = false;
    };

    QVector<Facility> facilities;
    bool builders[2] = {false, false};
    QVector<Bubble> bubbles;
    int paidBuilderGold = 250;
    bool wounded = true;
    bool healResources = true;
    bool rankFull = false;
    bool wallDamaged = true;
    bool fire = false;
    QVector<QVector<ResearchItem>> branches;
    bool workshopOpened = true;
    int workshopLit = 3;
    int freeSlots = kQueueSlots;
    bool green = false;
    int invalidDrops = 0;
    QVector<int> queue; // materials taken into the workshop's queue, by wheel place
    QVector<bool> dailyRewards;
    bool signIn = true;
    int freeSpins = 3;
    bool copper = false;
    bool refreshCards = false;
    bool giveUp = false;
    int freeWishes = 3;
    bool unloadOffered = true;
    int treasures = 3;
    bool freeOpen = true;
    int leagueHelps = 2;
    QVector<QVector<int>> donateRows;
    int donateLimit = 5;
    QString donateGold;
    QString donateShort;
    bool noResources = false;
    bool searchless = false;
    int donations = 0; // made so far
    QSet<QString> hangs;

    // What a donation costs in gold on the button that costs gold.
    static constexpr int kDonateGold = 20;

    static CitySetup defaults();
    // Reads the city keys of an account object over the defaults; false with the reason on a
    // bad value. Keys other than the city's are left to the caller.
    static bool parse(const QJsonObject &account, CitySetup *city, QString *error);
    static QStringList keys();
    static QStringList facilityKinds();
    static QStringList panels();

    // Where a facility shows on a screen: its own place, the other row's place, or none.
    static bool placeOn(const Facility &facility, QPoint screen, QPoint *at);
};
