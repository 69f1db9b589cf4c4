#include "device/qdmsoft.h"
#include "platform/automationserver.h"
#include "platform/recordingwindow.h"
#include "screenfixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <iterator>
#include <memory>

using ScreenFixtures::fill;

namespace {
const QRgb kBackground = qRgb(0x20, 0x20, 0x20);

class ColorBox : public ::testing::Test
{
protected:
    void SetUp() override { show(ScreenFixtures::solidFrame(517, 642, kBackground)); }

    void show(const QImage &image)
    {
        frame = image;
        if (!window) {
            window = std::make_unique<RecordingWindow>(frame);
            ASSERT_EQ(dm.BindWindowEx(window->handle(), QStringLiteral("dx2"), QStringLiteral("dx"),
                                      QStringLiteral("dx"), QString(), 0),
                      1);
        }
        window->setImage(frame);
    }

    int count(int x1, int y1, int x2, int y2, const char *pattern, double sim = 1.0)
    {
        return dm.GetColorNum(x1, y1, x2, y2, QString::fromLatin1(pattern), sim);
    }

    QImage frame;
    std::unique_ptr<RecordingWindow> window;
    Qdmsoft dm;
};
} // namespace

TEST_F(ColorBox, CountsEachPixelOfTheRectangleOnceWithX2AndY2Exclusive)
{
    // A block of 3000 pixels, as the desktop scene counts: exactly the threshold, then one more.
    fill(frame, QRect(40, 130, 75, 40), qRgb(0xf3, 0x80, 0x25));
    show(frame);
    EXPECT_EQ(count(36, 127, 121, 210, "f38025-0f0f0f"), 3000);
    frame.setPixel(120, 209, qRgb(0xf3, 0x80, 0x25)); // the last column and row inside the rectangle
    show(frame);
    EXPECT_EQ(count(36, 127, 121, 210, "f38025-0f0f0f"), 3001);
    EXPECT_EQ(count(36, 127, 120, 210, "f38025-0f0f0f"), 3000); // x2 is one past the last column
    EXPECT_EQ(count(36, 127, 121, 209, "f38025-0f0f0f"), 3000); // y2 is one past the last row
    EXPECT_EQ(count(40, 130, 41, 131, "f38025-0f0f0f"), 1);
    EXPECT_EQ(count(0, 0, 517, 642, "f38025-0f0f0f"), 3001);
    EXPECT_EQ(count(-100, -100, 5000, 5000, "f38025-0f0f0f"), 3001); // clipped to the client area
}

TEST_F(ColorBox, CountsUpToTheToleranceEdgeOfEveryChannel)
{
    struct Case
    {
        QRgb pixel;
        bool counted;
    };
    const Case cases[] = {
        {qRgb(0xfe, 0x67, 0x00), true},  {qRgb(0xff, 0x76, 0x0f), true},  {qRgb(0xef, 0x58, 0x00), true},
        {qRgb(0xee, 0x67, 0x00), false}, {qRgb(0xfe, 0x77, 0x00), false}, {qRgb(0xfe, 0x57, 0x00), false},
        {qRgb(0xfe, 0x67, 0x10), false},
    };
    for (int i = 0; i < int(std::size(cases)); ++i)
        frame.setPixel(10 + i, 10, cases[i].pixel);
    show(frame);
    for (int i = 0; i < int(std::size(cases)); ++i)
        EXPECT_EQ(count(10 + i, 10, 11 + i, 11, "fe6700-0f0f0f"), cases[i].counted ? 1 : 0) << i;
    // A similarity below 1.0 widens every channel by (1 - sim) x 255: 0.9 reaches 26 further.
    frame.setPixel(50, 50, qRgb(0xfe - 0x0f - 26, 0x67, 0x00));
    frame.setPixel(51, 50, qRgb(0xfe - 0x0f - 27, 0x67, 0x00));
    show(frame);
    EXPECT_EQ(count(50, 50, 52, 51, "fe6700-0f0f0f", 1.0), 0);
    EXPECT_EQ(count(50, 50, 52, 51, "fe6700-0f0f0f", 0.9), 1);
}

