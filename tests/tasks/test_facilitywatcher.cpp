#include "core/properties.h"
#include "device/qdmsoft.h"
#include "platform/dispatchregistry.h"
#include "platform/virtualclock.h"
#include "support/tempdataroot.h"
#include "tasks/facilitywatcher.h"

#include <QFile>
#include <QImage>
#include <QMutex>
#include <gtest/gtest.h>
#include <memory>

namespace {
using Building = FacilityWatcher::Building;

// Stands in for the plug-in: answers FindPicExS with a recorded text and writes a picture for
// Capture, and keeps the arguments of each.
class RecordedPlugin : public DispatchObject
{
public:
    struct Log
    {
        QMutex mutex;
        QString answer;
        QStringList calls;
    };
    explicit RecordedPlugin(std::shared_ptr<Log> log) : m_log(std::move(log)) {}

    bool invoke(int dispatchId, QVector<DispatchValue> &args, DispatchValue &result) override
    {
        QMutexLocker lock(&m_log->mutex);
        QStringList parts{QString::number(dispatchId)};
        for (const DispatchValue &arg : args)
            parts << (arg.type() == DispatchValue::Type::Text ? arg.toText()
                                                              : QString::number(arg.toDouble()));
        m_log->calls << parts.join(QLatin1Char(' '));
        if (dispatchId == 268) { // FindPicExS
            result = m_log->answer;
        } else if (dispatchId == 13) { // Capture
            QImage picture(args.at(2).toInt() - args.at(0).toInt(), args.at(3).toInt() - args.at(1).toInt(),
                           QImage::Format_RGB32);
            picture.fill(Qt::black);
            result = picture.save(args.at(4).toText(), "BMP") ? 1 : 0;
        } else {
            result = 1;
        }
        return true;
    }

private:
    std::shared_ptr<Log> m_log;
};

class FacilityWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const std::shared_ptr<RecordedPlugin::Log> log = m_log;
        m_previous = DispatchRegistry::setFactory(QStringLiteral("dm.dmsoft"),
                                                  [log] { return std::make_unique<RecordedPlugin>(log); });
        dm = std::make_unique<Qdmsoft>();
    }
    void TearDown() override
    {
        dm.reset();
        DispatchRegistry::setFactory(QStringLiteral("dm.dmsoft"), m_previous);
    }
    void answer(const QString &text) { m_log->answer = text; }
    QStringList calls() const { return m_log->calls; }

    TempDataRoot root;
    VirtualClock clock{1'600'000'000'000LL};
    ScopedClock installed{clock};
    std::unique_ptr<Qdmsoft> dm;

private:
    std::shared_ptr<RecordedPlugin::Log> m_log = std::make_shared<RecordedPlugin::Log>();
    DispatchRegistry::Factory m_previous;
};

Building building(const char *name, QPoint at = {})
{
    Building b;
    EXPECT_TRUE(FacilityWatcher::describe(QString::fromLatin1(name), &b)) << name;
    b.at = at;
    return b;
}
} // namespace

TEST_F(FacilityWatcherTest, scansAFamilyThroughThePluginAndMergesCloseHits)
{
    // A recorded answer: two hits of one wall a few pixels apart, a collector, a hit that is
    // no building name and one whose place is no number.
    answer(QStringLiteral("f_W_9_9.bmp,100,200|f_W_9_6_0_0.bmp,103,202|T_ElixirCollector_50_9.bmp,400,300|"
                          "banner.bmp,5,5|f_W_8_1.bmp,x,7"));
    FacilityWatcher watcher;
    const QVector<Building> found = watcher.scanTemplates(
        dm.get(), QStringLiteral("f_W_9_9.bmp|f_W_9_6_0_0.bmp|T_ElixirCollector_50_9.bmp"), 10);

    ASSERT_EQ(calls().size(), 1);
    EXPECT_EQ(calls().first(), QStringLiteral("268 69 52 724 560 f_W_9_9.bmp|f_W_9_6_0_0.bmp|"
                                              "T_ElixirCollector_50_9.bmp 000000 0.9 0"));
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found.at(0).kind, QStringLiteral("f_W"));
    EXPECT_EQ(found.at(0).level, 9);
    EXPECT_EQ(found.at(0).variant, 9);
    EXPECT_EQ(found.at(0).at, QPoint(100, 200));
    EXPECT_EQ(found.at(1).kind, QStringLiteral("T_ElixirCollector"));
    EXPECT_EQ(found.at(1).level, 50);

    // An outline keeps only what lies inside it.
    const QPolygon outline(QVector<QPoint>{{300, 250}, {500, 250}, {500, 350}, {300, 350}});
    const QVector<Building> inside =
        watcher.scanTemplates(dm.get(), QStringLiteral("f_W_9_9.bmp"), 10, outline);
    ASSERT_EQ(inside.size(), 1);
    EXPECT_EQ(inside.first().at, QPoint(400, 300));
}

