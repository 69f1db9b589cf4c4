#include "world/game/citygame.h"

#include "world/game/gameart.h"

#include <iterator>

namespace {
const QString kCity = QStringLiteral("city");
const QString kMenu = QStringLiteral("facilityMenu");

// How the game draws each kind of facility: its pictures by variant (none: a texture) and what
// its menu offers besides the upgrade.
struct KindLook
{
    const char *kind;
    QStringList pictures;
    const char *button; // the menu's second button, or nullptr
};

const KindLook &lookOf(const QString &kind)
{
    static const KindLook looks[] = {
        {"castle", {}, nullptr},
        {"camp", {"ab_camp.bmp"}, nullptr},
        {"wall", {}, "defense"},
        {"battleField", {"ab_battle_field.bmp"}, nullptr},
        {"hospital", {"ab_first_aid_tent.bmp"}, "heal"},
        {"foodField", {"ab_food_field.bmp", "ab_food_field2.bmp"}, nullptr},
        {"college", {"ab_college.bmp"}, "research"},
        {"wishPool",
         {"ab_wish_pool1.bmp", "ab_wish_pool2.bmp", "ab_wish_pool3.bmp", "ab_wish_pool4.bmp",
          "ab_wish_pool5.bmp", "ab_wish_pool6.bmp"},
         "wish"},
        {"market", {"ab_market.bmp"}, nullptr},
        {"embassy", {"ab_embassy.bmp"}, nullptr},
        {"warehouse", {}, nullptr},
        {"stables", {"ab_stables.bmp", "ab_stables2.bmp"}, "train"},
        {"tankFactory",
         {"ab_tank_factory.bmp", "ab_tank_factory2.bmp", "ab_tank_factory3.bmp", "ab_tank_factory4.bmp"},
         "train"},
    };
    for (const KindLook &look : looks)
        if (kind == QLatin1String(look.kind))
            return look;
    return looks[0];
}

// A texture stands in for a facility without a picture of its own; its size on the screen.
const QSize kTextureSize(48, 40);

const char *const kBubblePictures[][2] = {{"wood", "ab_collect_wind.bmp"},
                                          {"food", "ab_collect_food.bmp"},
                                          {"iron", "ab_collect_iron.bmp"},
                                          {"silver", "ab_collect_silver.bmp"},
                                          {"soldier", "ab_collect_soldier.bmp"}};

// The troop factories' level bars by tier, as the game draws them.
const int kTankTiers[] = {13, 22, 27, 41, 46, 67, 74, 90, 119, 124};
const int kStablesTiers[] = {13, 19, 27, 31, 41, 59, 64, 89, 93, 124};

// The workshop's wheel of twelve materials, clockwise from the top, and where a dragged material
// goes into the queue.
const QPoint kWheel[] = {{335, 111}, {406, 155}, {450, 234}, {445, 323}, {413, 407}, {330, 461},
                         {172, 461}, {100, 413}, {55, 330},  {56, 237},  {98, 152},  {176, 106}};
const QPoint kQueueDrop(293, 317);
constexpr int kPickReach = 15;
constexpr int kDropReach = 25;

// The research list's four places on a page (top-left of an item's mark); an item is tapped on
// its card, which reaches 60 pixels up and left of the mark.
const QPoint kResearchPlaces[] = {{200, 160}, {380, 160}, {200, 330}, {380, 330}};
constexpr int kCardReach = 60;
const QSize kMarkSize(28, 28);

// Daily reward tabs: the top-left of each tab's reward mark.
const QPoint kDailyTab(45, 132);
constexpr int kDailyTabPitch = 85;

// The donation rows: where each tab's first row starts, and the rows' pitch; a row is tapped
// on its bar.
const QPoint kDonateRowStart[] = {{147, 253}, {148, 326}, {148, 399}};
constexpr int kDonateRowPitch = 142;
const QSize kDonateBar(253, 19);
constexpr int kDonateRowReach = 10;
// A drag this far up scrolls the alliance window.
constexpr int kLeagueScroll = 30;

// How long the game's works take, in seconds.
constexpr qint64 kUpgradeSeconds = 600;
constexpr qint64 kHealSeconds = 900;
constexpr qint64 kResearchSeconds = 3600;
constexpr qint64 kSpinMs = 3000;
constexpr qint64 kGlowMs = 1500;
// A soldier bubble shows this far from the factory once its training is done.
const QPoint kSoldierBubbleOffset(40, -30);
// The help request of a working facility: its button's place from the facility's centre.
const QPoint kHelpOffset(-16, -56);
const QSize kHelpSize(32, 32);
// A horizontal drag of at least this much spins the turntable; a vertical one this long scrolls
// a list.
constexpr int kSwipe = 60;
constexpr int kScroll = 100;

const QSet<QString> &verbs()
{
    static const QSet<QString> set = {
        "panel",         "switchPanel", "cityTap",       "menuTap",     "startUpgrade",
        "useGoldWorker", "train",       "heal",          "repairWall",  "douse",
        "branch",        "researchTap", "startResearch", "workshopLit", "gradeSwitch",
        "dailyTab",      "getReward",   "refreshCards",  "giveUpTurn",  "signIn",
        "wish",          "unload",      "castleUpgrade", "leagueHung",  "leagueSearchless",
        "freeOpen",      "treasureTab", "openTreasure",  "donateTabs",  "donateTab",
        "donateRow",     "donate",      "helpAll"};
    return set;
}

// Which hang switch keeps a panel from opening.
QString hangOf(const QString &panel)
{
    static const QHash<QString, QString> hangs = {{"upgradePanel", "upgrade"},
                                                  {"trainingPanel", "training"},
                                                  {"tentPanel", "tent"},
                                                  {"wallPanel", "wall"},
                                                  {"researchBranches", "research"},
                                                  {"workshopPanel", "workshop"},
                                                  {"dailyList", "daily"},
                                                  {"activityPanel", "activity"},
                                                  {"turntable", "turntable"},
                                                  {"signPanel", "sign"},
                                                  {"wishPanel", "wish"},
                                                  {"unloadPrompt", "unload"}};
    return hangs.value(panel);
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QString();
}

QString pictureOf(const CitySetup::Facility &facility)
{
    const QStringList &pictures = lookOf(facility.kind).pictures;
    return pictures.isEmpty() ? QString() : pictures.value(qBound(1, facility.variant, pictures.size()) - 1);
}

QSize sizeOf(const CitySetup::Facility &facility)
{
    const QString picture = pictureOf(facility);
    return picture.isEmpty() ? kTextureSize : GameArt::templateImage(picture).size();
}

// A picture placed so that the centre of its match, halfway between its first and last pixel
// and rounded down, is the point.
QRect areaAround(QPoint centre, QSize size)
{
    return QRect(centre - QPoint((size.width() - 1) / 2, (size.height() - 1) / 2), size);
}

QString bubblePicture(const QString &kind)
{
    for (const auto &entry : kBubblePictures)
        if (kind == QLatin1String(entry[0]))
            return QLatin1String(entry[1]);
    return QString();
}

bool isWorking(const CitySetup::Facility &facility)
{
    return facility.state != QLatin1String("idle");
}
} // namespace

