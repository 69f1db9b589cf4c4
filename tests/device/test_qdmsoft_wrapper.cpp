#include "device/qdmsoft.h"
#include "platform/recordingwindow.h"
#include "platform/virtualclock.h"
#include "recordingserver.h"
#include "screenfixtures.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

TEST(Qdmsoft, CallsEveryServerMethodByItsDispatchIdWithTypedArguments)
{
    RecordingServer server(QStringLiteral("dm.dmsoft"));
    Qdmsoft dm;
    ASSERT_TRUE(dm.isCreated());
    struct Case
    {
        std::function<void(Qdmsoft &)> call;
        const char *expected;
    };
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c"),
                  d = QStringLiteral("d");
    const Case cases[] = {
        {[&](Qdmsoft &q) { q.FindWindow(a, b); }, R"(162 "a" "b")"},
        {[&](Qdmsoft &q) { q.FindWindowSuper(a, 0, 0, b, 1, 0); }, R"(219 "a" 0 0 "b" 1 0)"},
        {[&](Qdmsoft &q) { q.FindWindowByProcessId(42, a, QString()); }, R"(214 42 "a" "")"},
        {[&](Qdmsoft &q) { q.EnumWindowSuper(a, 4, 0, QString(), 0, 0, 0); }, R"(306 "a" 4 0 "" 0 0 0)"},
        {[&](Qdmsoft &q) { q.GetWindowProcessId(7); }, "183 7"},
        {[&](Qdmsoft &q) { q.GetWindowProcessPath(7); }, "184 7"},
        {[&](Qdmsoft &q) { q.GetWindowTitle(7); }, "68 7"},
        {[&](Qdmsoft &q) { q.SetWindowState(7, 1); }, "70 7 1"},
        {[&](Qdmsoft &q) { q.MoveWindow(7, -2000, -2000); }, "53 7 -2000 -2000"},
        {[&](Qdmsoft &q) { q.IsBind(7); }, "254 7"},
        {[&](Qdmsoft &q) { q.BindWindowEx(7, a, b, c, d, 6); }, R"(153 7 "a" "b" "c" "d" 6)"},
        {[&](Qdmsoft &q) { q.UnBindWindow(); }, "31"},
        {[&](Qdmsoft &q) { q.SetDisplayDelay(500); }, "255 500"},
        {[&](Qdmsoft &q) { q.EnableMouseSync(1, 500); }, "241 1 500"},
        {[&](Qdmsoft &q) { q.GetLastError(); }, "205"},
        {[&](Qdmsoft &q) { q.Ver(); }, "1"},
        {[&](Qdmsoft &q) { q.SetShowErrorMsg(0); }, "51 0"},
        {[&](Qdmsoft &q) { q.SetPath(a); }, R"(2 "a")"},
        {[&](Qdmsoft &q) { q.SetDict(2, a); }, R"(107 2 "a")"},
        {[&](Qdmsoft &q) { q.UseDict(1); }, "9 1"},
        {[&](Qdmsoft &q) { q.SetExactOcr(1); }, "145 1"},
        {[&](Qdmsoft &q) { q.SetDisplayInput(a); }, R"(149 "a")"},
        {[&](Qdmsoft &q) { q.Capture(0, 0, 517, 690, a); }, R"(13 0 0 517 690 "a")"},
        {[&](Qdmsoft &q) {
             const uchar *data = nullptr;
             int size = 0;
             q.GetScreenDataBmp(1, 2, 3, 4, data, size);
         },
         "273 1 2 3 4 out out"},
        {[&](Qdmsoft &q) { q.ImageToBmp(a, b); }, R"(190 "a" "b")"},
        {[&](Qdmsoft &q) { q.FreePic(a); }, R"(95 "a")"},
        {[&](Qdmsoft &q) { q.GetColorNum(1, 2, 3, 4, a, 1.0); }, R"(202 1 2 3 4 "a" 1d)"},
        {[&](Qdmsoft &q) { q.FindMultiColor(1, 2, 3, 4, QStringLiteral("f-0,1|2|x,3|4|y"), 0.9, 0); },
         R"(131 1 2 3 4 "f-0" "1|2|x,3|4|y" 0.9d 0 out out)"},
        {[&](Qdmsoft &q) { q.findMultiColorPoints(1, 2, 3, 4, QStringLiteral("024578-1f1f2f"), 1.0, 0); },
         R"(132 1 2 3 4 "024578-1f1f2f" "" 1d 0)"},
        {[&](Qdmsoft &q) { q.FindPicExS(1, 2, 3, 4, a, b, 0.8, 0); }, R"(268 1 2 3 4 "a" "b" 0.8d 0)"},
        {[&](Qdmsoft &q) { q.Ocr(1, 2, 3, 4, a, 0.8); }, R"(3 1 2 3 4 "a" 0.8d)"},
        {[&](Qdmsoft &q) { q.MoveTo(5, 6); }, "25 5 6"},
        {[&](Qdmsoft &q) { q.MoveToPoint(QPoint(5, 6)); }, "25 5 6"},
        {[&](Qdmsoft &q) { q.MoveR(40, -3); }, "26 40 -3"},
        {[&](Qdmsoft &q) { q.LeftClick(); }, "17"},
        {[&](Qdmsoft &q) { q.LeftDown(); }, "21"},
        {[&](Qdmsoft &q) { q.LeftUp(); }, "22"},
        {[&](Qdmsoft &q) { q.KeyPressChar(a); }, R"(237 "a")"},
        {[&](Qdmsoft &q) { q.KeyPressStr(QStringLiteral("enter")); }, R"(237 "enter")"},
    };
    for (const Case &c : cases) {
        server.clear();
        c.call(dm);
        EXPECT_EQ(server.calls(), QStringList{QString::fromUtf8(c.expected)}) << c.expected;
    }
}

