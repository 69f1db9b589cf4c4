// World-map gathering and camping of the box content: the spiral of views, the attempts at one
// view, the target filters, the march check and the jump to typed world coordinates.
#include "runtime/gameboxcontent.h"

#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"
#include "runtime/spiralwalk.h"

#include <QDebug>
#include <functional>

namespace {
// The field kinds an account may gather, with the template and threshold that find each.
struct FieldKind
{
    const char *setting;
    const char *templateItem;
};
const FieldKind kFieldKinds[] = {
    {"WorldCollectWoodField", "ab_world_wood_field.bmp-0.6"},
    {"WorldCollectFoodField", "ab_world_food_field.bmp-0.6"},
    {"WorldCollectIronField", "ab_world_iron_field.bmp-0.6"},
    {"WorldCollectSilverField", "ab_world_silver_field.bmp-0.70"},
};
const char kEmptySpaces[] = "ab_empty_space1.bmp|ab_empty_space2.bmp|ab_empty_space3.bmp|ab_empty_space4.bmp";

const QRect kFieldSearch(QPoint(7, 90), QPoint(509, 521)); // x2, y2 as the finders take them
const QRect kSpaceSearch(QPoint(13, 110), QPoint(493, 486));
constexpr double kSpaceSim = 0.4;

const QPoint kScreenMiddle(255, 320);
const QPoint kMarchButton(377, 592);
// A target's restore: dragging from here after centreOn(p) moves the map back by as much.
QPoint restorePointOf(const QPoint &p)
{
    return QPoint(510 - p.x(), 640 - p.y());
}

// A target that already carries a march: green camp marks or 16 to 69 white marker pixels
// within 40 pixels of it.
const char kBusyGreen[] = "3FE23E-3F2C3F";
const char kBusyWhite[] = "ffffff-030303";
constexpr int kBusyReach = 40;
// Points in these strips are the screen's own buttons, never targets.
bool inButtonStrip(const QPoint &p)
{
    return (p.x() >= 2 && p.x() <= 80 && p.y() >= 355 && p.y() <= 370) ||
           (p.x() >= 131 && p.x() <= 517 && p.y() >= 464 && p.y() <= 970);
}
// A target recorded for the same view within this distance (|dx| + |dy|) is the same target.
constexpr int kSameTargetDistance = 100;
constexpr int kMaxDepth = 5;

const char kLocatedFields[] = "LocatedFileds";
const char kLastFindNum[] = "LastFindNum";
constexpr int kOperationAcctTable = 11;

QString key(const char *text)
{
    return QString::fromLatin1(text);
}
} // namespace

// One spiral search: when a ring and a step may go on, the attempt at a view, what follows every
// move, and whether marches remain (no move is made without).
struct GameBoxContent::SpiralSearch
{
    std::function<bool()> ringMayStart;
    std::function<bool()> stepMayRun;
    std::function<void(const QPoint &view)> attempt;
    std::function<void(bool ringStart)> afterMove;
    std::function<bool()> marchesLeft;
};

void GameBoxContent::walkSpiral(int rings, const SpiralSearch &search)
{
    using SpiralWalk::Move;
    const auto slideBy = [this](Move move) {
        switch (move) {
        case Move::Left:
            return slideLeft(2);
        case Move::Right:
            return slideRight(2);
        case Move::Up:
            return slideTop(2);
        case Move::Down:
            return slideDown(2);
        }
    };
    QPoint view(0, 0);
    for (int ring = 1; ring <= rings && isRunning() && search.ringMayStart(); ++ring) {
        slideBy(SpiralWalk::kRingStart);
        view = SpiralWalk::moved(view, SpiralWalk::kRingStart);
        sleepMs(200);
        search.afterMove(true);
        for (int step = 0; step < SpiralWalk::attemptsOfRing(ring) && search.stepMayRun(); ++step) {
            search.attempt(view);
            if (search.marchesLeft()) {
                const Move move = SpiralWalk::moveAfter(ring, step);
                slideBy(move);
                view = SpiralWalk::moved(view, move);
                sleepMs(200);
                search.afterMove(false);
            }
            qDebug().noquote() << QStringLiteral("ord ") << view;
        }
    }
}

