// World-map work: free troops out gathering (the alliance's field first), marches recalled,
// collection spells, and resources sent to an ally's city a few times a game day.
#include "tasks/normalmode.h"

#include "core/gameacct.h"
#include "core/logger.h"
#include "core/qtool.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"
#include "runtime/gameboxcontent.h"
#include "tasks/tasksettings.h"

#include <QStringList>

namespace {
constexpr int kCamping = 2;
const QPoint kRecallButton(244, 422);
const QPoint kItemBar(463, 469);
const QPoint kUseItem(256, 227);
const QPoint kTargetCity(261, 300);
const QPoint kDispatchRetry(181, 412);
const QPoint kSendButton(333, 597);
constexpr int kMaxSendsPerCycle = 5;
constexpr int kMaxDispatchRetries = 5;

// The crazy-collect spell's two dialogs: a warning and a reward, each with the pixels that show
// it and where it closes.
struct SpellDialog
{
    int x1, y1, x2, y2;
    const char *pattern;
    int pixels;
    QPoint close;
};
const SpellDialog kCrazyDialogs[] = {{186, 173, 347, 193, "fc2d06-0f0f0f", 10, {251, 310}},
                                     {365, 123, 459, 183, "c6a57b-0f0f0f", 4000, {382, 308}}};

// The transport panel's resource rows: where each amount is read and where the row is chosen.
struct ResourceRow
{
    int x1, y1, x2, y2;
    const char *minimumKey;
};
const ResourceRow kResourceRows[] = {
    {156, 141, 218, 160, "TransportResourceMinWoodNum"},
    {250, 141, 312, 160, "TransportResourceMinFoodNum"},
    {346, 141, 408, 160, "TransportResourceMinIronNum"},
    {442, 141, 504, 160, "TransportResourceMinSilverNum"},
};
constexpr int kFoodRow = 1;
constexpr int kNoFoodTransport = 2;
const char kSendActive[] = "405000-0f0f0f";
constexpr int kSendActivePixels = 400;

QPoint resourceEntry(int row)
{
    return QPoint(319, 228 + 68 * row);
}
} // namespace

int NormalMode::autoReleaseSoldier()
{
    GameBoxContent *box = content();
    if (!taskMayRun() || !settings().boolValue(QStringLiteral("AutoReleaseSoldier")))
        return 1;
    recallMarches();
    GameAcct *a = acct();
    if (!a)
        return 1;
    int free = a->freeRanks();
    if (free <= 0) {
        box->logger()->logLevel1(tr("has no rank to world collect"));
        return 0;
    }
    bool noSoldier = false;
    if (worldCollectLeagueField(&noSoldier))
        --free;
    if (box->isAborted())
        return 1;
    if (settings().boolValue(QStringLiteral("SetOnlyCollectLeagueFieldWhenKilling")) && a->rankNum() == 1) {
        box->logger()->logLevel0(tr("only collect league field when killing activity"));
        return 1;
    }
    if (noSoldier)
        return 1;
    box->worldCollect(free);
    a->setRuntimeValue(QStringLiteral("DonotFocusCityUnderWorld"), true);
    return 2;
}

void NormalMode::recallMarches()
{
    GameBoxContent *box = content();
    GameAcct *a = acct();
    if (!a || box->isAborted() || !box->readMarchesOnWorldMap())
        return;
    const QList<RankSlot *> rows = a->rankSlots();
    // The states of this one reading: a recall shortens the list under the rows still to come.
    QList<RankSlot> reading;
    for (const RankSlot *slot : rows)
        reading << *slot;
    for (const RankSlot &slot : reading) {
        if (slot.status() != kCamping)
            continue;
        box->dm()->clickAtPoint(slot.listPosition(), 1, 30);
        sleepMs(200);
        box->dm()->clickAtPoint(kRecallButton, 1, 30);
        sleepMs(200);
    }
}