bool CityGame::handles(const QString &verb)
{
    return verbs().contains(verb);
}

int CityGame::tierWidth(const QString &kind, int tier)
{
    const int *tiers = kind == QLatin1String("stables") ? kStablesTiers : kTankTiers;
    return tiers[qBound(1, tier, int(std::size(kTankTiers))) - 1];
}

QString CityGame::durationText(int seconds)
{
    const int days = seconds / 86400;
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg(seconds / 3600 % 24, 2, 10, QLatin1Char('0'))
                              .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(seconds % 60, 2, 10, QLatin1Char('0'));
    return days > 0 ? QStringLiteral("%1d").arg(days) + clock : clock;
}

QPoint CityGame::materialPlace(int index)
{
    return kWheel[qBound(0, index, materialCount() - 1)];
}

int CityGame::materialCount()
{
    return int(std::size(kWheel));
}

CitySetup::Facility *CityGame::facility(Context &context, int index) const
{
    if (!context.city || index < 0 || index >= context.city->facilities.size())
        return nullptr;
    return &context.city->facilities[index];
}

QVector<GameValues::Item> CityGame::researchItems(const CitySetup &city) const
{
    QVector<GameValues::Item> items;
    const QVector<CitySetup::ResearchItem> branch = city.branches.value(m_branch);
    const int perPage = int(std::size(kResearchPlaces));
    for (int slot = 0; slot < perPage; ++slot) {
        const int index = m_page * perPage + slot;
        if (index >= branch.size())
            break;
        const CitySetup::ResearchItem &item = branch.at(index);
        items << GameValues::Item{{"template", QStringLiteral("ab_%1_xie.bmp").arg(item.mark)},
                                  {"corner", GameValues::pointText(kResearchPlaces[slot])},
                                  {"locked", flagText(item.locked)}};
    }
    return items;
}

