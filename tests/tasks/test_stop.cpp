// What a Stop leaves when it comes in the middle of a wait or a walk, played against the game: no
// failure line, no restart asked for, no account held back.
#include "cyclefixture.h"

#include "core/gameacct.h"
#include "core/line.h"
#include "core/logger.h"
#include "core/properties.h"
#include "platform/clock.h"
#include "runtime/ewanloginhookaction.h"
#include "runtime/gamebox.h"
#include "runtime/gameboxcontent.h"
#include "runtime/gamescenemain.h"
#include "runtime/hookaction.h"
#include "runtime/sinaloginhookaction.h"
#include "tasks/normalmode.h"

#include "../device/testengine.h"

#include <QJsonArray>
#include <functional>
#include <memory>

namespace {
const QString kGather = QString::fromUtf8("采集");
// The box's operation that restarts the emulator and binds it again.
constexpr int kRestartEmulatorOperation = 55;
// How long a march time that cannot be read holds its account back.
constexpr int kUnreadMarchHoldSeconds = 600;

// An emulator line whose start waits for the emulator to come up, as the engines' starts do, until
// the box stops; its window binds only once the emulator is up. Every restart is counted.
class BootingEngine : public TestEngine
{
public:
    explicit BootingEngine(qint64 bindMs) : m_bindMs(bindMs) {}

    int restarts = 0;

    bool lock() override
    {
        Clock::instance().sleepMs(m_bindMs); // the bind settles
        return m_up;
    }
    bool restartGame() override
    {
        ++restarts;
        return true;
    }
    bool restartWithGame() override
    {
        ++restarts;
        m_up = false;
        for (int second = 0; second < kBootSeconds && content()->isActive(); ++second)
            Clock::instance().sleepMs(1000);
        m_up = content()->isActive();
        return m_up;
    }

private:
    static constexpr int kBootSeconds = 60;
    const qint64 m_bindMs;
    bool m_up = false;
};
} // namespace

class StopTest : public CycleTest
{
protected:
    // Records the box's log lines, restart requests and operations into the fixture's lists, as
    // start() does for the fixture's own box content.
    void listen(GameBoxContent *box)
    {
        box->logger()->activate();
        QObject::connect(box->logger(), &Logger::active_logger_updated, [this](const Line &line) {
            log << line.text().section(QLatin1Char(' '), 2);
            levels << line.level();
        });
        QObject::connect(box, &GameBoxContent::fixGameStatus, [this](int fixMode) { fixModes << fixMode; });
    }

    // A switch to the fixture's second account under way, the first one in the game.
    void switchToSecond()
    {
        GameAcct *second = content().properties()->gameAccts().at(1);
        content().setNextAcct(second);
        content().properties()->setChangeAcctFlag(ChangeAcctSwitching);
    }

    // A box of its own (the fixture's content stays out of it) with an engine that boots.
    GameBox &makeBox(qint64 bindMs)
    {
        m_box = std::make_unique<GameBox>(1);
        m_engine = new BootingEngine(bindMs);
        m_box->setEngine(m_engine);
        m_box->initOnce();
        listen(m_box->content());
        return *m_box;
    }
    BootingEngine &engine() { return *m_engine; }

    void TearDown() override
    {
        m_box.reset();
        CycleTest::TearDown();
    }

    std::unique_ptr<GameBox> m_box;
    BootingEngine *m_engine = nullptr;
};