QString GameBoxContent::worldFieldTemplates()
{
    QStringList items;
    for (const FieldKind &kind : kFieldKinds)
        if (m_properties->boolValue(key(kind.setting)))
            items << QString::fromLatin1(kind.templateItem);
    return items.join(QLatin1Char('|'));
}

bool GameBoxContent::readMarchesOnWorldMap()
{
    GameAcct *acct = currentAcct();
    QList<RankSlot> lastRead;
    for (const RankSlot *slot : acct->rankSlots())
        lastRead << *slot;
    const int lastUsed = acct->rankUsed();
    // Entered when it is not there: it reads the list and clears the flag, or aborts the cycle.
    // The map looked for again after the reading tells whether the list was on the screen.
    if (enterWorldMap() == 1 && isWorldMap())
        return true;
    for (int i = 0; i < lastRead.size(); ++i)
        acct->setRankSlot(i, lastRead.at(i));
    acct->setRankUsed(lastUsed);
    acct->updateTimeMarkers();
    setAborted(true);
    return false;
}

bool GameBoxContent::worldCollect(int /*count*/)
{
    GameAcct *acct = currentAcct();
    if (!acct)
        return true;
    const QString templates = worldFieldTemplates();
    if (templates.isEmpty()) {
        m_logger->logLevel1(tr("not allow to collect any resource"));
        return true;
    }
    if (acct->runtimeInt(QStringLiteral("CitySoldierNum")) == 0 &&
        acct->rankText() == QStringLiteral("%1/%2").arg(acct->freeRanks()).arg(acct->rankTotal())) {
        m_logger->logLevel1(tr("has no soldier to release"));
        return false;
    }
    // The free marches come from a list read on the world map; when it is not there (the game
    // gone), the search ends aborted and the account keeps the marches last read.
    if (!readMarchesOnWorldMap())
        return true;
    int remaining = acct->freeRanks();
    if (remaining == 0) {
        m_logger->logLevel1(tr("has no ranks to world collect"));
        return true;
    }
    qDebug().noquote() << QStringLiteral("================== remainRanksNum ") << remaining;
    const int rings = m_properties->intValue(QStringLiteral("CollectRoundNum"));
    if (rings < 1)
        return true;

    bool goOn = true;
    const int maxFinds = m_properties->intValue(QStringLiteral("LastMaxFindFieldNum"));
    SpiralSearch search;
    search.ringMayStart = [&] {
        const bool task = hasTaskIcon();
        const bool topBar = hasTopBarIcon();
        return task && topBar && remaining > 0 && goOn && !isAborted();
    };
    search.stepMayRun = [&] {
        return remaining > 0 && isMainScene() && isRunning() && goOn && !isAborted();
    };
    search.attempt = [&](const QPoint &view) {
        emit fixWorldMapChildScene();
        if (checkBeAttacked()) {
            m_logger->logLevel0(tr("continue to collect"));
            enterWorldMap();
            moveViewTo(view, 2);
        }
        int depth = 0;
        collectAtView(view, templates, remaining, goOn, depth);
    };
    search.afterMove = [&](bool ringStart) {
        if (ringStart)
            emit fixWorldMapChildScene();
        acct->addRuntimeInt(key(kLastFindNum), 1);
        const int finds = acct->runtimeInt(key(kLastFindNum));
        if (finds > maxFinds) {
            acct->setRuntimeValue(key(kLastFindNum), 0);
            waitLoading();
        }
        if (!ringStart)
            qDebug().noquote() << QStringLiteral("maxNum ") << maxFinds << QStringLiteral("  curNum ")
                               << finds;
    };
    search.marchesLeft = [&] {
        return remaining > 0;
    };
    walkSpiral(rings, search);
    return true;
}

