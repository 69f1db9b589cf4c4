// Facility positions (located while the walk passes the screens, kept in the account's position
// keys) and the upgrade task that works through them.
#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"
#include "runtime/gameboxcontent.h"
#include "tasks/facilityposition.h"
#include "tasks/normalmode.h"
#include "tasks/tasksettings.h"

#include <QDebug>

namespace {
// The upgradeable facilities in the order of their index: the name behind "FacilityOrds" of the
// position key and behind "AutoUpgradeFacility" of the switch.
const char *const kUpgradeFacilities[] = {"Castle",   "Camp",      "Wall",     "BattleField",
                                          "Hospital", "FoodField", "College",  "WishPool",
                                          "Market",   "Embassy",   "Warehouse"};

const char kWishPoolKey[] = "FacilityOrdsWishPool";
const char kEmbassyKey[] = "FacilityOrdsEmbassy";
const char kBattleFieldKey[] = "FacilityOrdsBattleField";
const char kCollegeKey[] = "FacilityOrdsCollege";
const char kMarketKey[] = "FacilityOrdsMarket";
const char kStablesKey[] = "FacilityOrdStables";
const char kTankFactoryKey[] = "FacilityOrdTankFactory";
const char kHospitalKey[] = "FacilityOrdsHospital";
const char kCampKey[] = "FacilityOrdsCamp";
const char kFoodFieldKey[] = "FacilityOrdsFoodField";

// Screens where the facilities found once are looked for, and those of the lists.
const char kOnceScreens[] = "0,0|1,0|1,1|0,1";
const char kListScreens[] = "2,0|2,1|1,1";
const char kAnyFactoryScreen[] = "0,0|1,0|0,1|1,1";

// The wish pool's six looks, one for each of its levels.
const char kWishPools[] = "ab_wish_pool1.bmp|ab_wish_pool2.bmp|ab_wish_pool3.bmp|"
                          "ab_wish_pool4.bmp|ab_wish_pool5.bmp|ab_wish_pool6.bmp";
// The facilities found once, with the search's name and the key its match fills.
struct OnceKind
{
    const char *picture;
    const char *key;
};
const OnceKind kOnceKinds[] = {{"ab_embassy.bmp", kEmbassyKey},
                               {"ab_battle_field.bmp", kBattleFieldKey},
                               {"ab_college.bmp", kCollegeKey},
                               {"ab_market.bmp", kMarketKey}};
const char kStables[] = "ab_stables.bmp|ab_stables2.bmp";
const char kTankFactories[] =
    "ab_tank_factory.bmp|ab_tank_factory2.bmp|ab_tank_factory3.bmp|ab_tank_factory4.bmp";
const char kListKinds[] = "ab_first_aid_tent.bmp|ab_camp.bmp|ab_food_field.bmp|ab_food_field2.bmp";

// Upgrade.
const char kUpgradeButton[] = "ab_but_upgrade.bmp";
const char kConditions[] = "553d1c-0f0f0f";
constexpr int kConditionPixels = 500;
const char kShortResources[] = "d00100-1f0f0f";
constexpr int kShortPixels = 5;
const QPoint kStartUpgrade(330, 608);
const char kGoldWorker[] = "use_gold_worker.bmp";
const QPoint kTakeGoldWorker(188, 415);
const char kGetGold[] = "get_gold.bmp";
constexpr int kGoldWorkerGold = 250;
const char kBuilder[] = "d8cb1d-1f0f0f";
constexpr int kBusyPixels = 5;
const char kCannotUpgrade[] = "CannotUpgradeFacility";

QPoint centreOf(const VeskMatch &match)
{
    return QPoint((match.x1 + match.x2) / 2, (match.y1 + match.y2) / 2);
}

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

// Stores a position key of the current account; it goes to the settings file as well.
void storePosition(GameBoxContent *box, const QString &key, const QString &value)
{
    box->properties()->setAcctValue(box->properties()->currentAcctIndex(), key, value);
}
} // namespace

QList<FacilityPosition> NormalMode::facilityPositions(GameBoxContent *box, const QString &key)
{
    GameAcct *a = box->currentAcct();
    QList<FacilityPosition> positions;
    if (!a)
        return positions;
    QStringList junk;
    for (const QString &item : FacilityPosition::items(a->settingString(key))) {
        FacilityPosition position;
        if (FacilityPosition::parse(item, &position) == FacilityPosition::Form::Junk)
            junk << item;
        else
            positions << position;
    }
    // The text stays as it is: a hand may have written it, and only a hand may mend it.
    if (!junk.isEmpty())
        TaskSettings(box).reportOnce(
            key,
            tr("position %1 of %2 is no place in the city, skipped").arg(junk.join(QLatin1Char('|')), key));
    return positions;
}

bool NormalMode::facilityPlace(GameBoxContent *box, const QString &key, FacilityPosition *place)
{
    const QList<FacilityPosition> positions = facilityPositions(box, key);
    if (positions.isEmpty() || !box->positionInList(positions.first().screenText()))
        return false;
    *place = positions.first();
    return true;
}

