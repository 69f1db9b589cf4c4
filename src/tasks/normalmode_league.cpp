// The league tasks: treasure, donation, help, the league window they open and the league-field
// button that the world-map work looks for.
#include "tasks/normalmode.h"

#include "core/gameacct.h"
#include "core/logger.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"
#include "runtime/gameboxcontent.h"
#include "tasks/tasksettings.h"

#include <QDebug>

namespace {

const QPoint kLeagueButton(455, 605);
// Where the list of league fields shows the active field, before and after the list is dragged
// up, and the button that goes to it.
struct FieldCard
{
    int x1, y1, x2, y2;
    QPoint button;
};
const FieldCard kCardsBeforeDrag[] = {{67, 370, 202, 459, {119, 598}}, {337, 372, 440, 461, {395, 598}}};
const FieldCard kCardsAfterDrag[] = {{79, 222, 182, 311, {120, 445}}, {339, 216, 442, 305, {391, 446}}};
const char kActiveField[] = "10315b-0f0f0f";
constexpr int kActivePixels = 10;

QPoint activeCard(Qdmsoft *dm, const FieldCard (&cards)[2])
{
    for (const FieldCard &card : cards)
        if (dm->GetColorNum(card.x1, card.y1, card.x2, card.y2, QString::fromLatin1(kActiveField), 1.0) >
            kActivePixels)
            return card.button;
    return QPoint(-1, -1);
}
} // namespace

int NormalMode::openLeague()
{
    GameBoxContent *box = content();
    Vesk *vesk = box->vesk();
    box->clickAtXY(kLeagueButton.x(), kLeagueButton.y());
    enum Outcome { NotYet, Open, NoSearchButton, NoLeague };
    Outcome outcome = NotYet;
    // A window that shows neither way in time aborts the cycle.
    box->pollWait(
        {"WaitGameResponseTimeout",
         1000,
         false,
         false,
         true,
         [&] {
             if (vesk->hasPic(218, 15, 307, 41, QStringLiteral("ab_league_note.bmp"), 0.9))
                 outcome = Open;
             else if (vesk->hasPic(339, 72, 437, 123, QStringLiteral("ab_has_no_league_search_but.bmp"), 0.9))
                 outcome = NoSearchButton;
             else if (vesk->hasPic(138, 249, 223, 300, QStringLiteral("has_no_league.bmp"), 0.9))
                 outcome = NoLeague;
             return outcome != NotYet;
         },
         {}});
    switch (outcome) {
    case Open:
        box->waitLoading();
        return 1;
    case NoSearchButton:
        box->logger()->logLevel0(tr("has_no_league_search_but"));
        box->clickBack();
        return 0;
    case NoLeague:
        box->logger()->logLevel0(tr("has_no_league"));
        box->clickBack();
        box->clickBack();
        return 0;
    case NotYet:
        break;
    }
    return 0;
}

QPoint NormalMode::findLeagueFieldButton(GameBoxContent *box)
{
    Qdmsoft *dm = box->dm();
    QPoint button = activeCard(dm, kCardsBeforeDrag);
    if (button.x() > 0)
        return button;
    drag(box, QPoint(251, 548), 100, {QPoint(0, -40), QPoint(0, -200)}, 200, 500); // the list up
    return activeCard(dm, kCardsAfterDrag);
}

