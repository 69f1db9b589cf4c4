// The workshop's queue and the college's research against the simulated city.
#include "chorefixture.h"
#include "core/gameacct.h"
#include "core/randomsource.h"
#include "runtime/gameboxcontent.h"

namespace {
QJsonObject workshop(const QJsonObject &state)
{
    return QJsonObject{{"panels", QJsonObject{{"workshop", state}}}};
}

QJsonArray branchOf(const QJsonArray &items)
{
    return QJsonArray{items, items, items, items, items};
}
} // namespace

class WorkshopTasks : public ChorePlay
{
protected:
    // The drags into the queue: where each started.
    QStringList drags() const
    {
        QStringList starts;
        for (int i = 0; i + 1 < input.size(); ++i)
            if (input.at(i).startsWith(QLatin1String("down left ")) &&
                input.at(i + 1).startsWith(QLatin1String("move ")))
                starts << input.at(i).mid(10);
        return starts;
    }
    QString college() { return state().city.facilities.value(4).state; }
};

TEST_F(WorkshopTasks, TheQueueIsFilledFromTheWheelAfterTheLitButtonIsCollected)
{
    start(workshop({{"freeSlots", 3}, {"lit", 2}, {"green", true}}));
    setAcct("ProductMaterialType", 5);
    goTo({1, 0});
    EXPECT_EQ(mode->productMaterial(), 0) << "only on 2,0";
    goTo({2, 0});
    EXPECT_EQ(mode->productMaterial(), 1);
    const QStringList p = presses();
    // Two presses of the lit button, the workshop, the grade switch (green is not wanted), then
    // three drags of jade from the wheel.
    EXPECT_EQ(p.mid(0, 4), (QStringList{"385,352", "385,352", "386,407", "460,487"}));
    EXPECT_EQ(drags(), (QStringList{"445,323", "445,323", "445,323"}));
    EXPECT_EQ(state().city.queue, QVector<int>(3, 3));
    EXPECT_FALSE(state().city.green);
    EXPECT_EQ(top(), QStringLiteral("city"));
    // Now it works: the task leaves it.
    input.clear();
    lines.clear();
    EXPECT_EQ(mode->productMaterial(), 1);
    EXPECT_EQ(lines, QStringList{"workshop is working"});
    EXPECT_TRUE(presses().isEmpty());
}

TEST_F(WorkshopTasks, InvalidDropsAreRetriedTenTimesInAll)
{
    start(workshop({{"freeSlots", 3}, {"lit", 0}, {"invalidDrops", 12}}));
    setAcct("ProductMaterialType", 2);
    goTo({2, 0});
    EXPECT_EQ(mode->productMaterial(), 1);
    // Ten retries on the first slot, then each slot once: 13 drags, 12 of them refused.
    EXPECT_EQ(drags().size(), 13);
    EXPECT_EQ(pressesAt(248, 419), 12);
    EXPECT_EQ(state().city.queue, QVector<int>{0});
}

TEST_F(WorkshopTasks, ARandomMaterialComesFromTheInstalledSource)
{
    ScriptedRandomSource script({0, 11});
    ScopedRandomSource installed(script);
    start(workshop({{"freeSlots", 1}, {"lit", 0}}));
    setAcct("ProductMaterialType", 1);
    goTo({2, 0});
    EXPECT_EQ(mode->productMaterial(), 1);
    EXPECT_EQ(drags(), QStringList{"335,111"});
    game().changeCity([](CitySetup &c, int &) {
        c.queue.clear();
        c.freeSlots = 1;
    });
    input.clear();
    EXPECT_EQ(mode->productMaterial(), 1);
    EXPECT_EQ(drags(), QStringList{"176,106"});
}