void GameBoxContent::collectAtView(const QPoint &view, const QString &templates, int &remaining, bool &goOn,
                                   int &depth)
{
    ++depth;
    if (isAborted() || depth > kMaxDepth || remaining <= 0 || !goOn)
        return;
    GameAcct *acct = currentAcct();
    if (!acct)
        return;
    QList<QPoint> fields = m_vesk->findPicsPerSim(kFieldSearch.left(), kFieldSearch.top(),
                                                  kFieldSearch.right(), kFieldSearch.bottom(), templates);
    dropLocatedFields(view, fields);
    dropBusyFields(fields);
    if (fields.isEmpty())
        return;

    const QPoint p = fields.first();
    centreOn(p);
    clickAt(kScreenMiddle);

    const QString foodAlertSeen = QStringLiteral("CheckedFoodFieldAlert");
    if (!m_properties->boolValue(foodAlertSeen) &&
        findsPic(191, 81, 245, 132, "ab_food_field_alert.bmp", 0.9)) {
        m_properties->setAcctValue(m_properties->currentAcctIndex(), foodAlertSeen, true);
        pressEsc();
        sleepMs(500);
    }

    const QPoint occupy = findPicAt(280, 230, 500, 427, "ab_button_occupy.bmp", 0.85);
    const QPoint tip = findPicAt(0, 230, 280, 427, "ab_button_tip.bmp", 0.85);
    if (occupy.x() < 1 || tip.x() < 1) {
        qDebug().noquote() << QStringLiteral("not found occupy button");
        qDebug().noquote() << QStringLiteral("restore  to old view");
        if (tip.x() > 0)
            centreOn(restorePointOf(p));
        return;
    }
    waitFieldPanel(occupy);
    clickAt(occupy);

    const int mode = remaining == 1 && m_properties->boolValue(QStringLiteral("LastRankFullSolider")) ? 2 : 1;
    if (!checkRanksAvailable(mode)) {
        waitLoading();
        m_logger->logLevel1(tr("has no soldier to release"));
        goOn = false;
        return;
    }
    recordLocatedField(view.x(), view.y(), p.x(), p.y());
    waitMarchPanel();
    if (isAborted())
        return;
    clickClose(); // sets the march off; the map goes back to the own city
    sleepMs(1000);
    waitLoading();
    if (!readMarchesOnWorldMap())
        return;
    remaining = acct->freeRanks();
    if (remaining > 0)
        moveViewTo(view, 2);
    if (fields.size() > 1)
        collectAtView(view, templates, remaining, goOn, depth);
}

int GameBoxContent::campOnEmptySpace(int count)
{
    const int rings = m_properties->intValue(QStringLiteral("CollectRoundNum"));
    int remaining = count;
    bool goOn = true;
    SpiralSearch search;
    search.ringMayStart = [&] {
        return isRunning() && remaining > 0 && goOn && !isAborted();
    };
    search.stepMayRun = [&] {
        if (remaining <= 0)
            return false;
        const bool task = hasTaskIcon();
        const bool topBar = hasTopBarIcon();
        return task && topBar && isRunning() && goOn && !isAborted();
    };
    search.attempt = [&](const QPoint &view) {
        int depth = 0;
        campAtView(view, QString::fromLatin1(kEmptySpaces), remaining, goOn, depth);
    };
    search.afterMove = [&](bool) {
        waitLoading();
    };
    search.marchesLeft = [&] {
        return remaining > 0;
    };
    walkSpiral(rings, search);

    if (GameAcct *acct = currentAcct())
        acct->setState(GameAcct::Harvestable);
    emitOperation(kOperationAcctTable);
    return 1;
}