bool NormalMode::worldCollectLeagueField(bool *noSoldier)
{
    GameBoxContent *box = content();
    const TaskSettings read = settings();
    GameAcct *a = acct();
    const bool killingOnly =
        read.boolValue(QStringLiteral("SetOnlyCollectLeagueFieldWhenKilling")) && a && a->rankNum() != 0;
    if (!a || !(read.boolValue(QStringLiteral("WorldCollectLeagueField")) || killingOnly))
        return false;
    if (a->runtimeBool(QStringLiteral("CollectingLeagueField"))) {
        box->logger()->logLevel0(QObject::tr("league field is working"));
        return false;
    }
    if (openLeague() == 0)
        return false;
    Vesk *vesk = box->vesk();
    Qdmsoft *dm = box->dm();
    const QPoint icon = vesk->findPic(25, 284, 77, 568, QStringLiteral("ab_league_field_icon.bmp"), 0.8);
    if (icon.x() <= 0) {
        box->logger()->logLevel1(QObject::tr("not found league field icon"));
        box->clickBack();
        return false;
    }
    box->clickAt(icon);
    box->waitLoading();
    sleepMs(1000);
    const QString panel = QStringLiteral("BFC0C0-3F3F3F");
    if (dm->GetColorNum(483, 118, 495, 129, panel, 1.0) > 2) {
        dm->clickAt(458, 132, 1, 30);
        sleepMs(500);
    }
    if (dm->GetColorNum(481, 191, 492, 201, panel, 1.0) < 2) {
        dm->clickAt(458, 205, 1, 30);
        sleepMs(500);
    }
    const QPoint button = findLeagueFieldButton(box);
    if (button.x() <= 0) {
        box->clickBack();
        box->clickBack();
        box->logger()->logLevel1(QObject::tr("not found active league field"));
        return false;
    }
    dm->clickAtPoint(button, 1, 30);
    sleepMs(1000);
    box->waitCloud();
    box->waitLoading();
    const QPoint collect =
        vesk->findPic(333, 227, 417, 312, QStringLiteral("ab_button_league_collect.bmp"), 0.9);
    if (collect.x() <= 0) {
        box->logger()->logLevel0(QObject::tr("league field is unable"));
        box->focusWorldTall();
        return false;
    }
    box->clickAt(collect);
    box->waitLoading();
    bool sent = false;
    if (box->checkRanksAvailable(1)) {
        box->clickClose(); // sets the march off
        box->waitLoading();
        sent = true;
    } else {
        box->logger()->logLevel1(QObject::tr("has no soldier to release"));
        *noSoldier = true;
    }
    box->focusWorldTall();
    return sent;
}

int NormalMode::useCollectSpells(bool crazy)
{
    GameBoxContent *box = content();
    const TaskSettings read = settings();
    const bool crazyOn = read.boolValue(QStringLiteral("AutoUseCrazyCollectSpell"));
    const bool harvestOn = read.boolValue(QStringLiteral("AutoUseHarvestSpell"));
    if (!taskMayRun() || (!crazyOn && !harvestOn))
        return 0;
    QStringList names;
    if (crazyOn && crazy)
        names << QStringLiteral("ab_spell_crazy_collect.bmp");
    if (harvestOn && !crazy)
        names << QStringLiteral("ab_spell_harvest.bmp");
    if (names.isEmpty())
        return 0;
    box->clickAt(kItemBar);
    const QList<QPoint> found = box->vesk()->findPics(34, 374, 221, 456, names.join(QLatin1Char('|')), 0.9);
    if (found.isEmpty()) {
        box->clickBack();
        return 0;
    }
    box->dm()->clickAtPoint(found.first(), 1, 30);
    sleepMs(200);
    box->clickAt(kUseItem);
    if (!crazy) {
        waitEnterGameScreen(box);
        sleepMs(3000);
        return 1;
    }
    for (const SpellDialog &dialog : kCrazyDialogs) {
        if (box->dm()->GetColorNum(dialog.x1, dialog.y1, dialog.x2, dialog.y2,
                                   QString::fromLatin1(dialog.pattern), 1.0) > dialog.pixels) {
            box->dm()->clickAtPoint(dialog.close, 1, 30);
            sleepMs(500);
        }
    }
    return 1;
}

