// The box's life: construction, its engine, start and stop, scene texts and the settings list.
#include "runtime/gamebox.h"

#include "core/configuration.h"
#include "core/logger.h"
#include "core/properties.h"
#include "core/qtool.h"
#include "device/engine.h"
#include "platform/clock.h"
#include "runtime/changeacctadapter.h"
#include "runtime/dynamicscene.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gamescenedesktop.h"
#include "runtime/gamesceneexception.h"
#include "runtime/gamescenemain.h"
#include "runtime/gametask.h"
#include "runtime/remotescenetexts.h"

#include <QDebug>

class GameBox::LoopThread : public QThread
{
public:
    explicit LoopThread(GameBox *box) : m_box(box) {}

protected:
    void run() override { m_box->run(); }

private:
    GameBox *const m_box;
};

GameBox::GameBox(int index, QObject *parent)
    : QObject(parent), m_content(std::make_unique<GameBoxContent>(index)), m_thread(new LoopThread(this))
{
    static const int itemsType = qRegisterMetaType<QList<SettingItem>>("QList<SettingItem>");
    Q_UNUSED(itemsType)
    GameBoxContent *content = m_content.get();
    m_changeAcctAdapter = new ChangeAcctAdapter(content, this);

    // The content's requests run on the thread that makes them (the box's) before they return.
    connect(content, &GameBoxContent::gameContent_status_changed, this,
            &GameBox::on_gameContent_status_changed, Qt::DirectConnection);
    connect(content, &GameBoxContent::fixGameStatus, this, qOverload<int>(&GameBox::fixGameRunStatus),
            Qt::DirectConnection);
    connect(content, &GameBoxContent::setDMFind, this, &GameBox::setDMFind, Qt::DirectConnection);
    connect(content, &GameBoxContent::resetCurrentSceneTick, this, &GameBox::resetCurrentSceneTick,
            Qt::DirectConnection);
    connect(content, &GameBoxContent::activeSettingUpdated, this, &GameBox::emitActiveSettingUpdated,
            Qt::DirectConnection);
    connect(content, &GameBoxContent::operation, this, &GameBox::operation, Qt::DirectConnection);
    connect(content, &GameBoxContent::inputText, this, &GameBox::inputText, Qt::DirectConnection);
    connect(content, &GameBoxContent::changeNextAcctAdapter, m_changeAcctAdapter,
            &ChangeAcctAdapter::changeNextAcct, Qt::DirectConnection);

    m_mainScene = new GameSceneMain(content, this);
    // The box object stays on the thread that made it: only a direct connection runs the child
    // scenes on the box's thread, with its picture search, before the content goes on.
    connect(content, &GameBoxContent::fixWorldMapChildScene, m_mainScene,
            &GameSceneMain::fixWorldMapException, Qt::DirectConnection);
    m_exceptionScene = new GameSceneException(content, this);
    connect(content, &GameBoxContent::handleGamePopups, m_exceptionScene, &GameSceneException::handlePopups,
            Qt::DirectConnection);
    m_desktopScene = new GameSceneDesktop(content, this);
    m_scenes = {m_mainScene, m_exceptionScene, m_desktopScene};

    parseRemoteScenes(RemoteSceneTexts::text(RemoteSceneTexts::Scenes));
    parseMainChildScenes(RemoteSceneTexts::text(RemoteSceneTexts::MainChildScenes));
    parseWorldMapChildScenes(RemoteSceneTexts::text(RemoteSceneTexts::WorldMapChildScenes));
}

GameBox::~GameBox()
{
    if (m_thread->isRunning()) {
        m_content->stop(false);
        joinThread();
    }
    delete m_thread;
    // The scenes and the switcher use the content: they go before it.
    m_scenes.clear();
    delete m_mainScene;
    delete m_exceptionScene;
    delete m_desktopScene;
    delete m_changeAcctAdapter;
    m_remoteScenes.replace({});
    m_remoteScenes.deleteRetired();
    qDeleteAll(m_tasks);
    setEngine(std::shared_ptr<Engine>());
}

int GameBox::index() const
{
    return m_content->boxIndex();
}

std::shared_ptr<Engine> GameBox::engine() const
{
    std::lock_guard<std::mutex> lock(m_engineLock);
    return m_engine;
}

void GameBox::setEngine(Engine *engine)
{
    if (engine == this->engine().get())
        return;
    setEngine(std::shared_ptr<Engine>(engine));
}

void GameBox::setEngine(std::shared_ptr<Engine> engine)
{
    if (engine)
        engine->setContent(m_content.get());
    std::shared_ptr<Engine> old;
    {
        std::lock_guard<std::mutex> lock(m_engineLock);
        if (engine == m_engine)
            return;
        old = std::move(m_engine);
        m_engine = engine;
    }
    disconnect(m_zoomConnection);
    if (engine) {
        // The content asks for a zoom-out of the view; the engine's emulator line does it.
        const std::weak_ptr<Engine> weak = engine;
        m_zoomConnection = connect(
            m_content.get(), &GameBoxContent::zoomViewAngle, this,
            [weak] {
                if (const std::shared_ptr<Engine> current = weak.lock())
                    current->on_zoomViewAngle();
            },
            Qt::DirectConnection);
    }
    // The old engine is deleted here unless another thread still holds it; then with its last
    // reference.
}

