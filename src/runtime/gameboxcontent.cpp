#include "runtime/gameboxcontent.h"

#include "core/configuration.h"
#include "core/logger.h"
#include "core/properties.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"

#include <QDebug>
#include <QDir>

namespace {
// Fixed points of the game's screens (client pixels of the 517 x 642 game screen).
const QPoint kBackArrow(27, 28);
const QPoint kPanelClose(440, 39);

// The three glyph dictionaries of the asset folder: march states, march times, remaining times.
const char *const kDictionaries[] = {"troop_status.txt", "rank_time.txt", "cost_time.txt"};
constexpr int kScreenWidth = 517;
} // namespace

GameBoxContent::GameBoxContent(int boxIndex, QObject *parent)
    : QObject(parent), m_vesk(new Vesk), m_boxIndex(boxIndex)
{
    m_dm = m_vesk->dmsoft();
    m_properties = new Properties(boxIndex);
    m_logger = new Logger(boxIndex);
    m_dm->SetShowErrorMsg(0);
    // The plug-in's working folder must exist, or its files would have no place.
    const QString assetDir = Configuration::instance().assetDir();
    QDir().mkpath(assetDir);
    m_dm->SetPath(assetDir);
    for (int i = 0; i < 3; ++i)
        m_dm->SetDict(i, QString::fromLatin1(kDictionaries[i]));
}

GameBoxContent::~GameBoxContent()
{
    delete m_properties;
    delete m_logger;
    delete m_vesk; // owns the plug-in object
}

GameAcct *GameBoxContent::currentAcct() const
{
    return m_properties->currentAcct();
}

void GameBoxContent::setStatus(Status status)
{
    const int old = m_status.exchange(status);
    // A stop ends the pauses of the box's work (its loop's thread pauses while the box is
    // active), so the box leaves without waiting for them.
    if (status != Starting && status != Running)
        Clock::instance().wakeSleepers();
    if (old != status && isCurrent())
        emit gameContent_status_changed(m_boxIndex);
}

bool GameBoxContent::setRunningFromStarting()
{
    int expected = Starting;
    if (!m_status.compare_exchange_strong(expected, Running))
        return false;
    if (isCurrent())
        emit gameContent_status_changed(m_boxIndex);
    return true;
}

void GameBoxContent::stop(bool log)
{
    setStatus(Stopped);
    if (log)
        m_logger->logLevel1(tr("game_stopped"));
}

void GameBoxContent::emitOperation(int code)
{
    emit operation(m_boxIndex, m_properties->currentAcctIndex(), code);
}

void GameBoxContent::emitFixGameStatus(int mode)
{
    emit fixGameStatus(mode);
}

int GameBoxContent::emitInputText(const QString &text)
{
    if (isAborted())
        return 0;
    return emit inputText(text);
}

void GameBoxContent::clickAt(const QPoint &point)
{
    if (!isRunning() || isAborted())
        return;
    m_dm->clickAtPoint(point, 1, 30);
    sleepMs(1000);
}

void GameBoxContent::clickAtXY(int x, int y)
{
    clickAt(QPoint(x, y));
}

void GameBoxContent::clickTimes(const QPoint &point, int count, int delayMs)
{
    m_dm->MoveToPoint(point);
    int clicks = 0;
    for (;;) {
        sleepMs(delayMs);
        if (clicks >= count || !isRunning())
            break;
        m_dm->LeftClick();
        ++clicks;
    }
}

void GameBoxContent::clickBack()
{
    if (!isRunning())
        return;
    m_dm->clickAtPoint(kBackArrow, 1, 30);
    sleepMs(500);
}

void GameBoxContent::clickClose()
{
    m_dm->clickAtPoint(kPanelClose, 1, 30);
    sleepMs(100);
}

void GameBoxContent::clickCloseThen(const QPoint &point)
{
    clickClose();
    sleepMs(500);
    clickAt(point);
}

void GameBoxContent::pressEsc()
{
    m_dm->KeyPressChar(QStringLiteral("esc"));
}

void GameBoxContent::pressSpace()
{
    for (int i = 0; i < 3; ++i) {
        m_dm->KeyPressChar(QStringLiteral("space"));
        sleepMs(200);
    }
    sleepMs(2000);
}

bool GameBoxContent::useScreenInput()
{
    return m_dm->SetDisplayInput(QStringLiteral("screen")) == 1;
}

QString GameBoxContent::gameSettingValue(const QString &key) const
{
    return Configuration::instance().readIniValueIn(QStringLiteral("GAME_%1").arg(m_boxIndex), key);
}

void GameBoxContent::setGameSettingValue(const QString &key, const QVariant &value)
{
    Configuration::instance().writeIniValueIn(QStringLiteral("GAME_%1").arg(m_boxIndex), key,
                                              value.toString());
}

int pointsMinX(const QList<QPoint> &points)
{
    if (points.isEmpty())
        return -1;
    int minX = kScreenWidth;
    for (const QPoint &point : points)
        minX = qMin(minX, point.x());
    return minX;
}

int pointsMaxX(const QList<QPoint> &points)
{
    int maxX = -1;
    for (const QPoint &point : points)
        maxX = qMax(maxX, point.x());
    return maxX;
}
