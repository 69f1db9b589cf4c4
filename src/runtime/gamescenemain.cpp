#include "runtime/gamescenemain.h"

#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "device/vesk_bmp.h"
#include "platform/clock.h"
#include "runtime/dynamicscene.h"
#include "runtime/gameboxcontent.h"
#include "runtime/workmode.h"
#include "runtime/workmodefactory.h"

#include <QDebug>

namespace {
// The account information panel, as the back button opens it.
struct PanelMark
{
    int x1, y1, x2, y2;
    const char *name;
};
const PanelMark kInfoPanelMarks[] = {{94, 562, 121, 588, "ab_info.bmp"},
                                     {22, 39, 71, 84, "ab_info_left_top.bmp"}};
constexpr double kInfoPanelSimilarity = 0.9;
constexpr int kInfoPanelTries = 30;
// The player's name on that panel.
const QRect kNameArea(QPoint(173, 17), QPoint(343, 45));
constexpr double kSameNameSimilarity = 0.98;
// Failed cycles of one account retried before the box moves on to the next account.
constexpr int kFailedCycleRetries = 5;

const char kSameAcctCycles[] = "SameAcctLastDoWorkCycleNum";
} // namespace

GameSceneMain::GameSceneMain(GameBoxContent *content, QObject *parent) : GameScene(content, parent)
{
    setObjectName(QStringLiteral("GameSceneMain"));
    setMaxTick(kNoTickLimit);
    m_normalMode = WorkModeFactory::create(WorkModeFactory::Normal, content, this);
    m_harvestMode = WorkModeFactory::create(WorkModeFactory::Harvest, content, this);
}

bool GameSceneMain::match()
{
    deleteRetiredChildScenes();
    return content()->isMainScene();
}

int GameSceneMain::work()
{
    return workCycle();
}

QString GameSceneMain::description() const
{
    return tr("scene main ui");
}

int GameSceneMain::workCycle()
{
    GameBoxContent *const box = content();
    Properties *const properties = box->properties();
    fixCityMapException();
    box->clearAborted();
    box->logger()->setAcctIndex(properties->currentAcctIndex());

    switch (checkGameAcctInfo()) {
    case 2:
        // The account panel never opened, unless a Stop ended the wait for it.
        if (box->isRunning())
            box->emitFixGameStatus(GameBoxContent::FixRestartGameCounted);
        return 0;
    case 0:
        box->logger()->logLevel1(tr("acct valid ,login game acct again"));
        box->loginAgain();
        return 0;
    default:
        break;
    }

    if (GameAcct *acct = box->currentAcct())
        acct->setState(2);
    box->emitOperation(11);
    harvestTimeCheck();
    const bool harvest = isAcctHarvestMode();
    m_normalMode->resetAcctFlags();
    const int result = (harvest ? m_harvestMode : m_normalMode)->doWork();

    if (result == WorkMode::Done) {
        properties->setChangeAcctFlag(ChangeAcctWanted);
        if (GameAcct *acct = box->currentAcct())
            acct->addRuntimeInt(QStringLiteral("DoWorkNum"), 1);
    } else if (result == WorkMode::Aborted) {
        // A cycle that a Stop cut short did not time out: no failure to log, no game to restart.
        if (box->isActive()) {
            box->logger()->logLevel1(tr("time out then restart game"));
            box->emitFixGameStatus(GameBoxContent::FixRestartGameCounted);
        }
    } else {
        const int failed = properties->runInt(QLatin1String(kSameAcctCycles));
        if (failed < kFailedCycleRetries) {
            properties->setRunValue(QLatin1String(kSameAcctCycles), failed + 1);
        } else {
            box->logger()->logLevel0(tr("last cycle error %1,next cycle").arg(failed));
            properties->setRunValue(QLatin1String(kSameAcctCycles), 0);
            properties->setChangeAcctFlag(ChangeAcctWanted);
        }
    }
    return 0;
}