void GameBoxContent::campAtView(const QPoint &view, const QString &templates, int &remaining, bool &goOn,
                                int &depth)
{
    ++depth;
    if (isAborted() || depth > kMaxDepth || remaining <= 0 || !goOn)
        return;
    QList<QPoint> spaces = m_vesk->findPics(kSpaceSearch.left(), kSpaceSearch.top(), kSpaceSearch.right(),
                                            kSpaceSearch.bottom(), templates, kSpaceSim);
    dropLocatedFields(view, spaces);
    dropBusyFields(spaces);
    if (spaces.isEmpty())
        return;

    const QPoint p = spaces.first();
    QPoint q = p;
    bool popupAtPoint = false;
    if (p.x() >= 0 && p.x() <= 398 && p.y() >= 89 && p.y() <= 519) {
        clickAt(p);
        popupAtPoint =
            findsPic(p.x() - 250, p.y() - 100, qMax(p.x(), 250), p.y() + 100, "ab_move_tall.bmp", 0.9);
    }
    if (!popupAtPoint) {
        centreOn(p);
        q = QPoint(274, 332);
        if (!findsPic(0, 245, 280, 427, "ab_move_tall.bmp", 0.9)) {
            // Drags the map back by as much as centring moved it, so the view stays the spiral's.
            centreOn(restorePointOf(p));
            return;
        }
    }

    QPoint occupy = findPicAt(q.x(), q.y() - 60, q.x() + 250, q.y() + 100, "ab_button_occupy.bmp", 0.9);
    if (occupy.x() <= 0) {
        centreOn(q);
        occupy = findPicAt(280, 245, 450, 427, "ab_button_occupy.bmp", 0.9);
        if (occupy.x() <= 0) {
            qDebug().noquote() << QStringLiteral("not found occupy button ") << depth;
            return;
        }
    }
    clickAt(occupy);
    const bool sent = checkRanksAvailable(1);
    --remaining; // counted whether or not the march went
    if (!sent) {
        m_logger->logLevel1(tr("has no soldier to release"));
        goOn = false;
        return;
    }
    recordLocatedField(view.x(), view.y(), p.x(), p.y());
    clickClose();
    moveViewTo(view, 2);
    if (spaces.size() > 1)
        campAtView(view, templates, remaining, goOn, depth);
}

void GameBoxContent::dropLocatedFields(const QPoint &view, QList<QPoint> &points)
{
    GameAcct *acct = currentAcct();
    if (!acct)
        return;
    // Items that are not four numbers are passed over here and kept in the list.
    QList<QVector<int>> targets;
    const QStringList items =
        acct->runtimeValue(key(kLocatedFields)).toString().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    for (const QString &item : items) {
        const QStringList parts = item.split(QLatin1Char('_'));
        if (parts.size() != 4)
            continue;
        QVector<int> numbers;
        for (const QString &part : parts) {
            bool ok = false;
            numbers << part.toInt(&ok, 10);
            if (!ok)
                break;
        }
        if (numbers.size() == 4 && numbers.at(0) == view.x() && numbers.at(1) == view.y())
            targets << numbers;
    }
    for (int i = points.size() - 1; i >= 0; --i) {
        for (const QVector<int> &t : qAsConst(targets)) {
            if (qAbs(points.at(i).x() - t.at(2)) + qAbs(points.at(i).y() - t.at(3)) < kSameTargetDistance) {
                points.removeAt(i);
                break;
            }
        }
    }
}

void GameBoxContent::dropBusyFields(QList<QPoint> &points)
{
    int removed = 0;
    for (int i = points.size() - 1; i >= 0; --i) {
        const QPoint p = points.at(i);
        const int x1 = p.x() - kBusyReach, y1 = p.y() - kBusyReach;
        const int x2 = p.x() + kBusyReach, y2 = p.y() + kBusyReach;
        bool busy = colorCount(x1, y1, x2, y2, kBusyGreen) > 30;
        if (!busy) {
            const int white = colorCount(x1, y1, x2, y2, kBusyWhite);
            busy = white >= 16 && white <= 69;
        }
        if (busy) {
            points.removeAt(i);
            ++removed;
        }
    }
    qDebug().noquote() << QStringLiteral("removeFootingOrCollectingField   ") << removed;
    for (int i = points.size() - 1; i >= 0; --i)
        if (inButtonStrip(points.at(i)))
            points.removeAt(i);
    useScreenInput();
}