void CityGame::addValues(GameValues &values, const CitySetup *city, const QString &base,
                         const QStringList &overlays, QPoint view, qint64 nowMs) const
{
    if (!city)
        return;
    const QString top = overlays.isEmpty() ? base : overlays.last();
    const bool onCity = base == kCity;
    QSet<QString> &flags = values.flags;
    const auto flag = [&flags](const char *name, bool on) {
        if (on)
            flags << QLatin1String(name);
    };
    if (onCity)
        flags << QStringLiteral("view%1%2").arg(view.x()).arg(view.y());
    const bool view00 = onCity && view == QPoint(0, 0);
    const bool view20 = onCity && view == QPoint(2, 0);
    QVector<GameValues::Item> facilities;
    for (const CitySetup::Facility &f : city->facilities) {
        QPoint at;
        if (!onCity || !CitySetup::placeOn(f, view, &at))
            continue;
        const QString picture = pictureOf(f);
        const bool working = f.state == QLatin1String("working");
        facilities << GameValues::Item{
            {"template", picture},
            {"pictured", flagText(!picture.isEmpty())},
            {"textured", flagText(picture.isEmpty())},
            {"seed", f.kind},
            {"centre", GameValues::pointText(at)},
            {"corner", GameValues::pointText(areaAround(at, sizeOf(f)).topLeft())},
            {"tankWorking", flagText(working && f.kind == QLatin1String("tankFactory"))},
            {"stablesWorking", flagText(working && f.kind == QLatin1String("stables"))},
            {"tentWorking", flagText(working && f.kind == QLatin1String("hospital"))},
            {"researching", flagText(working && f.kind == QLatin1String("college"))},
            {"helpWanted", flagText(f.helpWanted)}};
    }
    values.lists.insert(QStringLiteral("facilities"), facilities);
    QVector<GameValues::Item> bubbles;
    for (const CitySetup::Bubble &b : city->bubbles) {
        if (!onCity || b.screen != view)
            continue;
        const QString picture = bubblePicture(b.kind);
        bubbles << GameValues::Item{
            {"template", picture},
            {"corner",
             GameValues::pointText(areaAround(b.at, GameArt::templateImage(picture).size()).topLeft())}};
    }
    values.lists.insert(QStringLiteral("bubbles"), bubbles);

    flag("fireShown", view00 && city->fire);
    flag("dailyShown", view00 && city->dailyRewards.contains(true));
    flag("signShown", onCity && view == QPoint(1, 0) && city->signIn);
    flag("unloadShown", view20 && city->unloadOffered);
    flag("workshopOpened", view20 && city->workshopOpened);
    flag("workshopUnopened", view20 && !city->workshopOpened);
    flag("workshopWorking", view20 && city->workshopOpened && !city->queue.isEmpty());
    values.texts.insert(QStringLiteral("workshopLit"),
                        QString::number(city->workshopOpened ? city->workshopLit * 4 : 0));
    flag("builder1Busy", city->builders[0]);
    flag("builder2Busy", city->builders[1]);
    flag("helpBadge", city->leagueHelps > 0);
    flag("leagueHung", onCity && city->hangs.contains(QStringLiteral("league")));
    flag("leagueSearchless", city->searchless);

    // The alliance window and its panels.
    if (!overlays.contains(QStringLiteral("leagueWindow")))
        m_leagueScrolled = false;
    flag("leagueScrolled", m_leagueScrolled);
    flag("leagueHelpBadge", m_leagueScrolled && city->leagueHelps > 0);
    flag("freeOpenShown", m_treasureTab == 0 && city->freeOpen);
    flag("treasureBadge", m_treasureTab == 0 && city->treasures > 0);
    flag("treasureReady", m_treasureTab == 1 && city->treasures > 0);
    flag("donateTabsOpen", m_donateTabsOpen);
    values.lists.insert(QStringLiteral("donateRows"), donateRows(*city));
    flag("donateCold", city->donations >= city->donateLimit);
    flag("donateNoResources", city->noResources);
    flag("donateGoldA", city->donateGold == QLatin1String("A"));
    flag("donateGoldB", city->donateGold == QLatin1String("B"));
    flag("donateShortA", city->donateShort == QLatin1String("A"));
    flag("donateShortB", city->donateShort == QLatin1String("B"));

    // The open menu or panel.
    const CitySetup::Facility *selected = m_menuFacility >= 0 && m_menuFacility < city->facilities.size()
                                              ? &city->facilities.at(m_menuFacility)
                                              : nullptr;
    if (top == kMenu && selected) {
        QPoint at;
        CitySetup::placeOn(*selected, view, &at);
        const char *button = lookOf(selected->kind).button;
        const auto offers = [&](const char *name) {
            if (!button || qstrcmp(button, name) != 0 || isWorking(*selected))
                return QString();
            if (qstrcmp(name, "heal") == 0 && !city->wounded)
                return QString();
            return QStringLiteral("1");
        };
        values.lists.insert(
            QStringLiteral("menu"),
            {GameValues::Item{
                {"centre", GameValues::pointText(at)},
                {"upgrade", flagText(!isWorking(*selected) && selected->upgrade != QLatin1String("max") &&
                                     selected->kind != QLatin1String("stables") &&
                                     selected->kind != QLatin1String("tankFactory"))},
                {"train", offers("train")},
                {"heal", offers("heal")},
                {"wish", offers("wish")},
                {"research", offers("research")},
                {"defense", button && qstrcmp(button, "defense") == 0 ? QStringLiteral("1") : QString()}}});
    }
    if (selected) {
        flag("upgradeReady", selected->upgrade != QLatin1String("conditions"));
        flag("upgradeShort", selected->upgrade == QLatin1String("resources"));
        values.texts.insert(QStringLiteral("tierWidth"),
                            QString::number(tierWidth(selected->kind, selected->tier)));
        values.texts.insert(QStringLiteral("duration"), durationText(selected->trainSeconds));
        flag("trainReady", selected->trainResources != QLatin1String("empty"));
        flag("trainShort", selected->trainResources == QLatin1String("short"));
    }
    flag("healReady", city->healResources);
    flag("wallIntact", !city->wallDamaged);
    flag("fire", city->fire);
    values.lists.insert(QStringLiteral("researchItems"), researchItems(*city));
    const QVector<CitySetup::ResearchItem> branch = city->branches.value(m_branch);
    flag("requirementMissing", m_item >= 0 && m_item < branch.size() && branch.at(m_item).requirement);
    const int taken = CitySetup::kQueueSlots - city->freeSlots;
    for (int slot = 0; slot < CitySetup::kQueueSlots; ++slot)
        if (slot >= taken)
            flags << QStringLiteral("slot%1Free").arg(slot);
    flag("green", city->green);
    QVector<GameValues::Item> tabs;
    for (int tab = 0; tab < city->dailyRewards.size(); ++tab)
        tabs << GameValues::Item{
            {"corner", GameValues::pointText(kDailyTab + QPoint(kDailyTabPitch * tab, 0))},
            {"reward", flagText(city->dailyRewards.at(tab))}};
    values.lists.insert(QStringLiteral("dailyTabs"), tabs);
    flag("rewardReady", m_dailyTab >= 0 && city->dailyRewards.value(m_dailyTab));
    flag("spinning", nowMs < m_spinEndsMs);
    flag("freeSpin", city->freeSpins > 0);
    flag("copperShort", city->freeSpins == 0 && !city->copper);
    flag("refreshShown", city->refreshCards);
    flag("giveUpShown", !city->refreshCards && city->giveUp);
    flag("freeWish", city->freeWishes > 0);
    values.texts.insert(QStringLiteral("freeWishes"), QString::number(city->freeWishes));
    for (int i = 0; i < 4; ++i)
        if (nowMs < m_glowEndsMs[i])
            flags << QStringLiteral("glow%1").arg(i + 1);
}