// A Stop that comes in the middle of a wait or a walk ends it quietly: the box logs nothing after
// the Stop (but the end of its run), asks for no restart of the game or the emulator, and holds no
// account back, whatever the wait would have said had it run out.
TEST_F(StopTest, AStopDuringAWaitOrAWalkLogsNoFailureAndRestartsNothing)
{
    const QJsonObject cornerNeverFound{
        {"overrides", QJsonObject{{"city.topLeft", QJsonObject{{"at", QJsonArray{10, 300}}}}}}};
    const QJsonObject returningMarch =
        oneAccount({{"marchSlots", 2},
                    {"marches", QJsonArray{QJsonObject{{"state", kGather}, {"time", "01:00:00"}},
                                           QJsonObject{{"state", kGather}, {"seconds", 60}}}}});
    const auto sinaHook = [this] {
        sinaLoginHookAction hook(&content());
        return hook.performHook() == HookAction::RestartGame;
    };
    // The work cycle's steps ask for a restart through the box alone.
    const auto nextLogin = [this] {
        mode().scheduleNextLogin();
        return false;
    };
    const auto marchOut = [this] {
        acct()->setRankTotal(2);
        content().enterWorldMap();
    };
    const auto secondAccount = [this] {
        switchToSecond();
    };
    const struct
    {
        const char *what;
        QJsonObject game;
        std::function<void()> prepare;
        qint64 stopAfterMs;
        std::function<bool()> run; // runs what the Stop cuts short: true when its answer restarts
    } cases[] = {
        {"the city walk's drags to the top-left screen",
         cornerNeverFound,
         {},
         3000,
         [this] {
             mode().runTaskLoop();
             return false;
         }},
        {"the wait for a returning march", returningMarch, marchOut, 20'500, nextLogin},
        {"the march reading from the city", returningMarch,
         [this, marchOut] {
             marchOut();
             clock.advance(61'000); // the second march is home: the reading is out of date
             acct()->setRuntimeValue(QStringLiteral("DonotFocusCityUnderWorld"), true);
         },
         500, nextLogin},
        {"the sina hook's wait for its form", QJsonObject{{"switches", QJsonObject{{"hungPanel", true}}}},
         secondAccount, 15'000, sinaHook},
        {"the sina hook's wait for its form while the game loads",
         QJsonObject{{"timings", QJsonObject{{"loading", 60}}}}, secondAccount, 30'000, sinaHook},
        // The form is typed and sent; the confirmation shows its button where the hook never finds it.
        {"the sina hook's wait for its confirmation",
         QJsonObject{{"accounts", QJsonArray{QJsonObject{{"name", "corvid_one"}, {"password", "first pass"}},
                                             QJsonObject{{"name", "corvid_two"}, {"password", "second"}}}},
                     {"overrides", QJsonObject{{"override.ok", QJsonObject{{"at", QJsonArray{10, 100}}}}}}},
         [this, secondAccount] {
             // A password of one word: the fixture's typing sends no blank.
             set("GameAccts", QStringLiteral("corvid_one|first pass||corvid_two|second"));
             content().properties()->updateGameAccts();
             secondAccount();
         },
         40'000, sinaHook},
        {"the wait for the account panel",
         QJsonObject{{"switches", QJsonObject{{"hungPanel", true}}}},
         {},
         10'000,
         [this] {
             GameSceneMain scene(&content());
             scene.workCycle();
             return false;
         }},
        {"the ewan hook's login",
         {},
         [this] { startClient(QStringLiteral("com.hcg.cok.ewan")); },
         300,
         [this] {
             ewanLoginHookAction hook(&content());
             return hook.performHook() == HookAction::RestartGame;
         }},
        {"the window binding at the start",
         {},
         [this] { makeBox(1000).markStarting(); },
         500,
         [this] {
             m_box->run();
             return engine().restarts > 0;
         }},
        {"the binding after an emulator restart",
         {},
         [this] { makeBox(1000).content()->setRunning(); },
         20'000,
         [this] {
             m_box->restartEngineAndRebind();
             return engine().restarts > 1;
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        start(c.game);
        if (c.prepare)
            c.prepare();
        takeLog();
        // Where the log and the restart requests stood at the Stop; the Stop is forgotten once
        // the row is over, should it come later.
        struct Mark
        {
            bool armed = true;
            int lines = -1;
            int fixes = 0;
        };
        const auto stop = std::make_shared<Mark>();
        clock.callAt(clock.msecsSinceEpoch() + c.stopAfterMs, [this, stop] {
            if (!stop->armed)
                return;
            stop->lines = log.size();
            stop->fixes = fixModes.size();
            content().setStopRequested();
            if (m_box)
                m_box->requestStop();
        });

        const bool restartAsked = c.run();
        stop->armed = false;

        ASSERT_GE(stop->lines, 0) << "the Stop came after the end";
        const int stoppedAt = stop->lines;
        const int fixesAtStop = stop->fixes;
        QStringList after = log.mid(stoppedAt);
        after.removeAll(QStringLiteral("game_stopped"));
        EXPECT_EQ(after, QStringList()) << takeLog().join(" / ").toStdString();
        EXPECT_FALSE(restartAsked);
        EXPECT_EQ(fixModes.mid(fixesAtStop), QList<int>());
        EXPECT_FALSE(operations.contains(kRestartEmulatorOperation));
        for (int i : {0, 1}) { // the box's two accounts
            const GameAcct *a = content().properties()->gameAccts().at(i);
            EXPECT_TRUE(a->isValid()) << i;
            EXPECT_LT(a->loginWaitSeconds(), kUnreadMarchHoldSeconds) << i;
        }
        TearDown();
        SetUp();
    }
}
