#include "runtime/boxfixture.h"

#include "core/gameacct.h"
#include "core/line.h"
#include "core/logger.h"
#include "core/properties.h"
#include "device/vesk.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "support/testpictures.h"

bool RecordingEngine::restartGame()
{
    ++restartGames;
    return true;
}

bool RecordingEngine::isAlive()
{
    if (onAlive)
        onAlive();
    return alive;
}

bool RecordingEngine::restartWithGame()
{
    ++restartsWithGame;
    alive = comesUp.load();
    return comesUp;
}

bool RecordingEngine::lock()
{
    ++locks;
    if (onLock)
        onLock();
    if (failLocks > 0) {
        --failLocks;
        return false;
    }
    return TestEngine::lock();
}

bool RecordingEngine::unlock()
{
    ++unlocks;
    return TestEngine::unlock();
}

int RecordingEngine::dismissZoomAlert()
{
    ++zoomAlerts;
    return 1;
}

bool RecordingEngine::quitEmulator()
{
    ++quits;
    return true;
}

bool RecordingEngine::autoFixEmulatorSettings()
{
    if (onSettings)
        onSettings();
    return true;
}

RecordingEngine *giveRecordingEngine(GameBox *box, int window)
{
    auto *engine = new RecordingEngine(QStringLiteral("/emulators/box%1").arg(box->index()));
    engine->setWindow(window);
    box->setEngine(engine);
    box->initOnce();
    box->content()->currentAcct()->saveNameImage(TestPictures::solidFrame(170, 28, qRgb(0, 0, 0)));
    box->content()->properties()->setValue(QStringLiteral("AutoDetectEmulator"), false, false);
    return engine;
}

void LogLines::listen(Logger *logger)
{
    logger->activate();
    QObject::connect(logger, &Logger::active_logger_updated, [this](const Line &line) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_lines << line.text().section(QLatin1Char(' '), 2); // after "[box-acct]MM-dd hh:mm:ss"
    });
}

QStringList LogLines::lines() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines;
}

namespace {
class CountingMode : public WorkMode
{
public:
    CountingMode(CountingModes &modes, GameBoxContent *content, QObject *parent)
        : WorkMode(content, parent), m_modes(modes)
    {}
    int doWork() override
    {
        if (m_modes.duringCycle)
            m_modes.duringCycle(content());
        ++m_modes.cycles;
        return Done;
    }

private:
    CountingModes &m_modes;
};

WorkModeFactory::Maker countingMaker(CountingModes &modes)
{
    return [&modes](GameBoxContent *content, QObject *parent) {
        return new CountingMode(modes, content, parent);
    };
}

const QRgb kTopBar = qRgb(0xfd, 0xb3, 0x16);
const QRgb kDesktopOrange = qRgb(0xf3, 0x80, 0x25);
} // namespace

CountingModes::CountingModes()
    : normal(WorkModeFactory::Normal, countingMaker(*this)),
      harvest(WorkModeFactory::Harvest, countingMaker(*this))
{}

QImage mainScreen()
{
    return Screen()
        .picture("scene_main_task_icon.bmp", QPoint(144, 592))
        .colour(QRect(471, 15, 28, 29), kTopBar, 101);
}

QImage worldMapScreen()
{
    return Screen()
        .picture("scene_main_task_icon.bmp", QPoint(144, 592))
        .colour(QRect(471, 15, 28, 29), kTopBar, 101)
        .picture("world_tall.bmp", QPoint(36, 590));
}

QImage desktopScreen()
{
    return Screen().colour(QRect(36, 127, 85, 83), kDesktopOrange, 3001);
}

QImage unknownScreen()
{
    return Screen();
}

void BoxFixture::SetUpTestSuite()
{
    Vesk::loadTemplates();
}

void BoxFixture::SetUp()
{
    clock.setLockstep(true);
    clock.threadStarted();
    box = std::make_unique<GameBox>(0);
    engine = new RecordingEngine;
    engine->setWindow(window.handle());
    box->setEngine(engine);
    engine->lock(); // for the tests that drive the box from the test thread
    box->initOnce();
    // A saved account name: the main scene's account check then needs no panel.
    box->content()->currentAcct()->saveNameImage(TestPictures::solidFrame(170, 28, qRgb(0, 0, 0)));
    log.listen(box->content()->logger());
}

void BoxFixture::TearDown()
{
    box.reset();
}

void BoxFixture::startLoop()
{
    box->markStarting();
    box->resetBox();
    startedAt = clock.msecsSinceEpoch();
    ASSERT_TRUE(box->startBox());
}

void BoxFixture::afterTick(int n)
{
    const qint64 until = startedAt + n * 1000LL + 500;
    const qint64 now = clock.msecsSinceEpoch();
    if (until > now)
        clock.sleepMs(until - now);
}

void BoxFixture::stopAndJoin()
{
    box->stopBox(-1);
    box->joinThread();
}