QVector<GameValues::Item> CityGame::donateRows(const CitySetup &city) const
{
    QVector<GameValues::Item> rows;
    const QVector<int> lengths = city.donateRows.value(m_donateTab);
    for (int row = 0; row < lengths.size(); ++row) {
        const QPoint corner = kDonateRowStart[qBound(0, m_donateTab, 2)] + QPoint(0, kDonateRowPitch * row);
        if (corner.y() + kDonateBar.height() > m_layout.size().height())
            break;
        rows << GameValues::Item{{"corner", GameValues::pointText(corner)},
                                 {"length", QString::number(lengths.at(row))}};
    }
    return rows;
}

void CityGame::openPanel(const QString &panel, bool replaceTop, Context &context)
{
    if (replaceTop && !context.overlays->isEmpty())
        context.overlays->removeLast();
    context.changed = true;
    if (context.city->hangs.contains(hangOf(panel)))
        return; // the panel never comes up
    if (panel == QLatin1String("dailyList"))
        m_dailyTab = -1;
    if (panel == QLatin1String("treasurePanel"))
        m_treasureTab = 0;
    if (panel == QLatin1String("leagueResearch")) {
        m_donateTab = 0;
        m_donateTabsOpen = false;
    }
    *context.overlays << panel;
}

void CityGame::hit(const GameLayout::Hit &hit, QPoint at, Context &context)
{
    if (!context.city)
        return;
    CitySetup &city = *context.city;
    const QString &verb = hit.action;
    const qint64 now = context.nowMs;
    CitySetup::Facility *selected = facility(context, m_menuFacility);
    context.changed = true;
    if (verb == QLatin1String("panel") || verb == QLatin1String("switchPanel")) {
        openPanel(hit.target, verb == QLatin1String("switchPanel"), context);
    } else if (verb == QLatin1String("cityTap")) {
        tapCity(at, context);
    } else if (verb == QLatin1String("menuTap")) {
        tapMenu(at, context);
    } else if (verb == QLatin1String("castleUpgrade")) {
        // The castle's menu is the status menu of the castle, with an upgrade button of its own.
        for (int i = 0; i < city.facilities.size(); ++i) {
            QPoint centre;
            if (city.facilities.at(i).kind == QLatin1String("castle") &&
                CitySetup::placeOn(city.facilities.at(i), context.view, &centre) &&
                city.facilities.at(i).upgrade != QLatin1String("max")) {
                m_menuFacility = i;
                openPanel(QStringLiteral("upgradePanel"), true, context);
                return;
            }
        }
    } else if (verb == QLatin1String("startUpgrade")) {
        if (!selected || selected->upgrade != QLatin1String("ready") || isWorking(*selected))
            return;
        if (!city.builders[0])
            startUpgrade(context, 0);
        else if (!city.builders[1])
            *context.overlays << QStringLiteral("goldWorkerPrompt");
    } else if (verb == QLatin1String("useGoldWorker")) {
        if (!selected || city.builders[1])
            return;
        if (context.gold && *context.gold >= city.paidBuilderGold) {
            *context.gold -= city.paidBuilderGold;
            startUpgrade(context, 1);
        } else {
            openPanel(QStringLiteral("getGoldPrompt"), true, context);
        }
    } else if (verb == QLatin1String("train")) {
        if (!selected || selected->trainResources != QLatin1String("ready") || isWorking(*selected))
            return;
        selected->state = QStringLiteral("working");
        selected->endsMs = now + qint64(selected->trainSeconds) * 1000;
        context.overlays->clear();
    } else if (verb == QLatin1String("heal")) {
        if (!selected || !city.healResources || !city.wounded)
            return;
        if (city.rankFull) {
            *context.overlays << QStringLiteral("rankFullPrompt");
            return;
        }
        selected->state = QStringLiteral("working");
        selected->endsMs = now + kHealSeconds * 1000;
        selected->helpWanted = true;
        context.overlays->clear();
    } else if (verb == QLatin1String("repairWall")) {
        city.wallDamaged = false;
    } else if (verb == QLatin1String("douse")) {
        city.fire = false;
    } else if (verb == QLatin1String("branch")) {
        m_branch = hit.target.toInt();
        m_page = 0;
        *context.overlays << QStringLiteral("researchList");
    } else if (verb == QLatin1String("researchTap")) {
        tapResearch(at, context);
    } else if (verb == QLatin1String("startResearch")) {
        const QVector<CitySetup::ResearchItem> branch = city.branches.value(m_branch);
        if (!selected || m_item < 0 || m_item >= branch.size() || branch.at(m_item).requirement ||
            isWorking(*selected))
            return;
        selected->state = QStringLiteral("working");
        selected->endsMs = now + kResearchSeconds * 1000;
        selected->helpWanted = true;
    } else if (verb == QLatin1String("workshopLit")) {
        city.workshopLit = qMax(0, city.workshopLit - 1);
    } else if (verb == QLatin1String("gradeSwitch")) {
        city.green = !city.green;
    } else if (verb == QLatin1String("dailyTab")) {
        m_dailyTab = hit.target.toInt();
    } else if (verb == QLatin1String("getReward")) {
        if (m_dailyTab >= 0 && m_dailyTab < city.dailyRewards.size())
            city.dailyRewards[m_dailyTab] = false;
    } else if (verb == QLatin1String("refreshCards")) {
        city.refreshCards = false;
    } else if (verb == QLatin1String("giveUpTurn")) {
        city.giveUp = false;
    } else if (verb == QLatin1String("signIn")) {
        city.signIn = false;
    } else if (verb == QLatin1String("wish")) {
        const int kind = hit.target.toInt();
        if (city.freeWishes > 0 && kind >= 1 && kind <= 4) {
            --city.freeWishes;
            m_glowEndsMs[kind - 1] = now + kGlowMs;
        }
    } else if (verb == QLatin1String("leagueHung")) {
        context.changed = false; // the alliance window never comes up
    } else if (verb == QLatin1String("leagueSearchless")) {
        *context.overlays << QStringLiteral("leagueJoin");
    } else if (verb == QLatin1String("freeOpen")) {
        city.freeOpen = false;
    } else if (verb == QLatin1String("treasureTab")) {
        m_treasureTab = 1;
    } else if (verb == QLatin1String("openTreasure")) {
        city.treasures = qMax(0, city.treasures - 1);
    } else if (verb == QLatin1String("donateTabs")) {
        m_donateTabsOpen = !m_donateTabsOpen;
    } else if (verb == QLatin1String("donateTab")) {
        m_donateTab = hit.target.toInt();
        m_donateTabsOpen = false;
    } else if (verb == QLatin1String("donateRow")) {
        const QVector<GameValues::Item> rows = donateRows(city);
        for (const GameValues::Item &row : rows) {
            const QPoint corner = GameValues::pointOf(row.value("corner"));
            const QRect bar(corner - QPoint(kDonateRowReach, kDonateRowReach),
                            kDonateBar + QSize(kDonateRowReach, kDonateRowReach));
            if (row.value("length").toInt() > 0 && bar.contains(at)) {
                *context.overlays << QStringLiteral("donateDialog");
                return;
            }
        }
        context.changed = false;
    } else if (verb == QLatin1String("donate")) {
        const bool gold = city.donateGold == hit.target;
        if (city.donations >= city.donateLimit || city.noResources || city.donateShort == hit.target ||
            (gold && (!context.gold || *context.gold < CitySetup::kDonateGold)))
            return;
        if (gold)
            *context.gold -= CitySetup::kDonateGold;
        ++city.donations;
    } else if (verb == QLatin1String("helpAll")) {
        city.leagueHelps = 0;
    } else if (verb == QLatin1String("unload")) {
        city.unloadOffered = false;
        context.overlays->clear();
    }
}

