#include "platform/automationserver.h"
#include "platform/dispatchdriver.h"
#include "platform/dispatchregistry.h"

#include <gtest/gtest.h>

namespace {
// Answers every call with the id it was called by and fills out values with 7.
class EchoObject : public DispatchObject
{
public:
    bool invoke(int dispatchId, QVector<DispatchValue> &args, DispatchValue &result) override
    {
        for (DispatchValue &arg : args)
            if (arg.isOut())
                arg.fill(7);
        result = dispatchId;
        return true;
    }
};
} // namespace

TEST(DispatchValue, ConvertsBetweenKindsAndKeepsOutValuesOut)
{
    int local = 0;
    const DispatchValue values[] = {DispatchValue(), DispatchValue(5), DispatchValue(2.75),
                                    DispatchValue(QStringLiteral("t")), DispatchValue::fromAddress(&local)};
    const qint32 ints[] = {0, 5, 2, 0, 0};
    const double doubles[] = {0.0, 5.0, 2.75, 0.0, 0.0};
    const char *texts[] = {"", "", "", "t", ""};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(values[i].toInt(), ints[i]) << i;
        EXPECT_EQ(values[i].toDouble(), doubles[i]) << i;
        EXPECT_EQ(values[i].toText(), QString::fromLatin1(texts[i])) << i;
        EXPECT_EQ(values[i].toAddress(), i == 4 ? &local : nullptr) << i;
        EXPECT_FALSE(values[i].isOut()) << i;
    }
    DispatchValue out = DispatchValue::out();
    EXPECT_TRUE(out.isOut());
    EXPECT_TRUE(out.isEmpty());
    out.fill(QStringLiteral("filled"));
    EXPECT_TRUE(out.isOut());
    EXPECT_EQ(out.toText(), QStringLiteral("filled"));
}

TEST(DispatchDriver, CreatesBuiltInServersAndRefusesUnknownIds)
{
    DispatchDriver driver;
    EXPECT_FALSE(driver.isCreated());
    EXPECT_TRUE(driver.invoke(1).isEmpty()); // nothing created: nothing answers
    EXPECT_FALSE(driver.createDispatch(QStringLiteral("no.such")));
    EXPECT_FALSE(driver.isCreated());
    for (const char *progId : {"dm.dmsoft", "ts.tssoft"}) {
        ASSERT_TRUE(driver.createDispatch(QString::fromLatin1(progId))) << progId;
        EXPECT_TRUE(driver.isCreated());
        const int verId = QLatin1String(progId) == QLatin1String("dm.dmsoft") ? 1 : 30;
        EXPECT_FALSE(driver.invoke(verId).toText().isEmpty()) << progId;
        DispatchValue result(3);
        QVector<DispatchValue> none;
        EXPECT_FALSE(driver.invoke(99999, none, result)) << progId;
        EXPECT_TRUE(result.isEmpty());
    }
    driver.releaseDispatch();
    EXPECT_FALSE(driver.isCreated());
}

TEST(DispatchDriver, ServerRefusesArgumentsThatDoNotFitTheMethod)
{
    DispatchDriver driver;
    ASSERT_TRUE(driver.createDispatch(QStringLiteral("dm.dmsoft")));
    const QString text = QStringLiteral("x");
    struct Case
    {
        const char *what;
        int id;
        QVector<DispatchValue> args;
        bool fits;
    };
    const QVector<Case> cases = {
        {"GetColorNum as meant", 202, {0, 0, 1, 1, text, 1.0}, true},
        {"integer for the double", 202, {0, 0, 1, 1, text, 1}, true},
        {"one argument short", 202, {0, 0, 1, 1, text}, false},
        {"one too many", 202, {0, 0, 1, 1, text, 1.0, 0}, false},
        {"text for an integer", 202, {text, 0, 1, 1, text, 1.0}, false},
        {"double for an integer", 202, {0.5, 0, 1, 1, text, 1.0}, false},
        {"out value where a value goes", 25, {DispatchValue::out(), 1}, false},
        {"value where an out value goes", 273, {0, 0, 1, 1, 0, 0}, false},
        {"out values where they go", 273, {0, 0, 1, 1, DispatchValue::out(), DispatchValue::out()}, true},
    };
    for (Case c : cases) {
        DispatchValue result;
        EXPECT_EQ(driver.invoke(c.id, c.args, result), c.fits) << c.what;
    }
}

TEST(DispatchRegistry, AFactoryCanStandInForABuiltInServerAndBeTakenBack)
{
    const DispatchRegistry::Factory previous = DispatchRegistry::setFactory(
        QStringLiteral("dm.dmsoft"), [] { return std::make_unique<EchoObject>(); });
    EXPECT_FALSE(previous);
    {
        DispatchDriver driver;
        ASSERT_TRUE(driver.createDispatch(QStringLiteral("dm.dmsoft")));
        QVector<DispatchValue> args{DispatchValue::out()};
        DispatchValue result;
        EXPECT_TRUE(driver.invoke(4242, args, result));
        EXPECT_EQ(result.toInt(), 4242);
        EXPECT_EQ(args.at(0).toInt(), 7);
    }
    EXPECT_TRUE(DispatchRegistry::setFactory(QStringLiteral("dm.dmsoft"), {}));
    DispatchDriver driver;
    ASSERT_TRUE(driver.createDispatch(QStringLiteral("dm.dmsoft")));
    EXPECT_TRUE(driver.invoke(4242).isEmpty());
}

TEST(AutomationServer, NamesTheMethodBehindEveryDispatchId)
{
    struct Case
    {
        AutomationServer::Interface interface;
        int id;
        const char *name;
    };
    const Case cases[] = {
        {AutomationServer::Interface::Dm, 273, "GetScreenDataBmp"},
        {AutomationServer::Interface::Dm, 306, "EnumWindowSuper"},
        {AutomationServer::Interface::Dm, 237, "KeyPressChar"},
        {AutomationServer::Interface::Ts, 149, "GetScreenData"},
        {AutomationServer::Interface::Ts, 25, "KeyPressChar"},
        {AutomationServer::Interface::Ts, 273, ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AutomationServer::methodName(c.interface, c.id), QString::fromLatin1(c.name)) << c.id;
}