int NormalMode::transport()
{
    GameBoxContent *box = content();
    const TaskSettings read = settings();
    GameAcct *a = acct();
    if (!taskMayRun() || !a || read.intValue(QStringLiteral("TransportType")) == 0)
        return 0;
    // The day is taken once: sends that carry on past 08:00 count for the day they began in.
    const QString doneKey = gameDayStamp() + QStringLiteral("_TransportedNum");
    const int done = a->runtimeInt(doneKey);
    const int perDay = read.intValue(QStringLiteral("TransportResourceNumBeforeCollect"));
    if (done >= perDay)
        return 0;
    const QPoint target(read.intValue(QStringLiteral("TransportResourceTragetPosX")),
                        read.intValue(QStringLiteral("TransportResourceTragetPosY")));
    if (target.x() <= 0 || target.y() <= 0) {
        box->logger()->logLevel0(tr("transport target coordinate is invalid"));
        return 0;
    }
    if (read.boolValue(QStringLiteral("TransportUnderCover")) && a->shieldEndTime() < QTool::currentSecs()) {
        box->logger()->logLevel0(tr("transport resource under cover"));
        box->enterCityView();
        box->slideLeftTop(2);
        box->openCover();
        box->enterWorldMap();
    }
    if (box->jumpToWorldPosition(target) == 0) {
        box->logger()->logLevel0(tr("move world pos failed"));
        return 0;
    }
    const int remaining = perDay - done;
    int retries = 0;
    for (int sent = 0; sent < remaining && sent < kMaxSendsPerCycle;) {
        if (!box->isRunning() || box->isAborted())
            break;
        box->clickAt(kTargetCity);
        const QPoint help = box->vesk()->findPic(300, 180, 510, 430, QStringLiteral("ab_help_but.bmp"), 0.85);
        if (help.x() <= 0) {
            box->logger()->logLevel1(tr("can not found assit button"));
            box->focusWorldTall();
            return 1;
        }
        box->clickAt(help);
        const int layout = waitTroopScreen(box);
        if (layout == 3) {
            box->logger()->logLevel1(tr("rank is full"));
            box->clickClose();
            box->focusWorldTall();
            return 3;
        }
        if (layout == 2) {
            box->dm()->clickAtPoint(kDispatchRetry, 1, 30);
            sleepMs(200);
            if (++retries >= kMaxDispatchRetries)
                break;
            continue; // this pass does not count
        }
        if (layout == 0)
            break;
        const int row = pickTransportResource(box);
        if (row < 0) {
            box->clickBack();
            box->focusWorldTall();
            return 1;
        }
        box->dm()->clickAtPoint(resourceEntry(row), 1, 30);
        sleepMs(200);
        if (box->dm()->GetColorNum(333, 597, 369, 621, QString::fromLatin1(kSendActive), 1.0) <
            kSendActivePixels) {
            box->clickBack();
            box->focusWorldTall();
            return 1;
        }
        box->clickAt(kSendButton);
        waitMainScene(box);
        a->addRuntimeInt(doneKey, 1);
        ++sent;
    }
    box->focusWorldTall();
    return 1;
}

int NormalMode::pickTransportResource(GameBoxContent *box)
{
    const TaskSettings read(box);
    QStringList amounts;
    for (const ResourceRow &row : kResourceRows)
        amounts << GameAcct::formatGrouped(
            box->vesk()->ocrText(row.x1, row.y1, row.x2, row.y2, QStringLiteral("assit_num"), 0.8));
    const auto above = [&](int row) {
        const QString minimum =
            QStringLiteral("%1K").arg(read.intValue(QLatin1String(kResourceRows[row].minimumKey)));
        return compareInt64Values(amounts.at(row), minimum) > 0;
    };
    const bool food = read.intValue(QStringLiteral("TransportType")) != kNoFoodTransport;
    for (int row = 0; row < int(std::size(kResourceRows)); ++row) {
        if (row == kFoodRow && !food)
            continue;
        if (above(row))
            return row;
    }
    return -1;
}