void GameBox::markStarting()
{
    const std::shared_ptr<Engine> current = engine();
    if (!current) {
        m_content->setStarting();
        return;
    }
    std::lock_guard<std::mutex> hold(current->captureLock());
    m_content->setStarting();
}

void GameBox::initOnce()
{
    if (m_initialised)
        return;
    m_initialised = true;
    Properties *properties = m_content->properties();
    properties->buildGameAccts();
    properties->loadSettings();
    emitActiveSettingUpdated();
}

void GameBox::resetBox()
{
    // A Stop that cut a switch short left the game part-way through its login.
    if (m_content->properties()->changeAcctFlag() == ChangeAcctSwitching)
        m_changeAcctAdapter->restartGameAtNextSwitch();
    m_content->properties()->resetValidAccts();
    m_content->setRunTasks(false);
    for (GameTask *task : qAsConst(m_tasks))
        task->resetTimer();
    m_content->setStartTime(static_cast<int>(QTool::currentSecs()));
    m_unknownTicks = 0;
    m_lightRestartCount = 0;
    m_bindFailCount = 0;
    m_lastScene = nullptr;
    m_currentScene = nullptr;
}

bool GameBox::startBox()
{
    if (!m_content->isStarting())
        return false;
    // A thread object runs again only once its previous run has ended.
    joinThread();
    m_content->logger()->logLevel2(tr("game_box_start"));
    m_content->setStartTime(static_cast<int>(QTool::currentSecs()));
    Clock::instance().announceThread();
    m_thread->start(QThread::InheritPriority);
    return true;
}

void GameBox::stopBox(int reason)
{
    if (!m_content->isStopped()) {
        m_content->logger()->logLevel0(tr("[%1][%2]").arg(index()).arg(reason));
        // A box still linking may have no engine yet.
        if (const std::shared_ptr<Engine> current = engine())
            current->unlock();
    }
    m_content->stop(false);
}

void GameBox::requestStop()
{
    if (m_content->isActive())
        m_content->setStopRequested();
}

void GameBox::joinThread()
{
    // Only a join that may wait stands aside from a test clock's lockstep: standing aside for
    // nothing would let the time move on meanwhile.
    if (!m_thread->isRunning())
        return;
    Clock::JoinScope joining;
    m_thread->wait();
}

bool GameBox::isThreadRunning() const
{
    return m_thread->isRunning();
}

QThread *GameBox::loopThread() const
{
    return m_thread;
}

void GameBox::parseRemoteScenes(const QString &text)
{
    qDebug().noquote() << QStringLiteral("parseRemoteScenes  %1").arg(index());
    m_remoteScenes.replace(DynamicScene::parseText(m_content.get(), text));
}

void GameBox::parseMainChildScenes(const QString &text)
{
    m_mainScene->parseChildRemoteScenes(text);
}

void GameBox::parseWorldMapChildScenes(const QString &text)
{
    m_mainScene->parseWorldMapRemoteScenes(text);
}

int GameBox::sceneTicks(const QString &sceneName) const
{
    return m_content->properties()->runInt(QStringLiteral("SCENE_TICK_") + sceneName);
}

void GameBox::addSceneTick(const QString &sceneName)
{
    m_content->properties()->addRunValue(QStringLiteral("SCENE_TICK_") + sceneName, 1);
}

void GameBox::resetSceneTicks(const QString &sceneName)
{
    m_content->properties()->setRunValue(QStringLiteral("SCENE_TICK_") + sceneName, 0);
}

QList<GameTask *> GameBox::pendingTasks() const
{
    QList<GameTask *> pending;
    if (!m_currentScene)
        return pending;
    for (GameTask *task : m_tasks)
        if (task->sceneName().isEmpty() || task->sceneName() == m_currentScene->objectName())
            pending << task;
    return pending;
}

void GameBox::addTask(GameTask *task)
{
    task->setParent(this);
    m_tasks << task;
}

void GameBox::emitActiveSettingUpdated()
{
    if (!m_content->isCurrent())
        return;
    const Configuration &configuration = Configuration::instance();
    const Properties *properties = m_content->properties();
    QList<SettingItem> items;
    for (const QString &key : configuration.keysOfScope(-1)) {
        const SettingScope scope = configuration.itemScope(key);
        if (scope == SettingScope::Acct)
            continue;
        const QVariant value =
            scope == SettingScope::Global ? configuration.value(key) : properties->value(key);
        items << SettingItem(key, configuration.itemKind(key), value, SettingScope::Share);
    }
    emit active_settings_updated(index(), items);
}

void GameBox::on_gameContent_status_changed(int boxIndex)
{
    emit gameBox_status_changed(boxIndex);
}

int GameBox::inputText(const QString &text)
{
    const std::shared_ptr<Engine> current = engine();
    return current ? current->inputText(text) : 0;
}