TEST_F(ColorBox, SeveralPatternsCountAPixelMatchingManyOfThemOnce)
{
    // "808080-101010" and "909090-101010" overlap in 0x80..0x90. A row of 10: 4 pixels both match,
    // 3 only the first, 2 only the second, 1 neither.
    const QRgb both = qRgb(0x88, 0x88, 0x88), first = qRgb(0x75, 0x75, 0x75), second = qRgb(0x9f, 0x9f, 0x9f);
    const QRgb row[] = {both, both, first, second, kBackground, both, first, second, first, both};
    for (int i = 0; i < 10; ++i)
        frame.setPixel(100 + i, 100, row[i]);
    show(frame);
    EXPECT_EQ(count(100, 100, 110, 101, "808080-101010"), 7);
    EXPECT_EQ(count(100, 100, 110, 101, "909090-101010"), 6);
    EXPECT_EQ(count(100, 100, 110, 101, "808080-101010|909090-101010"), 9);
    EXPECT_EQ(count(100, 100, 110, 101, "808080-101010|808080-101010"), 7); // the same item twice
    EXPECT_EQ(count(100, 100, 110, 101, "808080-101010|nonsense"), 0);
    EXPECT_EQ(dm.GetLastError(), int(AutomationServer::BadArgument));
}

TEST_F(ColorBox, FindMultiColorFindsTheWholeShapeInsideTheRectangle)
{
    const QRgb red = qRgb(0xff, 0, 0), green = qRgb(0, 0xff, 0), blue = qRgb(0, 0, 0xff);
    const auto paint = [&](int x, int y) {
        frame.setPixel(x, y, red);
        frame.setPixel(x + 3, y, green);
        frame.setPixel(x - 2, y + 5, blue);
    };
    frame.setPixel(10, 10, red); // a first colour without the rest of the shape
    paint(30, 40);
    paint(200, 300);
    show(frame);
    const QString shape = QStringLiteral("ff0000-101010,3|0|00ff00-101010,-2|5|0000ff-101010");
    struct Case
    {
        int x1, y1, x2, y2, dir;
        QPoint found;
    };
    const Case cases[] = {
        {0, 0, 517, 642, 0, {30, 40}}, {0, 0, 517, 642, 3, {200, 300}}, // search order
        {28, 40, 34, 46, 0, {30, 40}},                                  // the shape just fits
        {29, 40, 34, 46, 0, {-1, -1}},                                  // the blue point lies outside
        {28, 40, 33, 46, 0, {-1, -1}},                                  // the green one lies outside
        {28, 40, 34, 45, 0, {-1, -1}},                                  // y2 excludes the blue row
        {0, 0, 20, 20, 0, {-1, -1}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dm.FindMultiColor(c.x1, c.y1, c.x2, c.y2, shape, 1.0, c.dir), c.found)
            << c.x1 << "," << c.y1 << "," << c.x2 << "," << c.y2 << " dir " << c.dir;
    EXPECT_EQ(dm.findMultiColorPoints(0, 0, 517, 642, shape, 1.0, 0), (QList<QPoint>{{30, 40}, {200, 300}}));
    // Without an offset list every pixel of the first colour is a point.
    EXPECT_EQ(dm.FindMultiColor(0, 0, 517, 642, QStringLiteral("ff0000-101010"), 1.0, 0), QPoint(10, 10));
    EXPECT_EQ(dm.findMultiColorPoints(0, 0, 517, 642, QStringLiteral("ff0000-101010"), 1.0, 0),
              (QList<QPoint>{{10, 10}, {30, 40}, {200, 300}}));
    EXPECT_EQ(dm.FindMultiColor(0, 0, 517, 642, QStringLiteral("ff0000-101010,3|green"), 1.0, 0),
              QPoint(-1, -1));
    EXPECT_EQ(dm.GetLastError(), int(AutomationServer::BadArgument));
}

TEST_F(ColorBox, ShieldBarPointsComeBackAsOneListPerColumn)
{
    // The shield time bar: a run of marker pixels whose extent gives the remaining time.
    fill(frame, QRect(130, 170, 141, 2), qRgb(0x02, 0x45, 0x78));
    show(frame);
    const QList<QPoint> points =
        dm.findMultiColorPoints(118, 161, 407, 190, QStringLiteral("024578-1f1f2f"), 1.0, 0);
    ASSERT_EQ(points.size(), 282);
    EXPECT_EQ(points.first(), QPoint(130, 170));
    EXPECT_EQ(points.last(), QPoint(270, 171));
    EXPECT_TRUE(dm.findMultiColorPoints(0, 0, 100, 100, QStringLiteral("024578-1f1f2f"), 1.0, 0).isEmpty());
}

TEST_F(ColorBox, FindPicExSNamesEveryPlaceOfEveryPicture)
{
    QTemporaryDir folder;
    ASSERT_EQ(dm.SetPath(folder.path()), 1);
    const QImage a = ScreenFixtures::noiseFrame(6, 5, 11), b = ScreenFixtures::noiseFrame(8, 3, 12);
    ASSERT_TRUE(a.save(folder.filePath(QStringLiteral("a.bmp"))));
    ASSERT_TRUE(b.save(folder.filePath(QStringLiteral("b.bmp"))));
    const auto place = [&](const QImage &picture, int x, int y) {
        for (int py = 0; py < picture.height(); ++py)
            for (int px = 0; px < picture.width(); ++px)
                frame.setPixel(x + px, y + py, picture.pixel(px, py));
    };
    place(a, 20, 30);
    place(a, 100, 200);
    place(b, 300, 400);
    show(frame);
    EXPECT_EQ(dm.FindPicExS(0, 0, 517, 642, QStringLiteral("a.bmp|b.bmp"), QStringLiteral("000000"), 1.0, 0),
              QStringLiteral("a.bmp,20,30|a.bmp,100,200|b.bmp,300,400"));
    EXPECT_EQ(dm.FindPicExS(0, 0, 517, 642, QStringLiteral("b.bmp|missing.bmp|a.bmp"), QString(), 1.0, 0),
              QStringLiteral("b.bmp,300,400|a.bmp,20,30|a.bmp,100,200"));
    EXPECT_EQ(dm.FindPicExS(21, 30, 517, 642, QStringLiteral("a.bmp"), QString(), 1.0, 0),
              QStringLiteral("a.bmp,100,200"));

    // Three of thirty pixels off by 0x20: found with a wide enough delta, or a low enough similarity.
    for (int i = 0; i < 3; ++i) {
        const QRgb p = frame.pixel(100 + i, 200);
        const int red = qRed(p) >= 0x80 ? qRed(p) - 0x20 : qRed(p) + 0x20;
        frame.setPixel(100 + i, 200, qRgb(red, qGreen(p), qBlue(p)));
    }
    show(frame);
    struct Case
    {
        const char *delta;
        double sim;
        bool found;
    };
    const Case cases[] = {{"000000", 1.0, false}, {"202020", 1.0, true},  {"1f1f1f", 1.0, false},
                          {"000000", 0.9, true},  {"000000", 0.89, true}, {"000000", 0.95, false}};
    for (const Case &c : cases)
        EXPECT_EQ(
            dm.FindPicExS(90, 190, 120, 220, QStringLiteral("a.bmp"), QString::fromLatin1(c.delta), c.sim, 0)
                .contains(QStringLiteral("a.bmp,100,200")),
            c.found)
            << c.delta << " " << c.sim;
    EXPECT_EQ(dm.FindPicExS(0, 0, 517, 642, QStringLiteral("missing.bmp"), QString(), 1.0, 0), QString());
    EXPECT_EQ(dm.GetLastError(), int(AutomationServer::FileError));
}

TEST(QdmsoftPictures, AFlatPictureOnAFlatScreenIsFoundOnceForEveryTileItCovers)
{
    // Every place matches, and a place that overlaps a hit already found is passed over, so the
    // hits tile the rectangle in the search order. A large screen: the search must not compare
    // every place with every hit.
    QTemporaryDir folder;
    const QRgb grey = qRgb(0x55, 0x55, 0x55);
    ASSERT_TRUE(ScreenFixtures::solidFrame(4, 4, grey).save(folder.filePath(QStringLiteral("flat.bmp"))));
    RecordingWindow window(ScreenFixtures::solidFrame(2048, 2048, grey));
    Qdmsoft dm;
    ASSERT_EQ(dm.BindWindowEx(window.handle(), QStringLiteral("dx2"), QStringLiteral("dx"),
                              QStringLiteral("dx"), QString(), 0),
              1);
    ASSERT_EQ(dm.SetPath(folder.path()), 1);

    const QStringList hits = dm.FindPicExS(0, 0, 2048, 2048, QStringLiteral("flat.bmp"), QString(), 1.0, 0)
                                 .split(QLatin1Char('|'));
    ASSERT_EQ(hits.size(), 512 * 512);
    for (int i = 0; i < hits.size(); ++i)
        ASSERT_EQ(hits.at(i), QStringLiteral("flat.bmp,%1,%2").arg(i % 512 * 4).arg(i / 512 * 4)) << i;

    struct Case
    {
        int dir;
        const char *hits;
    };
    const Case cases[] = {
        {0, "flat.bmp,0,0|flat.bmp,4,0|flat.bmp,0,4|flat.bmp,4,4"},
        {1, "flat.bmp,6,0|flat.bmp,2,0|flat.bmp,6,4|flat.bmp,2,4"},
        {2, "flat.bmp,0,5|flat.bmp,4,5|flat.bmp,0,1|flat.bmp,4,1"},
        {3, "flat.bmp,6,5|flat.bmp,2,5|flat.bmp,6,1|flat.bmp,2,1"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(dm.FindPicExS(0, 0, 10, 9, QStringLiteral("flat.bmp"), QString(), 1.0, c.dir),
                  QString::fromLatin1(c.hits))
            << "dir " << c.dir;
}
