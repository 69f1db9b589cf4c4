#include "core/configuration.h"
#include "core/jsontool.h"
#include "core/tracecapture.h"
#include "online/sharedsetrules.h"
#include "support/tempdataroot.h"

#include <QSet>
#include <gtest/gtest.h>
#include <vector>

TEST(SharedSetRules, takesOnlyEightSwapsBelowSixteen)
{
    const QString custom = QStringLiteral("0=>1|2=>3|4=>5|6=>7|8=>9|10=>11|12=>13|14=>15");
    struct Case
    {
        QString value;
        QString expected;
        bool debugLine;
    };
    const QString builtIn = SharedSetRules::defaultRules();
    const std::vector<Case> cases = {
        {"", builtIn, false},
        {builtIn, builtIn, false},
        {custom, custom, false},
        {"0=>1|2=>3|4=>5|6=>7|8=>9|10=>11|12=>13", builtIn, true},
        {custom + "|1=>2", builtIn, true},
        {custom + "|", builtIn, true},
        {QString(custom).replace("14=>15", "14=>16"), builtIn, true},
        {QString(custom).replace("14=>15", "14=>-1"), builtIn, true},
        {QString(custom).replace("14=>15", "14=>015"), builtIn, true},
        {QString(custom).replace("14=>15", "a=>b"), builtIn, true},
        {QString(custom).replace("14=>15", "14=>15=>3"), builtIn, true},
        {QString(custom).replace("14=>15", " 14=>15"), builtIn, true},
        {QString(custom).replace("14=>15", "14->15"), builtIn, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value.toStdString());
        TraceCapture traces;
        EXPECT_EQ(SharedSetRules::fromSetting(c.value), c.expected);
        EXPECT_EQ(traces.anyLineContains("_sharedSetRules"), c.debugLine);
    }
    EXPECT_EQ(SharedSetRules::fromSetting(builtIn), builtIn) << "the built-in list is a valid setting";
}

TEST(SharedSetRules, readsTheSettingFromTheGlobalGroup)
{
    TempDataRoot root;
    Configuration configuration;
    EXPECT_EQ(SharedSetRules::current(configuration), SharedSetRules::defaultRules());
    const QString custom = QStringLiteral("0=>1|2=>3|4=>5|6=>7|8=>9|10=>11|12=>13|14=>15");
    ASSERT_TRUE(configuration.writeGlobalIniValue("_sharedSetRules", custom));
    EXPECT_EQ(SharedSetRules::current(configuration), custom);
}

TEST(SharedSetRules, theKeyParameterIsAPermutationTheServiceCanUndo)
{
    const QString key = QStringLiteral("Ab3dEf7hIj1lMn5p");
    for (const QString &rules :
         {SharedSetRules::defaultRules(), QStringLiteral("0=>15|1=>14|2=>13|3=>12|4=>11|5=>10|6=>9|7=>8")}) {
        const QString parameter = SharedSetRules::keyParameter(key, rules);
        EXPECT_EQ(parameter.size(), 16);
        EXPECT_NE(parameter, key);
        QString sortedKey = key;
        QString sortedParameter = parameter;
        std::sort(sortedKey.begin(), sortedKey.end());
        std::sort(sortedParameter.begin(), sortedParameter.end());
        EXPECT_EQ(sortedParameter, sortedKey);
        EXPECT_EQ(JsonTool::scrambleText(parameter, JsonTool::reencodeText(rules), false), key);
    }
}