namespace {
// League treasure.
const char kTreasureEntry[] = "ab_league_baby.bmp";
const char kFreeOpen[] = "ab_free_open.bmp";
const char kBadge[] = "176203-0f0f0f";
constexpr int kBadgePixels = 5;
const QPoint kTreasureList(252, 99);
const char kOpenTreasure[] = "3f6a15-0f0f0f|173d04-0f0f0f";
constexpr int kOpenTreasurePixels = 50;
const QPoint kOpenTreasureButton(401, 396);
constexpr int kMaxTreasures = 10;
// Donation.
const char kLeagueResearch[] = "ab_league_research.bmp";
const QPoint kDonateTabList(470, 133);
const QPoint kDonateTabItem(478, 143);
constexpr int kDonateTabPitch = 76;
const QPoint kDonateRowStart[] = {{147, 253}, {148, 326}, {148, 399}};
constexpr int kDonateRowPitch = 142;
constexpr int kDonateBarWidth = 253;
constexpr int kDonateBarHeight = 19;
const char kDonateBar[] = "F3E677-3D536D";
const char kRed[] = "ef0101-0f0f0f";
const char kButtonLit[] = "405000-0f0f0f";
constexpr int kButtonLitPixels = 100;
constexpr int kRedPricePixels = 5;
const char kDonateGold[] = "donate_use_gold.bmp";
// A donation button: where it is clicked, where it shows lit, its gold mark and its price.
struct DonateButton
{
    QPoint click;
    int litX1, litY1, litX2, litY2;
    int goldX1, goldY1, goldX2, goldY2;
    int priceX1, priceY1, priceX2, priceY2;
};
const DonateButton kDonateButtons[] = {
    {{291, 520}, 291, 520, 320, 540, 420, 520, 460, 550, 323, 519, 407, 539},
    {{70, 520}, 70, 520, 100, 541, 209, 525, 228, 542, 102, 518, 186, 538},
};
const QPoint kDonateOther(253, 422);
constexpr int kDonatePasses = 30;
// League help.
const char kHelpIcon[] = "ab_league_help_icon.bmp";
const QPoint kHelpAll(254, 598);
} // namespace

int NormalMode::autoLeagueTreasure()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    if (!settings().boolValue(QStringLiteral("AutoLeagueTreasure")))
        return 1;
    if (!box->positionInList(QStringLiteral("0,0")) || openLeague() == 0)
        return 0;
    Vesk *vesk = box->vesk();
    Qdmsoft *dm = box->dm();
    const QPoint entry = vesk->findPic(31, 448, 66, 482, QLatin1String(kTreasureEntry), 0.8);
    if (entry.x() <= 0) {
        box->logger()->logLevel1(tr("has no condition to league treasure"));
        box->clickBack();
        return 0;
    }
    box->clickAt(entry);
    const QPoint free = vesk->findPic(379, 391, 470, 430, QLatin1String(kFreeOpen), 0.8);
    if (free.x() > 0) {
        dm->clickAt(free.x(), free.y(), 1, 30);
        sleepMs(200);
    }
    if (dm->GetColorNum(323, 68, 342, 86, QLatin1String(kBadge), 1.0) > kBadgePixels) {
        dm->clickAt(kTreasureList.x(), kTreasureList.y(), 1, 30);
        sleepMs(500);
        for (int i = 0; i < kMaxTreasures && box->isRunning(); ++i) {
            if (dm->GetColorNum(401, 396, 478, 427, QLatin1String(kOpenTreasure), 1.0) < kOpenTreasurePixels)
                break;
            dm->clickAt(kOpenTreasureButton.x(), kOpenTreasureButton.y(), 1, 30);
            sleepMs(500);
        }
    }
    box->clickBack();
    box->clickBack();
    return 1;
}

int NormalMode::selectDonateTab(GameBoxContent *box, int tab)
{
    if (tab <= 0)
        return tab;
    Qdmsoft *dm = box->dm();
    dm->clickAt(kDonateTabList.x(), kDonateTabList.y(), 1, 30);
    sleepMs(200);
    dm->clickAt(kDonateTabItem.x(), kDonateTabItem.y() + kDonateTabPitch * tab, 1, 30);
    sleepMs(200);
    return tab;
}

QPoint NormalMode::pickDonateTarget(GameBoxContent *box, int tab)
{
    const QPoint start = kDonateRowStart[qBound(0, tab, 2)];
    QPoint target;
    int longest = 0;
    QStringList candidates;
    for (int row = 0; row < 3; ++row) {
        const QPoint corner = start + QPoint(0, kDonateRowPitch * row);
        const int right = pointsMaxX(box->dm()->findMultiColorPoints(
            corner.x(), corner.y(), corner.x() + kDonateBarWidth, corner.y() + kDonateBarHeight,
            QLatin1String(kDonateBar), 1.0, 0));
        if (right <= 0)
            continue;
        candidates << QStringLiteral("%1:%2").arg(row).arg(right);
        // The longest bar; of equal ones the upper.
        if (right > longest) {
            longest = right;
            target = corner;
        }
    }
    box->useScreenInput();
    qDebug() << "xmap " << candidates;
    return target;
}