TEST_F(WorkshopTasks, NothingIsDraggedWhenNoSlotIsFreeTheWorkshopUnopenedOrTheTypeOff)
{
    const struct
    {
        const char *name;
        QJsonObject state;
        int type;
        QStringList lines;
        QStringList presses;
    } cases[] = {
        {"type 0", {}, 0, {"not open to auto fill workshop"}, {}},
        {"unopened", {{"opened", false}}, 2, {"workshop has not opened"}, {}},
        {"no free slot", {{"freeSlots", 0}, {"lit", 0}}, 2, {}, {"386,407", "27,28"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start(workshop(c.state));
        setAcct("ProductMaterialType", c.type);
        goTo({2, 0});
        EXPECT_EQ(mode->productMaterial(), 1);
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(presses(), c.presses);
        EXPECT_EQ(top(), QStringLiteral("city"));
        TearDown();
        SetUp();
    }
}

TEST_F(WorkshopTasks, AStopMidFillEndsTheDragsAtOnce)
{
    start(workshop({{"freeSlots", 6}, {"lit", 0}}));
    setAcct("ProductMaterialType", 2);
    goTo({2, 0});
    int seen = 0;
    onInput = [this, &seen](const QString &event) {
        if (event == QLatin1String("up left 293,317") && ++seen == 2)
            content().setStopRequested();
    };
    EXPECT_EQ(mode->productMaterial(), 0);
    EXPECT_EQ(drags().size(), 2);
}

TEST_F(WorkshopTasks, TheCollegeResearchesTheFirstFreeItemOfItsBranch)
{
    start();
    setAcct("FacilityOrdsCollege", QStringLiteral("1,0_200,250_0"));
    setAcct("AutoResearchType", 4);
    goTo({1, 0});
    EXPECT_EQ(mode->autoResearch(), 1);
    // The college, its button, the branch of city defence, the item's card, the start.
    EXPECT_EQ(presses().mid(0, 5), (QStringList{"200,250", "291,363", "150,392", "330,110", "338,289"}));
    EXPECT_EQ(lines, QStringList{"has condition to auto research "});
    EXPECT_EQ(college(), QStringLiteral("working"));
    EXPECT_EQ(top(), QStringLiteral("city"));
    input.clear();
    lines.clear();
    EXPECT_EQ(mode->autoResearch(), 1);
    EXPECT_EQ(lines, QStringList{"college is researching"});
    EXPECT_TRUE(presses().isEmpty());
}

TEST_F(WorkshopTasks, SmartResearchLeavesTheScreenForTheWalksCleanUp)
{
    start();
    setAcct("FacilityOrdsCollege", QStringLiteral("1,0_200,250_0"));
    setAcct("AutoResearchType", 1);
    goTo({1, 0});
    EXPECT_EQ(mode->autoResearch(), 1);
    EXPECT_EQ(top(), QStringLiteral("researchBranches"));
    NormalMode::closePopups(&content());
    EXPECT_EQ(top(), QStringLiteral("city"));
}

TEST_F(WorkshopTasks, NoItemAfterThreeScrollsOrAMissingRequirementLeavesTheCollege)
{
    const struct
    {
        const char *name;
        QJsonArray items;
        int scrolls;
        bool started;
    } cases[] = {
        {"all done",
         QJsonArray{QJsonObject{{"mark", "full"}}, QJsonObject{{"mark", "gray"}, {"locked", true}}}, 3,
         false},
        {"requirement missing", QJsonArray{QJsonObject{{"requirement", true}}}, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        start({{"panels", QJsonObject{{"research", QJsonObject{{"branches", branchOf(c.items)}}}}}});
        setAcct("FacilityOrdsCollege", QStringLiteral("1,0_200,250_0"));
        setAcct("AutoResearchType", 2);
        goTo({1, 0});
        EXPECT_EQ(mode->autoResearch(), 1);
        EXPECT_EQ(input.count(QStringLiteral("down left 18,570")), c.scrolls);
        EXPECT_EQ(pressesAt(338, 289), 0);
        EXPECT_EQ(college(), QStringLiteral("idle"));
        EXPECT_EQ(top(), QStringLiteral("city"));
        TearDown();
        SetUp();
    }
}

TEST_F(WorkshopTasks, AStopEndsTheResearchListsScrolling)
{
    start({{"panels",
            QJsonObject{{"research",
                         QJsonObject{{"branches", branchOf(QJsonArray{QJsonObject{{"mark", "full"}}})}}}}}});
    setAcct("FacilityOrdsCollege", QStringLiteral("1,0_200,250_0"));
    setAcct("AutoResearchType", 2);
    goTo({1, 0});
    onInput = [this](const QString &event) {
        if (event == QLatin1String("down left 18,570"))
            content().setStopRequested();
    };
    EXPECT_EQ(mode->autoResearch(), 1);
    EXPECT_EQ(input.count(QStringLiteral("down left 18,570")), 1);
}
