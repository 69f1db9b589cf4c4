#include "world/game/citysetup.h"

#include "world/game/setupreader.h"

#include <QJsonArray>
#include <cmath>
#include <iterator>

namespace {
constexpr int kAreaWidth = 517;
constexpr int kAreaHeight = 642;
constexpr int kMaxTier = 10;
constexpr int kMaxTrainSeconds = 30 * 86400;
constexpr int kMaxCount = 99;
constexpr int kMaxGold = 100000000;
constexpr int kDonateTabs = 3;
constexpr int kBarLength = 253;

const char *const kKinds[] = {"castle",    "camp",    "wall",       "battleField", "hospital",
                              "foodField", "college", "wishPool",   "market",      "embassy",
                              "warehouse", "stables", "tankFactory"};
const char *const kPanels[] = {"upgrade",  "training",  "tent", "wall", "research", "workshop", "daily",
                               "activity", "turntable", "sign", "wish", "unload",   "league"};

CitySetup::Facility facility(const char *kind, QPoint screen, QPoint at, int variant = 1)
{
    CitySetup::Facility f;
    f.kind = QLatin1String(kind);
    f.screen = screen;
    f.at = at;
    f.variant = variant;
    return f;
}

CitySetup::Bubble bubble(const char *kind, QPoint screen, QPoint at)
{
    return CitySetup::Bubble{QLatin1String(kind), screen, at};
}

QVector<CitySetup::ResearchItem> defaultBranch()
{
    CitySetup::ResearchItem done;
    done.mark = QStringLiteral("full");
    CitySetup::ResearchItem locked;
    locked.mark = QStringLiteral("gray");
    locked.locked = true;
    return {done, CitySetup::ResearchItem(), locked, CitySetup::ResearchItem()};
}

// The checks of a city's keys, over those of every part of the world file.
class Reader : public SetupReader
{
public:
    using SetupReader::SetupReader;
    bool screenAndPlace(const QJsonObject &object, QPoint *screen, QPoint *at, const QString &where)
    {
        return pair(object, "screen", CitySetup::kColumns - 1, CitySetup::kRows - 1, screen, where) &&
               pair(object, "at", kAreaWidth - 1, kAreaHeight - 1, at, where);
    }
};

QStringList list(const char *const *items, int count)
{
    QStringList texts;
    for (int i = 0; i < count; ++i)
        texts << QLatin1String(items[i]);
    return texts;
}
} // namespace

QStringList CitySetup::keys()
{
    return {QStringLiteral("facilities"), QStringLiteral("builders"), QStringLiteral("bubbles"),
            QStringLiteral("panels"), QStringLiteral("hangs")};
}

QStringList CitySetup::facilityKinds()
{
    return list(kKinds, int(std::size(kKinds)));
}

QStringList CitySetup::panels()
{
    return list(kPanels, int(std::size(kPanels)));
}

CitySetup CitySetup::defaults()
{
    CitySetup city;
    city.facilities = {
        facility("castle", {0, 0}, {242, 191}),      facility("warehouse", {0, 0}, {412, 151}),
        facility("market", {0, 0}, {160, 220}),      facility("embassy", {0, 0}, {330, 300}),
        facility("college", {1, 0}, {200, 250}),     facility("tankFactory", {1, 0}, {150, 360}),
        facility("battleField", {1, 0}, {320, 330}), facility("camp", {2, 0}, {250, 160}),
        facility("foodField", {2, 0}, {300, 260}),   facility("hospital", {2, 0}, {200, 400}),
        facility("camp", {2, 1}, {320, 330}),        facility("foodField", {2, 1}, {120, 300}, 2),
        facility("wall", {1, 1}, {303, 228}),        facility("wishPool", {1, 1}, {150, 200}),
        facility("stables", {0, 1}, {200, 300}),
    };
    city.bubbles = {bubble("wood", {2, 0}, {420, 260}), bubble("food", {2, 1}, {420, 420}),
                    bubble("iron", {1, 1}, {400, 400}), bubble("silver", {1, 1}, {80, 420})};
    for (int i = 0; i < kBranches; ++i)
        city.branches << defaultBranch();
    city.dailyRewards = {true, false, true, false, false};
    city.donateRows = {{120, 200, 0}, {0, 90, 90}, {60, 0, 0}};
    return city;
}

bool CitySetup::placeOn(const Facility &facility, QPoint screen, QPoint *at)
{
    if (facility.screen == screen) {
        *at = facility.at;
        return true;
    }
    if (facility.screen.x() != screen.x() || facility.screen.y() == screen.y())
        return false;
    const int shifted = facility.at.y() + (facility.screen.y() == 0 ? -kRowStep : kRowStep);
    if (shifted < kTopReach || shifted > kBottomReach)
        return false;
    *at = QPoint(facility.at.x(), shifted);
    return true;
}