TEST(FacilityWatcher, levelsArePlausibleForTheMainBuildingByKind)
{
    const struct
    {
        int kind;
        int level;
        int main;
        bool plausible;
    } cases[] = {
        // Any level fits an unknown main building; a kind outside 30 to 35 never fits a known one.
        {36, 12, 0, true},
        {36, 1, 10, false},
        {-1, 1, 10, false},
        // 30: a > 4, b <= a - 3 up to 7, b <= a - 2 from 8.
        {30, 1, 4, false},
        {30, 2, 5, true},
        {30, 3, 5, false},
        {30, 4, 7, true},
        {30, 5, 7, false},
        {30, 6, 8, true},
        {30, 7, 8, false},
        // 31: a >= 3 and b <= a - 2.
        {31, 1, 2, false},
        {31, 1, 3, true},
        {31, 2, 3, false},
        // 32: a >= 9 and b <= a - 6.
        {32, 1, 8, false},
        {32, 3, 9, true},
        {32, 4, 9, false},
        // 33: b <= a up to 8, b <= a + 1 from 9.
        {33, 8, 8, true},
        {33, 9, 8, false},
        {33, 10, 9, true},
        {33, 11, 9, false},
        // 34: a > 9.
        {34, 1, 9, false},
        {34, 20, 10, true},
        // 35: b = a up to 4, b <= a + 1 for 5 to 7, a + 2 for 8 and 9, a + 3 from 10.
        {35, 4, 4, true},
        {35, 3, 4, false},
        {35, 5, 4, false},
        {35, 8, 7, true},
        {35, 9, 7, false},
        {35, 11, 9, true},
        {35, 12, 9, false},
        {35, 13, 10, true},
        {35, 14, 10, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FacilityWatcher::isPlausible(c.kind, c.level, c.main), c.plausible)
            << "kind " << c.kind << " level " << c.level << " main " << c.main;

    // The main level comes from the "f_3x" buildings; the filter then keeps what fits it.
    const QVector<Building> found = {building("f_35_7_1.bmp"), building("f_33_6_2.bmp"),
                                     building("f_31_6_1.bmp"), building("f_W_9_9.bmp"),
                                     building("T_ElixirCollector_50_9.bmp")};
    EXPECT_EQ(FacilityWatcher::targetLevel(found), 7);
    const QVector<Building> kept = FacilityWatcher::plausibleOnly(found, 7);
    ASSERT_EQ(kept.size(), 2);
    EXPECT_EQ(kept.at(0).name, QStringLiteral("f_35_7_1.bmp"));
    EXPECT_EQ(kept.at(1).name, QStringLiteral("f_33_6_2.bmp"));
    EXPECT_EQ(FacilityWatcher::targetLevel({building("f_W_9_9.bmp")}), 0);
}

TEST_F(FacilityWatcherTest, defenceIsTheSumOfCountsTimesTheSetValues)
{
    Properties settings(0);
    settings.setValue(QStringLiteral("SearchFishDefenseValueDef_f_W"), 2, false);
    settings.setValue(QStringLiteral("SearchFishDefenseValueDef_f_33"), 30, false);
    settings.setValue(QStringLiteral("SearchFishDefenseValueDef_f_W_9"), 5, false);
    settings.setValue(QStringLiteral("SearchFishDefenseValueDef_f_33_6"), 40, false);
    settings.setValue(QStringLiteral("SearchFishDefenseValueDef_f_33_7"), 45, false);

    const struct
    {
        QVector<Building> found;
        int byKind;
        int byLevel;
    } cases[] = {
        {{}, 0, 0},
        {{building("f_W_9_9.bmp"), building("f_W_9_6_0_0.bmp"), building("f_W_8_1.bmp")}, 6, 10},
        {{building("f_W_9_9.bmp"), building("f_33_6_2.bmp"), building("f_33_7_1.bmp")}, 62, 90},
        // A kind without a set value counts nothing.
        {{building("T_ElixirCollector_50_9.bmp"), building("f_33_6_2.bmp")}, 30, 40},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(FacilityWatcher::defenseValue(c.found, settings, false), c.byKind);
        EXPECT_EQ(FacilityWatcher::defenseValue(c.found, settings, true), c.byLevel);
    }
}

TEST_F(FacilityWatcherTest, savesAMarkedCaptureOnlyWhenSwitchedOn)
{
    Properties settings(0);
    EXPECT_TRUE(FacilityWatcher::captureScan(dm.get(), settings).isEmpty());
    EXPECT_TRUE(calls().isEmpty());

    settings.setValue(QStringLiteral("CaptureGameWhenBattle"), true, false);
    const QString path =
        FacilityWatcher::captureScan(dm.get(), settings, {building("f_W_9_9.bmp", {100, 200})});
    const QString folder = root.programDir() + QStringLiteral("/Corvid/pic/bmp/");
    EXPECT_EQ(path, folder + QStringLiteral("1600000000.bmp"));
    ASSERT_EQ(calls().size(), 1);
    EXPECT_TRUE(calls().first().startsWith(QStringLiteral("13 0 0 799 677 ")));
    const QImage marked(folder + QStringLiteral("1600000000_new.bmp"));
    ASSERT_FALSE(marked.isNull());
    EXPECT_NE(marked.pixel(104, 200), QImage(path).pixel(104, 200)) << "the mark is drawn around the point";
}