void NormalMode::locateFacilities(GameBoxContent *box)
{
    GameAcct *a = box->currentAcct();
    if (!a)
        return;
    const QPoint view = box->viewPos();
    const auto here = [view](QPoint centre) {
        return FacilityPosition(view, centre).format();
    };
    const auto empty = [a](const char *name) {
        return a->settingString(key(name)).isEmpty();
    };
    Vesk *vesk = box->vesk();

    if (box->positionInList(QLatin1String(kOnceScreens))) {
        if (empty(kWishPoolKey)) {
            const QPoint pool = vesk->findPic(94, 108, 428, 415, QLatin1String(kWishPools), 0.7);
            if (pool.x() > 0)
                storePosition(box, key(kWishPoolKey), here(pool));
        }
        QStringList names;
        for (const OnceKind &kind : kOnceKinds)
            if (empty(kind.key))
                names << QLatin1String(kind.picture);
        for (const VeskMatch &match :
             vesk->findPicRects(87, 126, 455, 443, names.join(QLatin1Char('|')), 0.75)) {
            for (const OnceKind &kind : kOnceKinds)
                if (match.name == QLatin1String(kind.picture))
                    storePosition(box, key(kind.key), here(centreOf(match)));
        }
        QStringList factories;
        if (empty(kStablesKey))
            factories << QLatin1String(kStables);
        if (empty(kTankFactoryKey))
            factories << QLatin1String(kTankFactories);
        for (const VeskMatch &match :
             vesk->findPicRects(60, 146, 393, 425, factories.join(QLatin1Char('|')), 0.75)) {
            if (match.name.startsWith(QLatin1String("ab_stables")))
                storePosition(box, key(kStablesKey), here(centreOf(match)));
            else if (match.name.startsWith(QLatin1String("ab_tank_factory")))
                storePosition(box, key(kTankFactoryKey), here(centreOf(match)));
        }
        return;
    }
    if (!box->positionInList(QLatin1String(kListScreens)))
        return;
    if (a->settingBool(QStringLiteral("AutoLocatedFacilityOrd")))
        return;
    sleepMs(1000);
    for (const VeskMatch &match : vesk->findPicRects(87, 126, 455, 443, QLatin1String(kListKinds), 0.75)) {
        QString listKey;
        if (match.name == QLatin1String("ab_first_aid_tent.bmp"))
            listKey = key(kHospitalKey);
        else if (match.name == QLatin1String("ab_camp.bmp"))
            listKey = key(kCampKey);
        else if (match.name.startsWith(QLatin1String("ab_food_field")))
            listKey = key(kFoodFieldKey);
        else
            continue;
        // Read afresh: two matches of one screen are compared with each other too.
        const QString list = a->settingString(listKey);
        const QPoint centre = centreOf(match);
        if (view.y() == 1 && facilityListHasNearUpperRow(centre, list))
            continue;
        if (facilityListHasNear(view.x(), view.y(), centre.x(), centre.y(), list))
            continue;
        storePosition(box, listKey, FacilityPosition::appended(list, FacilityPosition(view, centre)));
    }
}

bool NormalMode::facilityListHasNear(int column, int row, int x, int y, const QString &list)
{
    return FacilityPosition::listHasNear(list, QPoint(column, row), QPoint(x, y));
}

bool NormalMode::facilityListHasNearUpperRow(const QPoint &centre, const QString &list)
{
    return FacilityPosition::listHasNearUpperRow(list, centre);
}

QStringList NormalMode::facilityEntriesOnScreen(int index, const QPoint &screenOrd, const QString &list)
{
    return FacilityPosition::entriesOnScreen(index, screenOrd, list);
}

QStringList NormalMode::upgradeCandidates(GameBoxContent *box)
{
    GameAcct *a = box->currentAcct();
    QStringList candidates;
    if (!a)
        return candidates;
    const TaskSettings checked(box);
    for (int index = 0; index < int(std::size(kUpgradeFacilities)); ++index) {
        const QString name = QLatin1String(kUpgradeFacilities[index]);
        if (!checked.boolValue(QStringLiteral("AutoUpgradeFacility") + name))
            continue;
        const QString positionKey = QStringLiteral("FacilityOrds") + name;
        // Junk items are skipped (and said once a cycle); the complete entries are offered.
        facilityPositions(box, positionKey);
        candidates += facilityEntriesOnScreen(index, box->viewPos(), a->settingString(positionKey));
    }
    const QStringList failed =
        a->runtimeValue(QLatin1String(kCannotUpgrade)).toString().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (int i = candidates.size() - 1; i >= 0; --i)
        if (failed.contains(candidates.at(i)))
            candidates.removeAt(i);
    return candidates;
}

bool NormalMode::isOnSoldierFacilityScreen(GameBoxContent *box)
{
    GameAcct *a = box->currentAcct();
    if (!a)
        return false;
    const QString tank = a->settingString(key(kTankFactoryKey));
    const QString stables = a->settingString(key(kStablesKey));
    if (tank.isEmpty() || stables.isEmpty())
        return box->positionInList(QLatin1String(kAnyFactoryScreen));
    return box->positionInList(tank.section(QLatin1Char('_'), 0, 0)) ||
           box->positionInList(stables.section(QLatin1Char('_'), 0, 0));
}