bool CitySetup::parse(const QJsonObject &account, CitySetup *city, QString *error)
{
    Reader read(error);
    CitySetup parsed = defaults();
    const QStringList states = {QStringLiteral("idle"), QStringLiteral("working"),
                                QStringLiteral("upgrading")};
    const QStringList upgrades = {QStringLiteral("ready"), QStringLiteral("conditions"),
                                  QStringLiteral("resources"), QStringLiteral("max")};
    const QStringList resources = {QStringLiteral("ready"), QStringLiteral("short"), QStringLiteral("empty")};

    if (account.contains(QLatin1String("facilities"))) {
        parsed.facilities.clear();
        if (!account.value(QLatin1String("facilities")).isArray())
            read.fail(QStringLiteral("city: \"facilities\" must be a list"));
        for (const QJsonValue &item : account.value(QLatin1String("facilities")).toArray()) {
            const QJsonObject object = item.toObject();
            const QString where = QStringLiteral("city: facility %1").arg(parsed.facilities.size());
            Facility f;
            read.keysOf(object,
                        {"kind", "screen", "at", "state", "variant", "upgrade", "tier", "trainSeconds",
                         "trainResources"},
                        where);
            read.choice(object, "kind", facilityKinds(), &f.kind, where);
            if (read.ok() && f.kind.isEmpty())
                read.fail(QStringLiteral("%1: \"kind\" is missing").arg(where));
            if (read.ok())
                read.screenAndPlace(object, &f.screen, &f.at, where);
            read.choice(object, "state", states, &f.state, where);
            read.whole(object, "variant", 1, 6, &f.variant, where);
            read.choice(object, "upgrade", upgrades, &f.upgrade, where);
            read.whole(object, "tier", 1, kMaxTier, &f.tier, where);
            read.whole(object, "trainSeconds", 0, kMaxTrainSeconds, &f.trainSeconds, where);
            read.choice(object, "trainResources", resources, &f.trainResources, where);
            parsed.facilities << f;
        }
    }
    if (read.ok() && account.contains(QLatin1String("builders"))) {
        const QJsonArray two = account.value(QLatin1String("builders")).toArray();
        if (two.size() != 2 || !two.at(0).isBool() || !two.at(1).isBool())
            read.fail(QStringLiteral("city: \"builders\" must be [busy, busy]"));
        for (int i = 0; read.ok() && i < 2; ++i)
            parsed.builders[i] = two.at(i).toBool();
    }
    if (read.ok() && account.contains(QLatin1String("bubbles"))) {
        parsed.bubbles.clear();
        const QStringList kinds = {QStringLiteral("wood"), QStringLiteral("food"), QStringLiteral("iron"),
                                   QStringLiteral("silver"), QStringLiteral("soldier")};
        for (const QJsonValue &item : account.value(QLatin1String("bubbles")).toArray()) {
            const QJsonObject object = item.toObject();
            const QString where = QStringLiteral("city: bubble %1").arg(parsed.bubbles.size());
            Bubble b;
            read.keysOf(object, {"kind", "screen", "at"}, where);
            read.choice(object, "kind", kinds, &b.kind, where);
            if (read.ok() && b.kind.isEmpty())
                read.fail(QStringLiteral("%1: \"kind\" is missing").arg(where));
            if (read.ok())
                read.screenAndPlace(object, &b.screen, &b.at, where);
            parsed.bubbles << b;
        }
    }
    QJsonObject panels;
    if (read.ok())
        read.object(account, "panels", &panels, QStringLiteral("city"));
    read.keysOf(panels,
                {"upgrade", "tent", "wall", "research", "workshop", "daily", "turntable", "wishes", "unload",
                 "league"},
                QStringLiteral("city: panels"));
    QJsonObject panel;
    const auto section = [&](const char *name, const QSet<QString> &known) {
        panel = QJsonObject();
        const QString where = QStringLiteral("city: panels: %1").arg(QLatin1String(name));
        return read.ok() && read.object(panels, name, &panel, QStringLiteral("city: panels")) &&
               read.keysOf(panel, known, where);
    };
    const auto where = [](const char *name) {
        return QStringLiteral("city: panels: %1").arg(QLatin1String(name));
    };
    if (section("upgrade", {"paidBuilderGold"}))
        read.whole(panel, "paidBuilderGold", 0, kMaxGold, &parsed.paidBuilderGold, where("upgrade"));
    if (section("tent", {"wounded", "resources", "rankFull"})) {
        read.flag(panel, "wounded", &parsed.wounded, where("tent"));
        read.flag(panel, "resources", &parsed.healResources, where("tent"));
        read.flag(panel, "rankFull", &parsed.rankFull, where("tent"));
    }
    if (section("wall", {"damaged", "fire"})) {
        read.flag(panel, "damaged", &parsed.wallDamaged, where("wall"));
        read.flag(panel, "fire", &parsed.fire, where("wall"));
    }
    if (section("research", {"branches"}) && panel.contains(QLatin1String("branches"))) {
        const QJsonArray branches = panel.value(QLatin1String("branches")).toArray();
        if (branches.size() != kBranches)
            read.fail(
                QStringLiteral("%1: \"branches\" must hold %2 lists").arg(where("research")).arg(kBranches));
        parsed.branches.clear();
        const QStringList marks = {QStringLiteral("green"), QStringLiteral("full"), QStringLiteral("gray")};
        for (int b = 0; read.ok() && b < branches.size(); ++b) {
            QVector<ResearchItem> items;
            for (const QJsonValue &value : branches.at(b).toArray()) {
                const QJsonObject object = value.toObject();
                const QString at =
                    QStringLiteral("%1: branch %2 item %3").arg(where("research")).arg(b).arg(items.size());
                ResearchItem item;
                read.keysOf(object, {"mark", "locked", "requirement"}, at);
                read.choice(object, "mark", marks, &item.mark, at);
                read.flag(object, "locked", &item.locked, at);
                read.flag(object, "requirement", &item.requirement, at);
                items << item;
            }
            parsed.branches << items;
        }
    }
    if (section("workshop", {"opened", "lit", "freeSlots", "green", "invalidDrops"})) {
        read.flag(panel, "opened", &parsed.workshopOpened, where("workshop"));
        read.whole(panel, "lit", 0, 6, &parsed.workshopLit, where("workshop"));
        read.whole(panel, "freeSlots", 0, kQueueSlots, &parsed.freeSlots, where("workshop"));
        read.flag(panel, "green", &parsed.green, where("workshop"));
        read.whole(panel, "invalidDrops", 0, kMaxCount, &parsed.invalidDrops, where("workshop"));
    }
    if (section("daily", {"rewards", "signIn"})) {
        if (panel.contains(QLatin1String("rewards"))) {
            const QJsonArray tabs = panel.value(QLatin1String("rewards")).toArray();
            parsed.dailyRewards.clear();
            for (const QJsonValue &tab : tabs)
                parsed.dailyRewards << tab.toBool();
            bool flags = tabs.size() == kTabs;
            for (const QJsonValue &tab : tabs)
                flags = flags && tab.isBool();
            if (!flags)
                read.fail(
                    QStringLiteral("%1: \"rewards\" must hold %2 flags").arg(where("daily")).arg(kTabs));
        }
        read.flag(panel, "signIn", &parsed.signIn, where("daily"));
    }
    if (section("turntable", {"free", "copper", "refresh", "giveUp"})) {
        read.whole(panel, "free", 0, 9, &parsed.freeSpins, where("turntable"));
        read.flag(panel, "copper", &parsed.copper, where("turntable"));
        read.flag(panel, "refresh", &parsed.refreshCards, where("turntable"));
        read.flag(panel, "giveUp", &parsed.giveUp, where("turntable"));
    }
    if (section("wishes", {"free"}))
        read.whole(panel, "free", 0, 9, &parsed.freeWishes, where("wishes"));
    if (section("unload", {"offered"}))
        read.flag(panel, "offered", &parsed.unloadOffered, where("unload"));
    if (section("league", {"treasures", "freeOpen", "helps", "donateRows", "donateLimit", "donateGold",
                           "donateShort", "noResources", "searchless"})) {
        const QString at = where("league");
        const QStringList buttons = {QString(), QStringLiteral("A"), QStringLiteral("B")};
        read.whole(panel, "treasures", 0, kMaxCount, &parsed.treasures, at);
        read.flag(panel, "freeOpen", &parsed.freeOpen, at);
        read.whole(panel, "helps", 0, kMaxCount, &parsed.leagueHelps, at);
        read.whole(panel, "donateLimit", 0, kMaxCount, &parsed.donateLimit, at);
        read.choice(panel, "donateGold", buttons, &parsed.donateGold, at);
        read.choice(panel, "donateShort", buttons, &parsed.donateShort, at);
        read.flag(panel, "noResources", &parsed.noResources, at);
        read.flag(panel, "searchless", &parsed.searchless, at);
        if (read.ok() && panel.contains(QLatin1String("donateRows"))) {
            const QJsonArray tabs = panel.value(QLatin1String("donateRows")).toArray();
            parsed.donateRows.clear();
            bool fits = tabs.size() == kDonateTabs;
            for (const QJsonValue &tab : tabs) {
                QVector<int> lengths;
                for (const QJsonValue &length : tab.toArray()) {
                    fits = fits && length.isDouble() && length.toDouble() >= 0 &&
                           length.toDouble() <= kBarLength &&
                           length.toDouble() == std::floor(length.toDouble());
                    lengths << length.toInt();
                }
                fits = fits && lengths.size() == kDonateTabs;
                parsed.donateRows << lengths;
            }
            if (!fits)
                read.fail(
                    QStringLiteral("%1: \"donateRows\" must hold three tabs of three lengths from 0 to %2")
                        .arg(at)
                        .arg(kBarLength));
        }
    }
    if (read.ok() && account.contains(QLatin1String("hangs"))) {
        for (const QJsonValue &hang : account.value(QLatin1String("hangs")).toArray()) {
            if (!CitySetup::panels().contains(hang.toString()))
                read.fail(QStringLiteral("city: \"hangs\": no panel \"%1\"").arg(hang.toString()));
            parsed.hangs << hang.toString();
        }
    }
    if (!read.ok())
        return false;
    *city = parsed;
    return true;
}