void GameBoxContent::recordLocatedField(int viewX, int viewY, int x, int y)
{
    GameAcct *acct = currentAcct();
    if (!acct)
        return;
    QStringList items =
        acct->runtimeValue(key(kLocatedFields)).toString().split(QLatin1Char('|'), Qt::SkipEmptyParts);
    items << QStringLiteral("%1_%2_%3_%4").arg(viewX).arg(viewY).arg(x).arg(y);
    acct->setRuntimeValue(key(kLocatedFields), items.join(QLatin1Char('|')));
}

bool GameBoxContent::checkRanksAvailable(double mode)
{
    if (findsPic(98, 200, 191, 280, "has_no_ranks.bmp", 0.8)) {
        useScreenInput();
        m_logger->logLevel1(tr("has no ranks "));
        m_dm->clickAt(440, 39, 1, 30);
        sleepMs(100);
        return false;
    }
    if (colorCount(229, 321, 314, 346, "1b1b1b-030303") > 400) { // no soldiers in the city
        useScreenInput();
        clickBack();
        return false;
    }
    const int refused = colorCount(283, 432, 356, 455, "d4ab76-0f0f0f|bb9768-0f0f0f");
    useScreenInput();
    if (refused > 20) {
        clickBack();
        return false;
    }
    if (mode == 2) {
        m_logger->logLevel0(tr("full soldier collect"));
        fillAllTroops();
    }
    // One press of the march button; a stopped or aborted box sends nothing.
    if (isRunning() && !isAborted()) {
        m_dm->clickAtPoint(kMarchButton, 1, 30);
        sleepMs(1000);
    }
    return true;
}

void GameBoxContent::fillAllTroops()
{
    for (int pass = 0; isRunning() && dragTroopSliders();) {
        scrollTroopList();
        if (++pass > 3)
            break;
    }
}

bool GameBoxContent::dragTroopSliders()
{
    const QList<QPoint> knobs =
        m_vesk->findPics(113, 300, 437, 483, QStringLiteral("ab_slide_army_but.bmp"), 0.9);
    for (const QPoint &knob : knobs) {
        m_dm->MoveToPoint(knob);
        sleepMs(100);
        m_dm->LeftDown();
        sleepMs(100);
        m_dm->MoveR(40, 0);
        sleepMs(100);
        m_dm->MoveR(200, 0);
        sleepMs(100);
        m_dm->LeftUp();
        sleepMs(100);
    }
    return !knobs.isEmpty();
}

void GameBoxContent::scrollTroopList()
{
    m_dm->MoveTo(58, 419);
    sleepMs(100);
    m_dm->LeftDown();
    sleepMs(100);
    m_dm->MoveR(0, -40);
    sleepMs(100);
    m_dm->MoveR(0, -110);
    sleepMs(100);
    m_dm->LeftUp();
    m_dm->MoveTo(58, 419);
    m_dm->LeftClick();
    sleepMs(500);
}

int GameBoxContent::jumpToWorldPosition(const QPoint &position)
{
    if (position.x() <= 0)
        return 0;
    // A typing that did not go through (failed, or nothing typed while aborted) ends the jump.
    const auto typeInto = [this](int fieldX, int fieldY, int value) {
        m_dm->clickAt(fieldX, fieldY, 1, 30);
        sleepMs(100);
        if (emitInputText(QString::number(value)) != 1)
            return false;
        m_dm->KeyPressStr(QStringLiteral("enter"));
        sleepMs(100);
        return true;
    };
    m_dm->clickAt(152, 475, 1, 30); // opens the coordinate form
    sleepMs(100);
    if (!typeInto(100, 291, position.x()) || !typeInto(322, 289, position.y()))
        return 0;
    clickAtXY(242, 386);
    return 1;
}