void CityGame::startUpgrade(Context &context, int builder)
{
    CitySetup::Facility *selected = facility(context, m_menuFacility);
    context.city->builders[builder] = true;
    selected->builder = builder;
    selected->state = QStringLiteral("upgrading");
    selected->endsMs = context.nowMs + kUpgradeSeconds * 1000;
    selected->helpWanted = true;
    context.overlays->clear();
}

void CityGame::tapCity(QPoint at, Context &context)
{
    CitySetup &city = *context.city;
    // A help request answers before the facility under it.
    for (CitySetup::Facility &f : city.facilities) {
        QPoint centre;
        if (f.helpWanted && CitySetup::placeOn(f, context.view, &centre) &&
            QRect(centre + kHelpOffset, kHelpSize).contains(at)) {
            f.helpWanted = false;
            return;
        }
    }
    for (int i = 0; i < city.bubbles.size(); ++i) {
        const CitySetup::Bubble &b = city.bubbles.at(i);
        if (b.screen == context.view &&
            areaAround(b.at, GameArt::templateImage(bubblePicture(b.kind)).size()).contains(at)) {
            city.bubbles.removeAt(i);
            return;
        }
    }
    for (int i = city.facilities.size() - 1; i >= 0; --i) {
        QPoint centre;
        const CitySetup::Facility &f = city.facilities.at(i);
        if (CitySetup::placeOn(f, context.view, &centre) && areaAround(centre, sizeOf(f)).contains(at)) {
            m_menuFacility = i;
            *context.overlays << kMenu;
            return;
        }
    }
    context.changed = false;
}