bool NormalMode::minResourcesOk(GameBoxContent *box)
{
    GameAcct *a = box->currentAcct();
    if (!a)
        return false;
    const TaskSettings checked(box);
    // Upgrades go ahead only while every amount switched on is at least its threshold: they
    // must not spend the last of it.
    const struct
    {
        const char *on;
        const char *number;
        const char *unit;
        QString amount;
    } thresholds[] = {
        {"AutoUpgradeFacilityMinWood", "AutoUpgradeFacilityMinWoodNum", "AutoUpgradeFacilityMinWoodNumUnit",
         a->amountText1()},
        {"AutoUpgradeFacilityMinFood", "AutoUpgradeFacilityMinFoodNum", "AutoUpgradeFacilityMinFoodNumUnit",
         a->amountText2()},
    };
    for (const auto &t : thresholds) {
        if (!checked.boolValue(key(t.on)))
            continue;
        const QString threshold =
            QStringLiteral("%1%2")
                .arg(checked.intValue(key(t.number)))
                .arg(checked.intValue(key(t.unit)) == 0 ? QLatin1Char('K') : QLatin1Char('M'));
        // An amount never read is no amount to spend.
        if (t.amount.isEmpty() || compareInt64Values(t.amount, threshold) < 0)
            return false;
    }
    return true;
}

bool NormalMode::workerAvailable(GameBoxContent *box)
{
    Qdmsoft *dm = box->dm();
    const bool goldWorker = box->properties()->boolValue(QStringLiteral("AllowUseGoldWorker"));
    if (!goldWorker && dm->GetColorNum(11, 155, 72, 171, QLatin1String(kBuilder), 1.0) > kBusyPixels)
        return false;
    return dm->GetColorNum(11, 255, 72, 268, QLatin1String(kBuilder), 1.0) <= kBusyPixels;
}

int NormalMode::autoUpgradeFacility()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    locateFacilities(box);
    if (settings().intValue(QStringLiteral("AutoUpgradeFacility")) == 0)
        return 1;
    if (!minResourcesOk(box) || !workerAvailable(box))
        return 1;
    const QStringList candidates = upgradeCandidates(box);
    if (candidates.isEmpty())
        return 1;
    Vesk *vesk = box->vesk();
    Qdmsoft *dm = box->dm();
    GameAcct *a = acct();
    const auto refuse = [a, box](const QString &candidate) {
        const QString failed = a->runtimeValue(QLatin1String(kCannotUpgrade)).toString();
        a->setRuntimeValue(QLatin1String(kCannotUpgrade),
                           failed.isEmpty() ? candidate : failed + QLatin1Char('|') + candidate);
        box->clickBack();
    };
    for (const QString &candidate : candidates) {
        // "index_column,row_x,y_flag": a complete entry behind its index.
        FacilityPosition place;
        FacilityPosition::parse(candidate.section(QLatin1Char('_'), 1), &place);
        const int x = place.centre.x();
        const int y = place.centre.y();
        box->clickAtXY(x, y);
        const QPoint button = vesk->findPic(x - 50, y, x + 50, y + 100, QLatin1String(kUpgradeButton), 0.8);
        if (button.x() <= 0) {
            box->logger()->logLevel1(tr("not found upgrade button"));
            return 0;
        }
        box->clickAt(button);
        if (dm->GetColorNum(285, 602, 326, 626, QLatin1String(kConditions), 1.0) < kConditionPixels) {
            box->logger()->logLevel1(tr("has no condition to upgrade"));
            refuse(candidate);
            continue;
        }
        if (dm->GetColorNum(99, 358, 257, 513, QLatin1String(kShortResources), 1.0) > kShortPixels) {
            box->logger()->logLevel1(tr("has no res condition to upgrade"));
            refuse(candidate);
            continue;
        }
        box->clickAtXY(kStartUpgrade.x(), kStartUpgrade.y());
        if (vesk->hasPic(184, 407, 222, 432, QLatin1String(kGoldWorker), 0.8)) {
            // The paid builder is taken only when the box allows it.
            if (!box->properties()->boolValue(QStringLiteral("AllowUseGoldWorker"))) {
                box->logger()->logLevel1(tr("gold worker not allowed"));
                box->clickBack();
                box->clickBack();
                return 0;
            }
            if (a->gold() < kGoldWorkerGold) {
                box->logger()->logLevel1(tr("has no gold to use gold worker"));
                return 0;
            }
            box->clickAtXY(kTakeGoldWorker.x(), kTakeGoldWorker.y());
            if (vesk->hasPic(206, 475, 307, 500, QLatin1String(kGetGold), 0.8)) {
                box->clickBack();
                box->clickBack();
                return 0;
            }
        }
        box->logger()->logLevel0(tr("auto upgrade %1").arg(QString()));
        break;
    }
    sleepMs(1000);
    box->askHelp();
    sleepMs(1000);
    return 1;
}