int NormalMode::donate()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    int type = 0;
    // Types beyond the tabs would click outside the window.
    if (!settings().choiceValue(QStringLiteral("DonateType"), 3, &type))
        return 1;
    if (type == 0)
        return 1;
    if (!box->positionInList(QStringLiteral("0,0")) || openLeague() == 0)
        return 0;
    Qdmsoft *dm = box->dm();
    Vesk *vesk = box->vesk();
    drag(box, QPoint(349, 366), 0, {QPoint(0, -40), QPoint(0, -10)}, 100, 1000);
    const QPoint research = vesk->findPic(20, 307, 75, 567, QLatin1String(kLeagueResearch), 0.8);
    if (research.x() <= 0) {
        box->clickBack();
        return 1;
    }
    box->clickAt(research);
    const int tab = selectDonateTab(box, type - 1);
    if (tab < 0) {
        box->clickBack();
        box->clickBack();
        return 1;
    }
    sleepMs(1000);
    const QPoint target = pickDonateTarget(box, tab);
    if (target.x() <= 0) {
        box->logger()->logLevel1(tr("has no valid spell to research"));
        box->clickBack();
        box->clickBack();
        return 1;
    }
    dm->clickAt(target.x(), target.y(), 1, 30);
    sleepMs(1000);
    const bool goldAllowed = acct() && acct()->settingBool(QStringLiteral("DonateAllowUseGold"));
    for (int pass = 0; pass < kDonatePasses && box->isRunning(); ++pass) {
        // The two cool-downs are told apart, and both are said when both show.
        const bool cold = dm->GetColorNum(223, 362, 301, 383, QLatin1String(kRed), 1.0) > 0;
        if (cold)
            box->logger()->logLevel1(tr("donate cold"));
        const bool shortOfResources = dm->GetColorNum(219, 414, 297, 435, QLatin1String(kRed), 1.0) > 0;
        if (shortOfResources)
            box->logger()->logLevel1(tr("res is not enough cold"));
        if (cold || shortOfResources) {
            box->useScreenInput();
            break;
        }
        QPoint point = kDonateOther;
        for (const DonateButton &b : kDonateButtons) {
            if (dm->GetColorNum(b.litX1, b.litY1, b.litX2, b.litY2, QLatin1String(kButtonLit), 1.0) >
                    kButtonLitPixels &&
                (!vesk->hasPic(b.goldX1, b.goldY1, b.goldX2, b.goldY2, QLatin1String(kDonateGold), 0.8) ||
                 goldAllowed) &&
                dm->GetColorNum(b.priceX1, b.priceY1, b.priceX2, b.priceY2, QLatin1String(kRed), 1.0) <
                    kRedPricePixels) {
                point = b.click;
                break;
            }
        }
        box->useScreenInput();
        box->clickAt(point);
        box->waitLoading();
    }
    box->clickBack();
    box->clickBack();
    box->clickBack();
    return 1;
}

int NormalMode::autoLeagueHelp()
{
    if (!taskMayRun())
        return 0;
    GameBoxContent *box = content();
    GameAcct *a = acct();
    if (!a)
        return 0;
    if (!settings().boolValue(QStringLiteral("AutoLeagueHelp")))
        return 1;
    if (a->runtimeInt(QStringLiteral("autoLeagueHelpFlag")) != 0)
        return 1;
    a->setRuntimeValue(QStringLiteral("autoLeagueHelpFlag"), 1);
    Qdmsoft *dm = box->dm();
    if (dm->GetColorNum(470, 572, 488, 589, QLatin1String(kBadge), 1.0) < kBadgePixels)
        return 1;
    if (openLeague() == 0)
        return 0;
    drag(box, QPoint(400, 552), 0, {QPoint(0, -20), QPoint(0, -200)}, 100, 500);
    const QPoint icon = box->vesk()->findPic(17, 291, 79, 551, QLatin1String(kHelpIcon), 0.8);
    if (icon.x() <= 0) {
        box->logger()->logLevel1(tr("not found league help icon"));
        box->clickBack();
        return 1;
    }
    if (dm->GetColorNum(icon.x() + 15, icon.y() - 20, icon.x() + 40, icon.y() + 5, QLatin1String(kBadge),
                        1.0) < kBadgePixels) {
        box->clickBack();
        return 1;
    }
    box->clickAt(icon);
    box->waitLoading();
    box->clickAtXY(kHelpAll.x(), kHelpAll.y());
    box->clickBack();
    box->clickBack();
    return 1;
}