int GameSceneMain::checkGameAcctInfo()
{
    GameBoxContent *const box = content();
    GameAcct *const acct = box->currentAcct();
    if (!acct)
        return 1;
    const bool checkName = box->properties()->boolValue(QStringLiteral("CheckSinaGameProgess")) &&
                           acct->settingInt(QStringLiteral("GameClientType")) == 0;
    if (!acct->nameImage().isNull() && !checkName)
        return 1;

    box->clickBack();
    sleepMs(1000);
    if (!waitInfoOpened())
        return 2;
    fixCityMapException();

    const uchar *data = nullptr;
    int size = 0;
    box->dm()->GetScreenDataBmp(kNameArea.left(), kNameArea.top(), kNameArea.right(), kNameArea.bottom(),
                                data, size);
    if (!data || size <= 0) {
        box->logger()->logLevel1(tr("capture acct failed "));
        return 1;
    }
    const QImage captured = veskMatToQImage(veskBmpToMat(data, size)); // owns its pixels
    box->clickBack();

    const QImage stored = acct->nameImage();
    if (stored.isNull()) {
        acct->saveNameImage(captured);
        return 1;
    }
    if (!checkName)
        return 1;
    return Vesk::isSameImage(captured, stored, kSameNameSimilarity) ? 1 : 0;
}

bool GameSceneMain::waitInfoOpened()
{
    Vesk *const vesk = content()->vesk();
    const auto open = [vesk] {
        for (const PanelMark &mark : kInfoPanelMarks)
            if (!vesk->hasPic(mark.x1, mark.y1, mark.x2, mark.y2, QLatin1String(mark.name),
                              kInfoPanelSimilarity))
                return false;
        return true;
    };
    return content()->pollWait({nullptr, 1000, false, false, false, open, {}, kInfoPanelTries});
}

void GameSceneMain::harvestTimeCheck()
{
    Properties *const properties = content()->properties();
    if (properties->harvestMode() == 0)
        return;
    const qint64 elapsed = Clock::instance().secsSinceEpoch() - properties->startHarvestTime();
    if (elapsed <= qint64(properties->intValue(QStringLiteral("HarvestModeTotalTime"))) * 60)
        return;
    content()->logger()->logLevel0(tr("harvest time out ,close harvest mode"));
    properties->setHarvestMode(0);
    properties->setAllAcctRunValue(QStringLiteral("ToReturnAllCampedRanks"), true);
    content()->emitOperation(13);
}

bool GameSceneMain::isAcctHarvestMode()
{
    Properties *const properties = content()->properties();
    if (properties->harvestMode() == 0)
        return false;
    const int min = properties->intValue(QStringLiteral("HarvestModeAcctMinNO"));
    const int max = properties->intValue(QStringLiteral("HarvestModeAcctMaxNO"));
    const int number = properties->currentAcctIndex() + 1;
    return max >= min && min <= number && number <= max;
}

int GameSceneMain::fixCityMapException()
{
    return runChildScenes(m_cityChildScenes, "fixCityMapException  ");
}

int GameSceneMain::fixWorldMapException()
{
    return runChildScenes(m_worldMapChildScenes, "fixWorldMapException  ");
}

int GameSceneMain::runChildScenes(SceneList &list, const char *trace)
{
    list.forEachMatch([trace](GameScene *scene) {
        qDebug().noquote() << trace << scene->description();
        scene->work();
    });
    return 1;
}

void GameSceneMain::parseChildRemoteScenes(const QString &text)
{
    parseChildScenes(m_cityChildScenes, text, "parseChildRemoteScenes  ");
}

void GameSceneMain::parseWorldMapRemoteScenes(const QString &text)
{
    parseChildScenes(m_worldMapChildScenes, text, "parseWorldMapRemoteScenes  ");
}

void GameSceneMain::parseChildScenes(SceneList &list, const QString &text, const char *trace)
{
    qDebug().noquote() << trace << content()->boxIndex();
    list.replace(DynamicScene::parseText(content(), text));
}

void GameSceneMain::deleteRetiredChildScenes()
{
    m_cityChildScenes.deleteRetired();
    m_worldMapChildScenes.deleteRetired();
}
