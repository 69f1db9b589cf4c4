// Map view navigation of the box content: slides, the city's top-left corner, the city/world
// switch and centring a point of the world map.
#include "runtime/gameboxcontent.h"

#include "core/gameacct.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"

#include <QDebug>

namespace {
// One slide: where the drag starts, the 40-pixel move that starts it, and the move that carries
// the map, long for the city (mode 1) and shorter for the world map (any other mode).
struct SlideGeometry
{
    const char *name;
    QPoint startLong;
    QPoint startShort;
    QPoint startMove;
    QPoint carryLong;
    QPoint carryShort;
    QPoint viewStep;
};

const SlideGeometry kSlides[] = {
    {"slideLeft", {0, 320}, {100, 343}, {40, 0}, {370, 0}, {300, 0}, {-1, 0}},
    {"slideRight", {500, 330}, {500, 330}, {-40, 0}, {-370, 0}, {-300, 0}, {1, 0}},
    {"slideTop", {441, 71}, {441, 71}, {0, 40}, {0, 300}, {0, 280}, {0, -1}},
    {"slideDown", {404, 508}, {404, 508}, {0, -40}, {0, -300}, {0, -280}, {0, 1}},
};

// The city map's top-left screen shows one of two corner marks.
struct CornerMark
{
    int x1, y1, x2, y2;
    const char *name;
};
const CornerMark kTopLeftMarks[] = {
    {337, 120, 374, 150, "ab_scene_main_left_top.bmp"},
    {111, 131, 148, 161, "ab_scene_main_left_top2.bmp"},
};
constexpr double kTopLeftSim = 0.85;

const QPoint kCityWorldButton(34, 588);
const QPoint kScreenMiddle(255, 320);
constexpr int kOperationFixCityMap = 58;
constexpr int kLeftSlidesPerRound = 6;

} // namespace

void GameBoxContent::slide(SlideKind kind, int mode)
{
    if (!isRunning())
        return;
    const SlideGeometry &g = kSlides[static_cast<int>(kind)];
    qDebug().noquote() << QString::fromLatin1(g.name);
    if (kind == SlideKind::Left)
        qDebug().noquote() << QStringLiteral("k ") << 1;
    m_viewPos += g.viewStep;
    const bool longDrag = mode == 1;
    m_dm->MoveToPoint(longDrag ? g.startLong : g.startShort);
    sleepMs(100);
    m_dm->LeftDown();
    sleepMs(100);
    m_dm->MoveR(g.startMove.x(), g.startMove.y());
    sleepMs(200);
    const QPoint carry = longDrag ? g.carryLong : g.carryShort;
    m_dm->MoveR(carry.x(), carry.y());
    sleepMs(200);
    m_dm->LeftUp();
    sleepMs(100);
}

void GameBoxContent::slideLeft(int mode)
{
    slide(SlideKind::Left, mode);
}

void GameBoxContent::slideRight(int mode)
{
    slide(SlideKind::Right, mode);
}

void GameBoxContent::slideTop(int mode)
{
    slide(SlideKind::Top, mode);
}

void GameBoxContent::slideDown(int mode)
{
    slide(SlideKind::Down, mode);
}

void GameBoxContent::moveViewTo(const QPoint &offset, int mode)
{
    qDebug().noquote() << QStringLiteral("moveViewTo ") << offset;
    for (int i = 0; i < qAbs(offset.x()); ++i)
        offset.x() < 1 ? slideLeft(mode) : slideRight(mode);
    for (int i = 0; i < qAbs(offset.y()); ++i)
        offset.y() < 1 ? slideTop(mode) : slideDown(mode);
}

void GameBoxContent::centreOn(const QPoint &point)
{
    qDebug().noquote() << QStringLiteral("reviewTargetField");
    m_dm->MoveToPoint(point);
    sleepMs(100);
    m_dm->LeftDown();
    sleepMs(100);
    m_dm->MoveR(40, 0);
    sleepMs(200);
    const QPoint carry = kScreenMiddle - point;
    m_dm->MoveR(carry.x(), carry.y());
    sleepMs(200);
    m_dm->LeftUp();
    sleepMs(100);
}

bool GameBoxContent::isAtTopLeft()
{
    // The main scene refreshes its city child scenes before every look at the corner.
    emitOperation(kOperationFixCityMap);
    for (const CornerMark &mark : kTopLeftMarks)
        if (findsPic(mark.x1, mark.y1, mark.x2, mark.y2, mark.name, kTopLeftSim))
            return true;
    return false;
}

bool GameBoxContent::slideLeftTop(int count)
{
    if (isAtTopLeft()) {
        m_viewPos = QPoint(0, 0);
        return true;
    }
    pressSpace(); // closes open panels
    qDebug().noquote() << QStringLiteral("slideLeftTop");
    for (int round = 0; round < count && isRunning(); ++round) {
        slideTop(1);
        for (int i = 0; i < kLeftSlidesPerRound; ++i) {
            slideLeft(1);
            if (isAtTopLeft()) {
                m_viewPos = QPoint(0, 0);
                return true;
            }
        }
    }
    if (!isAtTopLeft())
        return false;
    m_viewPos = QPoint(0, 0);
    return true;
}

bool GameBoxContent::positionInList(const QString &list) const
{
    if (list.contains(QLatin1String("-1,-1")))
        return true;
    for (const QString &item : list.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const int comma = item.indexOf(QLatin1Char(','));
        const QString xText = comma < 0 ? item : item.left(comma);
        const QString yText = comma < 0 ? QString() : item.mid(comma + 1);
        if (QPoint(xText.toInt(nullptr, 10), yText.toInt(nullptr, 10)) == m_viewPos)
            return true;
    }
    return false;
}

void GameBoxContent::toggleCityWorld()
{
    clickAt(kCityWorldButton);
    sleepMs(1000);
    waitCloud();
    waitLoading();
}

int GameBoxContent::enterCityView()
{
    if (isAborted())
        return 2;
    if (!isWorldMap())
        return 1;
    toggleCityWorld();
    waitCityView();
    return isAborted() ? 2 : 1;
}

int GameBoxContent::enterWorldMap()
{
    if (isAborted())
        return 2;
    if (!isWorldMap()) {
        toggleCityWorld();
        waitWorldMap();
        if (isAborted())
            return 2;
        emit fixWorldMapChildScene();
    }
    if (isAborted())
        return 2;
    readRankSlots();
    if (GameAcct *acct = currentAcct())
        acct->setRuntimeValue(QStringLiteral("DonotFocusCityUnderWorld"), false);
    return 1;
}

void GameBoxContent::focusWorldTall()
{
    sleepMs(1000);
    if (!isAborted() && isWorldMap()) {
        toggleCityWorld();
        waitCityView();
    }
    enterWorldMap(); // entering from the city centres the map on the own city
    qDebug().noquote() << QStringLiteral("focusWorldTall end");
}

bool GameBoxContent::findsPic(int x1, int y1, int x2, int y2, const char *name, double sim)
{
    return m_vesk->hasPic(x1, y1, x2, y2, QString::fromLatin1(name), sim);
}

QPoint GameBoxContent::findPicAt(int x1, int y1, int x2, int y2, const char *name, double sim)
{
    return m_vesk->findPic(x1, y1, x2, y2, QString::fromLatin1(name), sim);
}