void CityGame::tapMenu(QPoint at, Context &context)
{
    // A button of the menu does its work; a tap anywhere else closes the menu.
    const GameLayout::Screen *menu = m_layout.screen(kMenu);
    CitySetup::Facility *selected = facility(context, m_menuFacility);
    GameValues values;
    addValues(values, context.city, kCity, *context.overlays, context.view, context.nowMs);
    const GameValues::Item item = values.lists.value(QStringLiteral("menu")).value(0);
    context.overlays->removeLast();
    if (!menu || !selected || item.isEmpty())
        return;
    const QPoint centre = GameValues::pointOf(item.value("centre"));
    QString pressed;
    for (const GameLayout::Element &element : menu->elements) {
        const QString name = element.name.section(QLatin1Char('.'), 1);
        if (element.each != QLatin1String("menu") || item.value(name).isEmpty())
            continue;
        if (QRect(centre + element.at, GameArt::templateImage(element.source).size()).contains(at))
            pressed = name;
    }
    static const QHash<QString, QString> panels = {
        {"upgrade", "upgradePanel"}, {"train", "trainingPanel"},       {"heal", "tentPanel"},
        {"wish", "wishPanel"},       {"research", "researchBranches"}, {"defense", "wallPanel"}};
    if (!pressed.isEmpty())
        openPanel(panels.value(pressed), false, context);
}

