// Settings and positions a hand put into cfg.ini that the tasks cannot use: said once a cycle,
// left as they are, the usable rest still used.
#include "chorefixture.h"
#include "core/gameacct.h"
#include "runtime/gameboxcontent.h"
#include "tasks/tasksettings.h"

class BadInput : public ChorePlay
{
protected:
    QStringList warnings() const
    {
        QStringList found;
        for (const QString &line : lines)
            if (line.startsWith(QLatin1String("1 ")))
                found << line.mid(2);
        return found;
    }
    void nextCycle()
    {
        TaskSettings(&content()).startCycle();
        mode->resetAcctFlags();
        lines.clear();
        input.clear();
    }
};

TEST_F(BadInput, JunkPositionsAreSkippedWithOneLineACycleAndTheValidOnesUsed)
{
    start({{"facilities", QJsonArray{facility("hospital", {2, 0}, {200, 400}),
                                     facility("tankFactory", {1, 0}, {150, 360})}}});
    const QString hospitals = QStringLiteral("2,0_abc,400_0|2,0_200,400_0|7,0_1,1_0");
    const QString tank = QStringLiteral("1,0_150,x_0");
    setAcct("AutoLocatedFacilityOrd", true);
    setAcct("FacilityOrdsHospital", hospitals);
    setAcct("FacilityOrdTankFactory", tank);
    setAcct("AutoUpgradeFacility", 1);
    for (const char *off :
         {"AutoUpgradeFacilityCastle", "AutoUpgradeFacilityWall", "AutoUpgradeFacilityCollege"})
        setAcct(off, false);
    setAcct("ProductSoldierType", 2);
    acct()->setAmountText1(QStringLiteral("900K"));
    acct()->setAmountText2(QStringLiteral("900K"));

    for (int cycle = 0; cycle < 2; ++cycle) {
        EXPECT_EQ(mode->runTaskLoop(), 1);
        EXPECT_EQ(
            warnings(),
            (QStringList{
                "position 2,0_abc,400_0|7,0_1,1_0 of FacilityOrdsHospital is no place in the city, skipped",
                "position 1,0_150,x_0 of FacilityOrdTankFactory is no place in the city, skipped"}))
            << cycle;
        EXPECT_EQ(pressesAt(330, 603), 0) << "nothing trained at a junk place";
        EXPECT_EQ(acct()->settingString(QStringLiteral("FacilityOrdsHospital")), hospitals);
        EXPECT_EQ(acct()->settingString(QStringLiteral("FacilityOrdTankFactory")), tank);
        // The valid hospital was upgraded all the same; its upgrade ends before the next cycle.
        EXPECT_EQ(state().city.facilities.first().state, QStringLiteral("upgrading"));
        clock.advance(600 * 1000);
        nextCycle();
    }
}

TEST_F(BadInput, ChoicesBeyondTheirListsLeaveTheirTasksOutWithOneLineACycle)
{
    start();
    setAcct("FacilityOrdsWishPool", QStringLiteral("1,1_150,200_0"));
    const struct
    {
        const char *key;
        int value;
    } choices[] = {{"DonateType", 4}, {"ProductMaterialType", 14}, {"AutoWishType", 5}}; // in walk order
    for (const int sign : {1, -1}) {
        for (const auto &c : choices)
            setAcct(c.key, sign * c.value);
        for (int cycle = 0; cycle < 2; ++cycle) {
            EXPECT_EQ(mode->runTaskLoop(), 1);
            QStringList expected;
            for (const auto &c : choices)
                expected << QStringLiteral("setting %1 is %2, beyond 0 to %3: its task left out")
                                .arg(QLatin1String(c.key))
                                .arg(sign * c.value)
                                .arg(c.value - 1);
            EXPECT_EQ(warnings(), expected);
            // No league window, no wish panel, no workshop: none of their clicks.
            for (const QPoint &p : {QPoint(455, 605), QPoint(242, 313), QPoint(386, 407)})
                EXPECT_EQ(pressesAt(p.x(), p.y()), 0) << p.x() << "," << p.y();
            EXPECT_TRUE(acct()->settingString(QStringLiteral("PrevWishDate")).isEmpty());
            for (const auto &c : choices)
                EXPECT_EQ(acct()->settingInt(QLatin1String(c.key)), sign * c.value);
            nextCycle();
        }
    }
}
