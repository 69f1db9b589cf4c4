#include "resources/sourcescan.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(SourceScan, FindsLiteralsOutsideComments)
{
    const QString source = QStringLiteral("// \"ab_in_comment.bmp\"\n"
                                          "/* \"ab_in_block.bmp\"\n */ f(\"ab_a.bmp\", 'x', '\"');\n"
                                          "g(\"say \\\"hi\\\"\", \"ab_b.bmp|but_ok.bmp\");\n");
    const QVector<SourceLiteral> literals = stringLiterals(source, QStringLiteral("x.cpp"));
    ASSERT_EQ(literals.size(), 3);
    EXPECT_EQ(literals.at(0).text, QStringLiteral("ab_a.bmp"));
    EXPECT_EQ(literals.at(0).line, 3);
    EXPECT_EQ(literals.at(1).text, QStringLiteral("say \\\"hi\\\""));
    EXPECT_EQ(literals.at(2).text, QStringLiteral("ab_b.bmp|but_ok.bmp"));
    EXPECT_EQ(literals.at(2).line, 4);
}

TEST(SourceScan, TemplateNamesAndColourPatternsOfALiteral)
{
    const struct
    {
        const char *literal;
        QStringList names;
        QStringList patterns;
    } cases[] = {
        {"ab_collect_food.bmp", {"ab_collect_food.bmp"}, {}},
        {"ab_has_no_solider.bmp|ab_has_no_solider2.bmp|",
         {"ab_has_no_solider.bmp", "ab_has_no_solider2.bmp"},
         {}},
        {"ab_world_food_field.bmp-0.6|ab_world_silver_field.bmp-0.70",
         {"ab_world_food_field.bmp", "ab_world_silver_field.bmp"},
         {}},
        {"%1/%2_%3.bmp", {}, {}},
        {"capture/test_%1_%2.bmp", {}, {}},
        {"error bmp ", {}, {}},
        {"fdb316-353435|fed55a-0f0f0f", {}, {"fdb316-353435", "fed55a-0f0f0f"}},
        {"E5BD53-1A1509,3|4|ffffff-030303", {}, {"e5bd53-1a1509", "ffffff-030303"}},
        {"0f0f0f", {}, {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(templateNamesIn(QLatin1String(c.literal)), c.names) << c.literal;
        EXPECT_EQ(colourPatternsIn(QLatin1String(c.literal)), c.patterns) << c.literal;
    }
}

// A template name that the code uses but the tree lacks would make a search fail silently at
// run time ("error bmp "); here it fails the build's tests instead.
TEST(SourceScan, EveryTemplateNameInTheProgramIsBundled)
{
    // Bitmap files the program writes itself; they are not templates.
    const QStringList written = {QStringLiteral("testxxx.bmp")};
    const QVector<SourceLiteral> literals = sourceLiterals(QStringLiteral(CORVID_SOURCE_DIR "/src"));
    ASSERT_FALSE(literals.isEmpty());
    for (const SourceLiteral &literal : literals) {
        for (const QString &name : templateNamesIn(literal.text)) {
            if (written.contains(name))
                continue;
            EXPECT_TRUE(QFile::exists(QStringLiteral(":/ab/") + name))
                << qPrintable(literal.file) << ":" << literal.line << ": no template " << qPrintable(name)
                << " in resources/ab";
        }
    }
}

TEST(SourceScan, FindsWhereTheWorldsLayeringIsBroken)
{
    const struct
    {
        const char *path;
        const char *text;
        int breachLine; // 0: none
    } cases[] = {
        {"src/device/engine.cpp", "#include \"device/engine.h\"\n#include \"world/simulatedworld.h\"\n", 2},
        {"src/platform/desktop.cpp", "#include <world/game/simulatedgame.h>\n", 1},
        {"tools/placeholders/main.cpp", "  #  include \"world/game/gamelayout.h\"\n", 1},
        {"src/world/game/simulatedgame.cpp", "#include \"platform/clock.h\"\n#include \"core/logger.h\"\n",
         2},
        {"src/world/simulateddevice.cpp", "#include \"device/qdmsoft.h\"\n", 1},
        {"src/world/simulatedworld.cpp", "#include \"runtime/gameboxcontent.h\"\n", 1},
        {"src/core/CMakeLists.txt",
         "target_link_libraries(corvid_core PUBLIC\n    corvid_platform corvid_world)\n", 2},
        {"CMakeLists.txt", "link_libraries(corvid_world)\n", 1},
        // Allowed: the entry, tests and benchmarks use the world; the world uses the platform.
        {"src/app/main.cpp", "#include \"world/simulatedworld.h\"\n", 0},
        {"tests/device/worldfixture.cpp", "#include \"world/simulatedworld.h\"\n", 0},
        {"bench/bench_world.cpp", "#include \"world/game/simulatedgame.h\"\n", 0},
        {"src/world/game/gameart.cpp", "#include \"platform/ocrdictionary.h\"\n", 0},
        {"tests/world/CMakeLists.txt", "corvid_add_test_executable(t SOURCES a.cpp LIBS corvid_world)\n", 0},
        {"src/world/CMakeLists.txt", "add_library(corvid_world STATIC a.cpp)\n", 0},
        // Words that only look like a breach.
        {"src/device/engine.cpp", "// #include \"world/simulatedworld.h\"\n/* #include \"world/a.h\" */\n",
         0},
        {"src/device/engine.cpp", "const char *text = \"#include \\\"world/a.h\\\"\";\n", 0},
        {"src/core/CMakeLists.txt", "# not linked: corvid_world\nadd_library(corvid_worldly STATIC a.cpp)\n",
         0},
        {"src/core/systemtools.cpp", "#include \"platform/worldclock.h\"\n", 0},
    };
    for (const auto &c : cases) {
        const QVector<LayerBreach> breaches =
            worldLayerBreaches({{QLatin1String(c.path), QString::fromUtf8(c.text)}});
        ASSERT_EQ(breaches.size(), c.breachLine ? 1 : 0) << c.path << ": " << c.text;
        if (c.breachLine) {
            EXPECT_EQ(breaches.first().line, c.breachLine) << c.path;
        }
    }
}

TEST(SourceScan, TheWorldStaysBehindItsSeams)
{
    const QMap<QString, QString> files = treeFiles(QStringLiteral(CORVID_SOURCE_DIR));
    ASSERT_TRUE(files.contains(QStringLiteral("src/world/simulatedworld.cpp")));
    ASSERT_TRUE(files.contains(QStringLiteral("src/world/CMakeLists.txt")));
    for (const LayerBreach &breach : worldLayerBreaches(files))
        ADD_FAILURE() << qPrintable(breach.file) << ":" << breach.line << ": " << qPrintable(breach.text);
}