void CityGame::tapResearch(QPoint at, Context &context)
{
    const QVector<GameValues::Item> items = researchItems(*context.city);
    for (int slot = 0; slot < items.size(); ++slot) {
        const QPoint corner = kResearchPlaces[slot];
        const QRect card(corner - QPoint(kCardReach, kCardReach), kMarkSize + QSize(kCardReach, kCardReach));
        if (card.contains(at)) {
            m_item = m_page * int(std::size(kResearchPlaces)) + slot;
            context.overlays->removeLast();
            *context.overlays << QStringLiteral("researchItem");
            return;
        }
    }
    context.changed = false;
}

bool CityGame::drag(QPoint from, QPoint to, Context &context)
{
    const QString top = context.overlays->isEmpty() ? QString() : context.overlays->last();
    if (!context.city)
        return false;
    CitySetup &city = *context.city;
    const QPoint move = to - from;
    if (top == kMenu) {
        // Dragging the city closes a facility's menu, and the city moves as without it.
        context.overlays->removeLast();
        context.changed = true;
        return false;
    }
    if (top == QLatin1String("workshopPanel")) {
        context.changed = true;
        if ((to - kQueueDrop).manhattanLength() > kDropReach)
            return true;
        for (int i = 0; i < materialCount(); ++i) {
            if ((from - kWheel[i]).manhattanLength() > kPickReach)
                continue;
            if (city.invalidDrops > 0) {
                --city.invalidDrops;
                *context.overlays << QStringLiteral("invalidDropPrompt");
            } else if (city.freeSlots > 0) {
                --city.freeSlots;
                city.queue << i;
            }
            return true;
        }
        return true;
    }
    if (top == QLatin1String("turntable")) {
        context.changed = true;
        if (move.x() >= kSwipe && context.nowMs >= m_spinEndsMs && city.freeSpins > 0) {
            --city.freeSpins;
            m_spinEndsMs = context.nowMs + kSpinMs;
        }
        return true;
    }
    if (top == QLatin1String("leagueWindow")) {
        if (move.y() <= -kLeagueScroll) {
            m_leagueScrolled = true;
            context.changed = true;
        }
        return true;
    }
    if (top == QLatin1String("researchList")) {
        context.changed = true;
        const int pages = (city.branches.value(m_branch).size() + int(std::size(kResearchPlaces)) - 1) /
                          int(std::size(kResearchPlaces));
        if (move.y() <= -kScroll && m_page + 1 < pages)
            ++m_page;
        return true;
    }
    return false;
}

