#include "includescan.h"

#include <QStringList>
#include <gtest/gtest.h>

TEST(IncludeLayers, FindsQuotedIncludesOutsideComments)
{
    const QString source = QStringLiteral("#include \"core/a.h\"\n"
                                          "#include <QString>\n"
                                          "// #include \"ui/commented.h\"\n"
                                          "/* #include \"ui/in_block.h\"\n"
                                          "   #include \"ui/still_in_block.h\" */\n"
                                          "  #  include \"device/b.h\"\n"
                                          "#include \"ui_form.h\"\n");
    QStringList targets;
    QList<int> lines;
    for (const SourceInclude &include : quotedIncludes(source, QStringLiteral("core/x.cpp"))) {
        targets << include.target;
        lines << include.line;
    }
    EXPECT_EQ(targets, (QStringList{"core/a.h", "device/b.h", "ui_form.h"}));
    EXPECT_EQ(lines, (QList<int>{1, 6, 7}));
}

TEST(IncludeLayers, OnlyIncludesOfAHigherFolderAreUpward)
{
    const struct
    {
        const char *file;
        const char *target;
        bool upward;
    } cases[] = {
        {"core/x.cpp", "platform/clock.h", false},   {"core/x.cpp", "core/y.h", false},
        {"core/x.cpp", "device/engine.h", true},     {"device/x.cpp", "runtime/gamebox.h", true},
        {"runtime/x.cpp", "device/engine.h", false}, {"runtime/x.cpp", "tasks/normalmode.h", true},
        {"runtime/x.cpp", "ui/enginelist.h", true},  {"ui/x.cpp", "runtime/workstation.h", false},
        {"ui/x.cpp", "online/moreset.h", false},     {"online/x.cpp", "app/main.h", true},
        {"platform/x.cpp", "core/qtool.h", true},    {"device/x.cpp", "ui_enginelist.h", false},
    };
    for (const auto &c : cases) {
        const QVector<SourceInclude> one{{QLatin1String(c.file), 1, QLatin1String(c.target)}};
        EXPECT_EQ(upwardIncludes(one).size(), c.upward ? 1 : 0) << c.file << " -> " << c.target;
    }
}

// ui -> tasks -> runtime -> device -> core -> platform: a lower folder that includes a higher one
// ties the layers into a knot that no library order can link.
TEST(IncludeLayers, NoFileOfTheProgramIncludesAHigherFolder)
{
    const QVector<SourceInclude> includes = sourceIncludes(QStringLiteral(CORVID_SOURCE_DIR "/src"));
    ASSERT_FALSE(includes.isEmpty());
    for (const SourceInclude &include : upwardIncludes(includes))
        ADD_FAILURE() << "src/" << qPrintable(include.file) << ":" << include.line << " includes "
                      << qPrintable(include.target) << ", a folder above its own";
}