TEST(Qdmsoft, AnswersNothingWithoutAServerButStillClicksOnTime)
{
    VirtualClock clock(0);
    ScopedClock installed(clock);
    MissingServer missing(QStringLiteral("dm.dmsoft"));
    Qdmsoft dm;
    EXPECT_FALSE(dm.isCreated());
    EXPECT_EQ(dm.FindWindow(QString(), QStringLiteral("x")), 0);
    EXPECT_EQ(dm.GetColorNum(0, 0, 10, 10, QStringLiteral("ffffff-000000"), 1.0), 0);
    EXPECT_EQ(dm.Ver(), QString());
    EXPECT_EQ(dm.EnumWindowSuper(QStringLiteral("1"), 4, 0, QString(), 0, 0, 0), QString());
    EXPECT_EQ(dm.FindMultiColor(0, 0, 10, 10, QStringLiteral("ffffff-000000"), 1.0, 0), QPoint(0, 0));
    EXPECT_TRUE(dm.findMultiColorPoints(0, 0, 10, 10, QStringLiteral("ffffff-000000"), 1.0, 0).isEmpty());
    const uchar *data = reinterpret_cast<const uchar *>(&dm);
    int size = 5;
    EXPECT_EQ(dm.GetScreenDataBmp(0, 0, 10, 10, data, size), 0);
    EXPECT_EQ(data, nullptr);
    EXPECT_EQ(size, 0);
    EXPECT_EQ(dm.clickAt(1, 2, 2, 30), 1);
    EXPECT_EQ(clock.totalSleptMs(), 90);
}

TEST(Qdmsoft, ParseXYListsPairsUpToTheShorterList)
{
    struct Case
    {
        const char *text;
        QList<QPoint> points;
    };
    const Case cases[] = {
        {"10,20,30|5,6,7", {{10, 5}, {20, 6}, {30, 7}}},
        {"7|9", {{7, 9}}},
        {"|", {{0, 0}}},
        {"", {}},
        {"1,2", {}},
        {"1|2|3", {}},
        {"1,2,3|4", {{1, 4}}}, // y list shorter: no point without its y
        {"1|4,5,6", {{1, 4}}}, // x list shorter
        {"a,-3|b,12", {{0, 0}, {-3, 12}}},
        {"1,,3|4,5,6", {{1, 4}, {0, 5}, {3, 6}}}, // empty parts kept, read as 0
    };
    for (const Case &c : cases)
        EXPECT_EQ(Qdmsoft::parseXYLists(QString::fromLatin1(c.text)), c.points) << c.text;
}

TEST(Qdmsoft, ProcessWideInstanceIsMadeOnceWhenAskedFromManyThreadsAtOnce)
{
    Qdmsoft::releaseInstance();
    std::atomic<bool> go{false};
    std::vector<Qdmsoft *> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            while (!go.load())
                std::this_thread::yield();
            seen[t] = Qdmsoft::instance();
        });
    go = true;
    for (auto &thread : threads)
        thread.join();
    ASSERT_NE(seen[0], nullptr);
    for (Qdmsoft *instance : seen)
        EXPECT_EQ(instance, seen[0]);
    EXPECT_TRUE(seen[0]->isCreated());
    EXPECT_EQ(Qdmsoft::instance(), seen[0]);
    Qdmsoft::releaseInstance();
    Qdmsoft *again = Qdmsoft::instance();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->isCreated());
    Qdmsoft::releaseInstance();
}

TEST(Qdmsoft, ClickAtMovesWaitsThenClicksWithAWaitAfterEachClick)
{
    struct Case
    {
        int times;
        int delay;
        QStringList events;
        QList<qint64> at; // clock time of each event from the start
    };
    const QStringList click{QStringLiteral("down left 10,20"), QStringLiteral("up left 10,20")};
    const Case cases[] = {
        {0, 30, {"move 10,20"}, {0}},
        {1, 30, QStringList{"move 10,20"} + click, {0, 30, 30}},
        {3, 30, QStringList{"move 10,20"} + click + click + click, {0, 30, 30, 60, 60, 90, 90}},
        {-2, 30, {"move 10,20"}, {0}},
        {2, 0, QStringList{"move 10,20"} + click + click, {0, 0, 0, 0, 0}},
    };
    for (const Case &c : cases) {
        VirtualClock clock(1000);
        ScopedClock installed(clock);
        RecordingWindow window(ScreenFixtures::solidFrame(517, 642, qRgb(0, 0, 0)));
        Qdmsoft dm;
        ASSERT_EQ(dm.BindWindowEx(window.handle(), QStringLiteral("dx2"), QStringLiteral("dx"),
                                  QStringLiteral("dx"), QString(), 0),
                  1);
        EXPECT_EQ(dm.clickAtPoint(QPoint(10, 20), c.times, c.delay), 1);
        EXPECT_EQ(window.describedEvents(), c.events) << c.times << " x " << c.delay;
        QList<qint64> at;
        for (const RecordingWindow::Record &record : window.records())
            at << record.atMs - 1000;
        EXPECT_EQ(at, c.at) << c.times << " x " << c.delay;
        EXPECT_EQ(clock.totalSleptMs(), qint64(c.delay) * (qMax(c.times, 0) + 1));
    }
}