bool CityGame::advance(CitySetup *city, qint64 nowMs)
{
    if (!city)
        return false;
    bool changed = false;
    for (CitySetup::Facility &f : city->facilities) {
        if (!isWorking(f) || f.endsMs == 0 || nowMs < f.endsMs)
            continue;
        changed = true;
        if (f.state == QLatin1String("upgrading")) {
            if (f.builder >= 0 && f.builder < 2)
                city->builders[f.builder] = false;
            f.builder = -1;
        } else if (f.kind == QLatin1String("stables") || f.kind == QLatin1String("tankFactory")) {
            city->bubbles << CitySetup::Bubble{QStringLiteral("soldier"), f.screen,
                                               f.at + kSoldierBubbleOffset};
        } else if (f.kind == QLatin1String("hospital")) {
            city->wounded = false;
        }
        f.state = QStringLiteral("idle");
        f.endsMs = 0;
        f.helpWanted = false;
    }
    for (const qint64 ends :
         {m_spinEndsMs, m_glowEndsMs[0], m_glowEndsMs[1], m_glowEndsMs[2], m_glowEndsMs[3]})
        changed = changed || (ends != 0 && nowMs >= ends);
    if (nowMs >= m_spinEndsMs)
        m_spinEndsMs = 0;
    for (qint64 &ends : m_glowEndsMs)
        if (nowMs >= ends)
            ends = 0;
    return changed;
}
