#include "runtime/gamescenemain.h"
#include "runtime/scenefixture.h"
#include "runtime/scenelist.h"

#include <QPointer>
#include <QThread>
#include <atomic>
#include <functional>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace {
// A scene whose match runs what the test gives it.
class ScriptedScene : public GameScene
{
public:
    explicit ScriptedScene(std::function<bool()> match) : GameScene(nullptr), m_match(std::move(match)) {}
    bool match() override { return m_match(); }

private:
    std::function<bool()> m_match;
};

ScriptedScene *answering(bool answer)
{
    return new ScriptedScene([answer] { return answer; });
}

// Long enough for a thread that is not held up to get through a short locked step.
void giveOtherThreadsTime()
{
    QThread::msleep(30);
}
} // namespace

// The box's thread finds a scene while the start-up thread replaces the list: the replacement
// waits for the search, the found scene stays alive through the box's next tick, and the
// replaced scenes are freed on the box's thread, the one in use last.
TEST(SceneList, AReplacementMidSearchRetiresTheOldScenes)
{
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto *blocking = new ScriptedScene([&] {
        entered.set_value();
        released.wait();
        return true;
    });
    GameScene *other = answering(true);
    GameScene *fresh = answering(false);
    QPointer<GameScene> blockingAlive(blocking), otherAlive(other), freshAlive(fresh);
    {
        SceneList list;
        list.replace({blocking, other});

        GameScene *found = nullptr;
        std::thread box([&] { found = list.firstMatch(); });
        entered.get_future().wait();
        std::atomic<bool> replaced{false};
        std::thread startup([&] {
            list.replace({fresh});
            replaced = true;
        });
        giveOtherThreadsTime();
        EXPECT_FALSE(replaced) << "the list changed under a running search";
        release.set_value();
        box.join();
        startup.join();

        EXPECT_EQ(found, blocking);
        EXPECT_EQ(list.scenes(), QList<GameScene *>({fresh}));
        EXPECT_EQ(list.retiredCount(), 2);
        EXPECT_TRUE(blockingAlive && otherAlive);

        list.deleteRetired(found); // next tick: the last scene is still referred to
        EXPECT_TRUE(blockingAlive);
        EXPECT_FALSE(otherAlive);
        list.deleteRetired(nullptr);
        EXPECT_FALSE(blockingAlive);
        EXPECT_EQ(list.retiredCount(), 0);
        EXPECT_TRUE(freshAlive);
    }
    EXPECT_FALSE(freshAlive); // the list owns what it holds
}

TEST(SceneList, EveryMatchingSceneRunsInOrder)
{
    SceneList list;
    EXPECT_EQ(list.firstMatch(), nullptr);
    GameScene *first = answering(true);
    GameScene *second = answering(true);
    list.replace({answering(false), first, answering(false), second});
    QList<GameScene *> ran;
    EXPECT_EQ(list.forEachMatch([&](GameScene *scene) { ran << scene; }), 2);
    EXPECT_EQ(ran, QList<GameScene *>({first, second}));
    EXPECT_EQ(list.firstMatch(), first);
}

namespace {
const char kClearCityLine[] = "clear/5/true/function:isSceneLoading/click:%1,1:%2";
} // namespace

// The start-up thread sends new city child scenes while the main scene clears the city view.
TEST_F(SceneFixture, CityChildScenesReplacedMidRun)
{
    GameSceneMain main(&content);
    show(Screen().picture("scene_loading.bmp", QPoint(290, 600))); // every child scene matches
    main.parseChildRemoteScenes(QString::fromLatin1(kClearCityLine).arg(1).arg(5000) + QLatin1Char('\n') +
                                QString::fromLatin1(kClearCityLine).arg(2).arg(0));
    const QList<GameScene *> old = main.cityChildScenes().scenes();
    ASSERT_EQ(old.size(), 2);
    QPointer<GameScene> oldAlive(old.first());

    std::thread startup;
    std::atomic<bool> replaced{false};
    clock.callAt(clock.msecsSinceEpoch() + 2000, [&] { // inside the first scene's delay
        startup = std::thread([&] {
            main.parseChildRemoteScenes(QString::fromLatin1(kClearCityLine).arg(3).arg(0));
            replaced = true;
        });
        giveOtherThreadsTime();
        EXPECT_FALSE(replaced) << "the list changed under a running clear-up";
    });
    EXPECT_EQ(main.fixCityMapException(), 1);
    startup.join();
    EXPECT_EQ(takeEvents().filter(QStringLiteral("down")), QStringList({"down left 1,1", "down left 2,1"}));
    EXPECT_TRUE(oldAlive);

    main.match(); // the box's next tick frees what was replaced
    EXPECT_FALSE(oldAlive);
    main.fixCityMapException();
    EXPECT_EQ(takeEvents().filter(QStringLiteral("down")), QStringList({"down left 3,1"}));

    main.parseChildRemoteScenes(QString());
    EXPECT_EQ(main.cityChildScenes().size(), 0);
    main.fixCityMapException();
    EXPECT_TRUE(takeEvents().isEmpty());
}
