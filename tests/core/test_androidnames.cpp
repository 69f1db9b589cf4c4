#include "core/androidnames.h"

#include <gtest/gtest.h>

// What an emulator's run-app tool gets for a client, and the clients whose names it never gets.
TEST(AndroidNames, RunAppTargetsOnlyForAndroidNames)
{
    const struct
    {
        const char *package;
        const char *activity;
        bool accepted;
        const char *activityClass;
    } cases[] = {
        {"com.hcg.cok.cn1", "com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity", true,
         "org.cocos2dx.lib.MainActivity"},
        {"com.hcg.cok", "com.hcg.cok/.Main", true, ".Main"},
        {"com.a_b", "com.a_b/com.a_b.$Inner", true, "com.a_b.$Inner"},
        {"com.x;reboot", "com.x;reboot/.Main", false, ""},
        {"com.x", "com.x/.Main;reboot", false, ""},
        {"com.x", "com.x/.Main -e k v", false, ""},
        {"com.x", "com.x/.Main/extra", false, ""},
        {"com.x", "com.x", false, ""},
        {"com", "com/.Main", false, ""},
        {"com.x", "", false, ""},
        {"", "", false, ""},
        {"1com.x", "1com.x/.Main", false, ""},
    };
    for (const auto &c : cases) {
        GameClient client;
        client.package = QLatin1String(c.package);
        client.activity = QLatin1String(c.activity);
        RunAppTarget target{QStringLiteral("untouched"), QStringLiteral("untouched")};
        EXPECT_EQ(runAppTarget(client, &target), c.accepted) << c.activity;
        EXPECT_EQ(target.package, c.accepted ? client.package : QStringLiteral("untouched")) << c.activity;
        EXPECT_EQ(target.activityClass,
                  c.accepted ? QLatin1String(c.activityClass) : QStringLiteral("untouched"))
            << c.activity;
    }
}
