#include "device/tssoft.h"
#include "platform/ocrdictionary.h"
#include "platform/recordingwindow.h"
#include "platform/virtualclock.h"
#include "recordingserver.h"
#include "screenfixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

TEST(TSSoft, ParsePointListPairsUpToTheShorterList)
{
    struct Case
    {
        const char *text;
        QList<QPoint> points;
    };
    const Case cases[] = {
        {"10,20,30|5,6,7", {{10, 5}, {20, 6}, {30, 7}}},
        {"7|9", {{7, 9}}},
        {"", {}},
        {"1,2", {}},
        {"1|2|3", {}},
        {"1,2,3|4", {{1, 4}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TSSoft::parsePointList(QString::fromLatin1(c.text)), c.points) << c.text;
}

TEST(TSSoft, ParsePointTriplesKeepsOnlyThreeFieldItems)
{
    struct Case
    {
        const char *text;
        QList<QPoint> points;
    };
    const Case cases[] = {
        {"0,10,20|1,30,40", {{10, 20}, {30, 40}}},
        {"0,10", {}},
        {"", {}},
        {"a,1,2|x|1,2,3,4|0,5,6", {{1, 2}, {5, 6}}},
        {"ab_camp.bmp,7,-8", {{7, -8}}},
        {"0,x,y", {{0, 0}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TSSoft::parsePointTriples(QString::fromLatin1(c.text)), c.points) << c.text;
}

TEST(TSSoft, CallsTheTsServerByItsDispatchIdsAndStubsCallNothing)
{
    RecordingServer server(QStringLiteral("ts.tssoft"));
    TSSoft ts;
    ASSERT_TRUE(ts.isCreated());
    struct Case
    {
        std::function<void(TSSoft &)> call;
        const char *expected; // nullptr: nothing may reach the server
    };
    const QString a = QStringLiteral("a"), b = QStringLiteral("b"), c = QStringLiteral("c"),
                  d = QStringLiteral("d");
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    const uchar *data = nullptr;
    int size = 0;
    const Case cases[] = {
        {[&](TSSoft &t) { t.BindWindow(7, a, b, c, 0); }, R"(1 7 "a" "b" "c" 0)"},
        {[&](TSSoft &t) { t.BindWindowEx(7, a, b, c, d, 6); }, R"(2 7 "a" "b" "c" "d" 6)"},
        {[&](TSSoft &t) { t.UnBindWindow(); }, "3"},
        {[&](TSSoft &t) { t.IsBind(7); }, "114 7"},
        {[&](TSSoft &t) { t.SetWindowState(7, 1); }, "85 7 1"},
        {[&](TSSoft &t) { t.MoveWindow(7, 1, 2); }, "81 7 1 2"},
        {[&](TSSoft &t) { t.FindWindow(a, b); }, R"(62 "a" "b")"},
        {[&](TSSoft &t) { t.FindWindowByProcessId(9, a, b); }, R"(64 9 "a" "b")"},
        {[&](TSSoft &t) { t.GetWindowProcessId(7); }, "76 7"},
        {[&](TSSoft &t) { t.GetWindowProcessPath(7); }, "77 7"},
        {[&](TSSoft &t) { t.GetWindowTitle(7); }, "80 7"},
        {[&](TSSoft &t) { t.GetClientRect(7, x1, y1, x2, y2); }, "66 7 out out out out"},
        {[&](TSSoft &t) { t.Capture(1, 2, 3, 4, a); }, R"(35 1 2 3 4 "a")"},
        {[&](TSSoft &t) { t.GetScreenData(1, 2, 3, 4); }, "149 1 2 3 4"},
        {[&](TSSoft &t) { t.GetScreenDataBmp(1, 2, 3, 4, data, size); }, "149 1 2 3 4"},
        {[&](TSSoft &t) { t.FindColor(1, 2, 3, 4, a, 1.0, 0); }, R"(16 1 2 3 4 "a" 1d 0 out out)"},
        {[&](TSSoft &t) { t.FindColorEx(1, 2, 3, 4, a, 1.0, 0); }, R"(57 1 2 3 4 "a" 1d 0)"},
        {[&](TSSoft &t) { t.FindMultiColor(1, 2, 3, 4, QStringLiteral("f,1|2|x"), 0.9, 0); },
         R"(156 1 2 3 4 "f" "1|2|x" 0.9d 0 out out)"},
        {[&](TSSoft &t) { t.findMultiColorPoints(1, 2, 3, 4, QStringLiteral("f"), 1.0, 0); },
         R"(157 1 2 3 4 "f" "" 1d 0)"},
        {[&](TSSoft &t) { t.FindPic(1, 2, 3, 4, a, b, 0.8, 0); }, R"(11 1 2 3 4 "a" "b" 0.8d 0 out out)"},
        {[&](TSSoft &t) { t.findPicPoints(1, 2, 3, 4, a, b, 0.8, 0); }, R"(48 1 2 3 4 "a" "b" 0.8d 0)"},
        {[&](TSSoft &t) { t.FindPicExS(1, 2, 3, 4, a, b, 0.8, 0); }, R"(140 1 2 3 4 "a" "b" 0.8d 0)"},
        {[&](TSSoft &t) { t.findPicAround(5, 5, 600, 700, a, b, 0.8); },
         R"(11 0 0 517 642 "a" "b" 0.8d 0 out out)"},
        {[&](TSSoft &t) { t.findPicAround(100, 100, 120, 120, a, b, 0.8); },
         R"(11 90 90 130 130 "a" "b" 0.8d 0 out out)"},
        {[&](TSSoft &t) {
             t.findPicAround(std::numeric_limits<int>::min(), std::numeric_limits<int>::min(),
                             std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), a, b, 0.8);
         },
         R"(11 0 0 517 642 "a" "b" 0.8d 0 out out)"},
        {[&](TSSoft &t) { t.findStrPoints(1, 2, 3, 4, a, b, 0.8); }, R"(49 1 2 3 4 "a" "b" 0.8d)"},
        {[&](TSSoft &t) { t.Ocr(1, 2, 3, 4, a, 0.8); }, R"(39 1 2 3 4 "a" 0.8d)"},
        {[&](TSSoft &t) { t.SetDict(1, a); }, R"(40 1 "a")"},
        {[&](TSSoft &t) { t.UseDict(1); }, "41 1"},
        {[&](TSSoft &t) { t.SetPath(a); }, R"(20 "a")"},
        {[&](TSSoft &t) { t.SetShowErrorMsg(0); }, "128 0"},
        {[&](TSSoft &t) { t.Ver(); }, "30"},
        {[&](TSSoft &t) { t.SetDictPwd(a); }, R"(141 "a")"},
        {[&](TSSoft &t) { t.SetPicPwd(a); }, R"(142 "a")"},
        {[&](TSSoft &t) { t.MoveToPoint(QPoint(5, 6)); }, "10 5 6"},
        {[&](TSSoft &t) { t.MoveR(5, 6); }, "29 5 6"},
        {[&](TSSoft &t) { t.LeftClick(); }, "9"},
        {[&](TSSoft &t) { t.LeftDoubleClick(); }, "143"},
        {[&](TSSoft &t) { t.LeftDown(); }, "7"},
        {[&](TSSoft &t) { t.LeftUp(); }, "8"},
        {[&](TSSoft &t) { t.RightDown(); }, "13"},
        {[&](TSSoft &t) { t.RightUp(); }, "17"},
        {[&](TSSoft &t) { t.WheelDown(); }, "33"},
        {[&](TSSoft &t) { t.KeyDown(65); }, "4 65"},
        {[&](TSSoft &t) { t.KeyPress(13); }, "6 13"},
        {[&](TSSoft &t) { t.KeyUp(65); }, "5 65"},
        {[&](TSSoft &t) { t.KeyPressChar(a); }, R"(25 "a")"},
        {[&](TSSoft &t) { t.KeyPressStr(a); }, R"(25 "a")"},
        {[&](TSSoft &t) { EXPECT_EQ(t.EnableMouseSync(1, 500), 0); }, nullptr},
        {[&](TSSoft &t) { EXPECT_EQ(t.EnumWindowSuper(a, 4, 0, b, 0, 0, 0), QString()); }, nullptr},
        {[&](TSSoft &t) { EXPECT_EQ(t.FindWindowSuper(a, 0, 0, b, 1, 0), 0); }, nullptr},
        {[&](TSSoft &t) { EXPECT_EQ(t.FreePic(a), 0); }, nullptr},
        {[&](TSSoft &t) { EXPECT_EQ(t.GetLastError(), 0); }, nullptr},
        {[&](TSSoft &t) { EXPECT_EQ(t.ImageToBmp(a, b), 0); }, nullptr},
        {[&](TSSoft &t) { EXPECT_EQ(t.SetDisplayDelay(500), 0); }, nullptr},
        {[&](TSSoft &t) { EXPECT_EQ(t.SetDisplayInput(a), 0); }, nullptr},
        {[&](TSSoft &t) { EXPECT_EQ(t.SetExactOcr(1), 0); }, nullptr},
    };
    for (const Case &c : cases) {
        server.clear();
        c.call(ts);
        EXPECT_EQ(server.calls(), c.expected ? QStringList{QString::fromUtf8(c.expected)} : QStringList())
            << (c.expected ? c.expected : "stub");
    }
    server.clear();
    VirtualClock clock(0);
    ScopedClock installed(clock);
    EXPECT_EQ(ts.clickAt(3, 4, 2, 30), 1);
    EXPECT_EQ(server.calls(), (QStringList{"10 3 4", "9", "9"}));
    EXPECT_EQ(clock.totalSleptMs(), 90);
}

TEST(TSSoft, CountsColoursFromTheScreenDataOncePerMatchingItem)
{
    QImage frame = ScreenFixtures::solidFrame(517, 642, qRgb(0x20, 0x20, 0x20));
    ScreenFixtures::fill(frame, QRect(10, 10, 5, 4), qRgb(0x88, 0x88, 0x88)); // both patterns
    ScreenFixtures::fill(frame, QRect(10, 14, 5, 1), qRgb(0x75, 0x75, 0x75)); // the first only
    RecordingWindow window(frame);
    TSSoft ts;
    ASSERT_EQ(
        ts.BindWindow(window.handle(), QStringLiteral("dx2"), QStringLiteral("dx"), QStringLiteral("dx"), 0),
        1);
    struct Case
    {
        int x1, y1, x2, y2;
        const char *pattern;
        int count;
    };
    const Case cases[] = {
        {0, 0, 517, 642, "808080-101010", 25},
        {0, 0, 517, 642, "909090-101010", 20},
        {0, 0, 517, 642, "808080-101010|909090-101010", 45}, // a pixel matching both counts twice
        {0, 0, 517, 642, "202020", 517 * 642 - 25},          // a missing deviation reads as 000000
        {10, 10, 15, 14, "808080-101010", 20},
        {10, 10, 14, 14, "808080-101010", 16},
        {0, 0, 518, 642, "808080-101010", 0}, // not wholly inside the client area: no data
        {20, 20, 10, 10, "808080-101010", 0}, // inverted
        {10, 10, 10, 20, "808080-101010", 0}, // empty
        {0, 0, 517, 642, "bad", 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ts.GetColorNum(c.x1, c.y1, c.x2, c.y2, QString::fromLatin1(c.pattern), 1.0), c.count)
            << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2 << " " << c.pattern;

    // The raw data: four bytes a pixel, red, green and blue in bytes 1 to 3.
    const uchar *data = ts.GetScreenData(9, 10, 11, 11);
    ASSERT_NE(data, nullptr);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char *>(data), 8), QByteArray::fromHex("0020202000888888"));
    EXPECT_NE(ts.GetScreenData(512, 637, 517, 642), nullptr);
    // Rectangles not wholly inside the client area give no data, whatever their numbers.
    constexpr int kMin = std::numeric_limits<int>::min(), kMax = std::numeric_limits<int>::max();
    struct Rectangle
    {
        int x1, y1, x2, y2;
    };
    const Rectangle notInside[] = {{0, kMin, 5, 5},
                                   {kMin, 0, 5, 5},
                                   {0, 0, kMax, 5},
                                   {kMin, kMin, kMax, kMax},
                                   {-1, 0, 5, 5},
                                   {512, 637, 518, 642},
                                   {kMax - 1, kMax - 1, kMax, kMax}};
    for (const Rectangle &r : notInside) {
        EXPECT_EQ(ts.GetScreenData(r.x1, r.y1, r.x2, r.y2), nullptr)
            << r.x1 << "," << r.y1 << "," << r.x2 << "," << r.y2;
        EXPECT_EQ(ts.GetColorNum(r.x1, r.y1, r.x2, r.y2, QStringLiteral("202020"), 1.0), 0);
    }
    const uchar *bmp = reinterpret_cast<const uchar *>(&ts);
    int size = 7;
    EXPECT_EQ(ts.GetScreenDataBmp(0, 0, 10, 10, bmp, size), 0);
    EXPECT_EQ(bmp, nullptr);
    EXPECT_EQ(size, 0);

    MissingServer missing(QStringLiteral("ts.tssoft"));
    TSSoft absent;
    EXPECT_FALSE(absent.isCreated());
    EXPECT_EQ(absent.GetColorNum(0, 0, 10, 10, QStringLiteral("ffffff-030303"), 1.0), 0);
    EXPECT_EQ(absent.findPicAround(0, 0, 10, 10, QStringLiteral("a.bmp"), QString(), 0.9), QPoint(-1, -1));
}

TEST(TSSoft, SearchesReadsAndSendsInputThroughTheSameServer)
{
    QTemporaryDir folder;
    const QImage picture = ScreenFixtures::noiseFrame(6, 6, 99);
    ASSERT_TRUE(picture.save(folder.filePath(QStringLiteral("p.bmp"))));
    for (const char *name : {"rank_time.txt"})
        ASSERT_TRUE(QFile::copy(QDir(ScreenFixtures::assetFolder()).filePath(QString::fromLatin1(name)),
                                folder.filePath(QString::fromLatin1(name))));
    QImage frame = ScreenFixtures::solidFrame(517, 642, qRgb(0x20, 0x20, 0x20));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            frame.setPixel(50 + x, 60 + y, picture.pixel(x, y));
            frame.setPixel(505 + x, 630 + y, picture.pixel(x, y));
        }
    frame.setPixel(400, 5, qRgb(0xfe, 0x67, 0x00));
    OcrDictionary::load(folder.filePath(QStringLiteral("rank_time.txt")))
        .drawText(frame, QPoint(100, 300), QStringLiteral("12:34"), qRgb(0xb3, 0xb3, 0xb3));
    RecordingWindow window(frame);
    window.window()->setPosition(QPoint(30, 40));

    TSSoft ts;
    ASSERT_EQ(ts.BindWindowEx(window.handle(), QStringLiteral("dx2"), QStringLiteral("dx"),
                              QStringLiteral("dx"), QString(), 0),
              1);
    EXPECT_EQ(ts.IsBind(window.handle()), 1);
    ASSERT_EQ(ts.SetPath(folder.path()), 1);
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    EXPECT_EQ(ts.GetClientRect(window.handle(), x1, y1, x2, y2), 1);
    EXPECT_EQ(QRect(QPoint(x1, y1), QPoint(x2, y2)), QRect(QPoint(30, 40), QPoint(547, 682)));
    // A window moved to the end of the integer range keeps its far edge after its near one.
    ASSERT_EQ(ts.MoveWindow(window.handle(), std::numeric_limits<int>::max() - 100, 40), 1);
    EXPECT_EQ(ts.GetClientRect(window.handle(), x1, y1, x2, y2), 1);
    EXPECT_GE(x2, x1);
    ts.MoveWindow(window.handle(), 30, 40);

    EXPECT_EQ(ts.FindColor(0, 0, 517, 642, QStringLiteral("fe6700-000000"), 1.0, 0), QPoint(400, 5));
    EXPECT_EQ(ts.FindColor(0, 0, 100, 100, QStringLiteral("fe6700-000000"), 1.0, 0), QPoint(-1, -1));
    EXPECT_EQ(ts.FindColorEx(0, 0, 517, 642, QStringLiteral("fe6700-000000"), 1.0, 0),
              QStringLiteral("400|5"));
    EXPECT_EQ(ts.FindPic(0, 0, 517, 642, QStringLiteral("none.bmp|p.bmp"), QString(), 1.0, 0),
              QPoint(50, 60));
    EXPECT_EQ(ts.FindPicEx(0, 0, 517, 642, QStringLiteral("p.bmp"), QString(), 1.0, 0),
              QStringLiteral("0,50,60|0,505,630"));
    EXPECT_EQ(ts.findPicPoints(0, 0, 517, 642, QStringLiteral("p.bmp"), QString(), 1.0, 0),
              (QList<QPoint>{{50, 60}, {505, 630}}));
    // The margin finder grows the rectangle by 10 and clamps it to the screen.
    EXPECT_EQ(ts.findPicAround(60, 70, 62, 72, QStringLiteral("p.bmp"), QString(), 1.0), QPoint(50, 60));
    EXPECT_FALSE(ts.hasPicAround(70, 80, 72, 82, QStringLiteral("p.bmp"), QString(), 1.0));
    EXPECT_TRUE(ts.hasPicAround(510, 635, 517, 642, QStringLiteral("p.bmp"), QString(), 1.0));

    ASSERT_EQ(ts.SetDict(1, QStringLiteral("rank_time.txt")), 1);
    ASSERT_EQ(ts.UseDict(1), 1);
    EXPECT_EQ(ts.Ocr(90, 290, 200, 320, QStringLiteral("B3B3B3-4C4C4C"), 0.8), QStringLiteral("12:34"));
    EXPECT_EQ(
        ts.FindStrEx(90, 290, 200, 320, QStringLiteral("34|12:3|9"), QStringLiteral("B3B3B3-4C4C4C"), 0.8)
            .split(QLatin1Char('|'))
            .size(),
        2);
    EXPECT_EQ(ts.findStrPoints(90, 290, 200, 320, QStringLiteral("12"), QStringLiteral("B3B3B3-4C4C4C"), 0.8),
              QList<QPoint>{QPoint(100, 300)});

    EXPECT_EQ(ts.MoveTo(5, 6), 1);
    EXPECT_EQ(ts.LeftDoubleClick(), 1);
    EXPECT_EQ(ts.RightDown(), 1);
    EXPECT_EQ(ts.RightUp(), 1);
    EXPECT_EQ(ts.WheelDown(), 1);
    EXPECT_EQ(ts.KeyDown(65), 1);
    EXPECT_EQ(ts.KeyUp(65), 1);
    EXPECT_EQ(ts.KeyPress(8), 1);
    EXPECT_EQ(ts.KeyPress(255), 0); // no key of that code
    EXPECT_EQ(ts.KeyPressChar(QStringLiteral("enter")), 1);
    EXPECT_EQ(window.describedEvents(),
              (QStringList{"move 5,6", "down left 5,6", "up left 5,6", "down left 5,6", "up left 5,6",
                           "down right 5,6", "up right 5,6", "wheel -1 5,6", "keydown a", "keyup a",
                           "key back", "key enter"}));
    EXPECT_EQ(ts.UnBindWindow(), 1);
}
