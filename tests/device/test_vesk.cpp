#include "debugcapture.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "device/vesk_bmp.h"
#include "platform/recordingwindow.h"
#include "tracingserver.h"
#include "veskpictures.h"

#include <QDir>
#include <climits>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <opencv2/imgproc.hpp>

using namespace VeskPictures;

namespace {
cv::Mat map(int cols, int rows, std::initializer_list<std::tuple<int, int, float>> values)
{
    cv::Mat result = cv::Mat::zeros(rows, cols, CV_32FC1);
    for (const auto &[x, y, value] : values)
        result.at<float>(y, x) = value;
    return result;
}

// Small pictures of our own under the names the tests use, in place of the resource tree.
struct SyntheticTemplates : ::testing::Test
{
    const cv::Mat a = random(20, 20, 1);
    const cv::Mat b = random(20, 20, 2);
    const cv::Mat s = random(10, 10, 3);
    const cv::Mat t = random(10, 10, 4);
    const cv::Mat u = s.clone(); // the same picture as ab_s under another name
    const cv::Mat g3 = random(10, 14, 5);
    const cv::Mat g8 = random(10, 14, 6);
    const cv::Mat d1 = random(10, 14, 7);
    const cv::Mat d2 = random(10, 14, 8);
    const cv::Mat d5 = random(10, 14, 9);

    void SetUp() override
    {
        Vesk::installTemplates({{":/ab/ab_a.bmp", a},
                                {":/ab/ab_b.bmp", b},
                                {":/ab/ab_s.bmp", s},
                                {":/ab/ab_t.bmp", t},
                                {":/ab/ab_u.bmp", u},
                                {":/ab/ab_broken.bmp", cv::Mat()},
                                {":/font/g_3.bmp", g3},
                                {":/font/g_8.bmp", g8},
                                {":/font/d_1.bmp", d1},
                                {":/font/d_2.bmp", d2},
                                {":/font/d_5.bmp", d5}},
                               {{"g", {"g_3.bmp", "g_8.bmp"}}, {"d", {"d_1.bmp", "d_2.bmp", "d_5.bmp"}}});
    }
    void TearDown() override { Vesk::releaseTemplates(); }
};

// The synthetic templates, and a Vesk whose automation object is bound to a test window.
struct VeskOnWindow : SyntheticTemplates
{
    cv::Mat screen = frame();
    std::unique_ptr<RecordingWindow> window;
    std::unique_ptr<Vesk> vesk;

    void show()
    {
        if (!window) {
            window = std::make_unique<RecordingWindow>(toQImage(screen));
            vesk = std::make_unique<Vesk>();
            ASSERT_EQ(vesk->dmsoft()->BindWindowEx(window->handle(), QStringLiteral("normal"),
                                                   QStringLiteral("normal"), QStringLiteral("normal"),
                                                   QString(), 0),
                      1);
        } else {
            window->setImage(toQImage(screen));
        }
    }
};

// The real resource tree.
struct ResourceTemplates : ::testing::Test
{
    void SetUp() override { Vesk::loadTemplates(); }
    void TearDown() override { Vesk::releaseTemplates(); }

    static cv::Mat glyph(const QString &file)
    {
        return Vesk::templateCache().value(QStringLiteral(":/font/") + file);
    }

    // The glyph files drawn side by side on the glyphs' own paper, from x = 4.
    static cv::Mat strip(const QStringList &files)
    {
        int width = 8;
        for (const QString &file : files)
            width += glyph(file).cols;
        const cv::Mat first = glyph(files.first());
        cv::Mat canvas(first.rows + 8, width, CV_8UC3, cv::Scalar(first.at<cv::Vec3b>(0, 0)));
        int x = 4;
        for (const QString &file : files) {
            paste(canvas, glyph(file), x, 4);
            x += glyph(file).cols;
        }
        return canvas;
    }
};
} // namespace

TEST(VeskCollect, PlacesAboveTheThresholdBestFirstWithTheirShadowsDropped)
{
    const struct
    {
        const char *what;
        cv::Mat map;
        int width;
        int height;
        double sim;
        QVector<VeskPlace> expected;
    } cases[] = {
        {"strictly above the threshold",
         map(10, 10, {{1, 1, 0.8f}, {8, 8, 0.81f}}),
         2,
         2,
         0.8,
         {{8, 8, 0.81f}}},
        {"nothing at threshold 1", map(4, 4, {{1, 1, 1.0f}}), 1, 1, 1.0, {}},
        {"best first",
         map(20, 20, {{1, 1, 0.85f}, {10, 10, 0.95f}}),
         2,
         2,
         0.8,
         {{10, 10, 0.95f}, {1, 1, 0.85f}}},
        {"ties in column order",
         map(20, 20, {{10, 2, 0.9f}, {3, 15, 0.9f}, {3, 5, 0.9f}}),
         1,
         1,
         0.8,
         {{3, 5, 0.9f}, {3, 15, 0.9f}, {10, 2, 0.9f}}},
        // A kept (5, 5) with a 3 x 2 template shadows x 2..7 and y 3..6.
        {"shadow edges",
         map(12, 12, {{5, 5, 0.99f}, {2, 3, 0.9f}, {7, 6, 0.9f}, {1, 5, 0.9f}, {8, 5, 0.9f}, {5, 7, 0.9f}}),
         3,
         2,
         0.8,
         {{5, 5, 0.99f}, {1, 5, 0.9f}, {5, 7, 0.9f}, {8, 5, 0.9f}}},
        {"a dropped place shadows nothing",
         map(20, 4, {{5, 0, 0.99f}, {8, 0, 0.95f}, {12, 0, 0.9f}}),
         4,
         1,
         0.8,
         {{5, 0, 0.99f}, {12, 0, 0.9f}}},
        {"not a correlation map", cv::Mat::ones(3, 3, CV_8UC1), 1, 1, 0.0, {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Vesk::collectMatches(c.map, c.width, c.height, c.sim), c.expected) << c.what;
}

TEST_F(SyntheticTemplates, CoreKeepsOneMatchPerSpot)
{
    // The copies never overlap, so the collector keeps both; only the core's distance rule
    // (|dx| + |dy| below 40 is one spot) can drop the second.
    const struct
    {
        const char *what;
        QPoint second; // where a slightly noisy copy of ab_a goes, the exact one being at (100, 100)
        QVector<QPoint> corners;
    } cases[] = {
        {"25 px apart", {125, 100}, {{100, 100}}},
        {"45 px apart", {145, 100}, {{100, 100}, {145, 100}}},
        {"39 px across", {139, 100}, {{100, 100}}},
        {"40 px across", {140, 100}, {{100, 100}, {140, 100}}},
        {"41 px across", {141, 100}, {{100, 100}, {141, 100}}},
        {"39 px down", {100, 139}, {{100, 100}}},
        {"40 px down", {100, 140}, {{100, 100}, {100, 140}}},
        {"20 across and 19 down", {120, 119}, {{100, 100}}},
        {"20 across and 20 down", {120, 120}, {{100, 100}, {120, 120}}},
        {"21 across and 20 up", {121, 80}, {{100, 100}, {121, 80}}},
    };
    for (const auto &c : cases) {
        cv::Mat screen = frame();
        paste(screen, a, 100, 100);
        paste(screen, noisy(a, 25, 1), c.second.x(), c.second.y());
        const QList<VeskMatch> matches = Vesk::matchTemplates(screen, QStringLiteral("ab_a.bmp"), 0.8);
        QVector<QPoint> corners;
        for (const VeskMatch &match : matches)
            corners.append(QPoint(match.x1, match.y1));
        EXPECT_EQ(corners, c.corners) << c.what;
        ASSERT_FALSE(matches.isEmpty());
        EXPECT_EQ(matches.first().x2, 119) << c.what;
        EXPECT_EQ(matches.first().y2, 119) << c.what;
        EXPECT_NEAR(matches.first().sim, 1.0, 1e-5) << c.what;
    }
}

TEST_F(SyntheticTemplates, CoreComparesOnlyWhatFits)
{
    cv::Mat screen = frame();
    paste(screen, a, 0, 0);
    // Larger than the capture, or of another pixel type: no match, and no exception.
    EXPECT_TRUE(
        Vesk::matchTemplates(screen(cv::Rect(0, 0, 19, 40)), QStringLiteral("ab_a.bmp"), 0.5).isEmpty());
    cv::Mat fourChannels;
    cv::cvtColor(screen(cv::Rect(0, 0, 40, 40)), fourChannels, cv::COLOR_BGR2BGRA);
    EXPECT_TRUE(Vesk::matchTemplates(fourChannels, QStringLiteral("ab_a.bmp"), 0.5).isEmpty());
    EXPECT_TRUE(Vesk::matchTemplates(cv::Mat(), QStringLiteral("ab_a.bmp"), 0.5).isEmpty());
    EXPECT_EQ(Vesk::matchTemplates(screen(cv::Rect(0, 0, 20, 20)), QStringLiteral("ab_a.bmp"), 0.5).size(),
              1);
    // The BMP bytes go through the conversion first: bytes that are no BMP find nothing.
    const QByteArray junk(100, 'x');
    EXPECT_TRUE(
        Vesk::matchTemplates(reinterpret_cast<const uchar *>(junk.constData()), junk.size(), "ab_a.bmp", 0.5)
            .isEmpty());
}

TEST_F(SyntheticTemplates, SameImage)
{
    const QImage picture = toQImage(random(30, 20, 11));
    EXPECT_TRUE(Vesk::isSameImage(picture, picture, 0.99));
    const QImage copy = toQImage(noisy(random(30, 20, 11), 80, 1));
    EXPECT_FALSE(Vesk::isSameImage(picture, copy, 0.98));
    EXPECT_TRUE(Vesk::isSameImage(picture, copy, 0.7));
    EXPECT_FALSE(Vesk::isSameImage(picture, toQImage(random(30, 21, 11)), 0.0));
    EXPECT_FALSE(Vesk::isSameImage(QImage(), QImage(), 0.0));
}

TEST_F(SyntheticTemplates, GlyphsReadLeftToRightWhateverTheirSimilarity)
{
    // Which of "1", "2" and "5" is drawn exactly and which with noise (so with a lower value).
    const int noise[][3] = {{0, 40, 60}, {60, 40, 0}, {40, 0, 60}};
    for (const auto &amounts : noise) {
        cv::Mat screen = frame()(cv::Rect(0, 0, 120, 80)).clone();
        paste(screen, amounts[0] ? noisy(d1, amounts[0], 1) : d1, 10, 20);
        paste(screen, amounts[1] ? noisy(d2, amounts[1], 2) : d2, 20, 20);
        paste(screen, amounts[2] ? noisy(d5, amounts[2], 3) : d5, 30, 20);
        EXPECT_EQ(Vesk::readGlyphs(screen, QStringLiteral("d"), 0.8), QStringLiteral("125"));
    }
}

TEST_F(SyntheticTemplates, GlyphsWithinTwoColumnsAreOne)
{
    const struct
    {
        int eightX; // "3" is drawn exactly at x 10, a noisy "8" lower down at this x
        const char *expected;
    } cases[] = {{12, "3"}, {8, "3"}, {13, "38"}, {7, "83"}};
    for (const auto &c : cases) {
        cv::Mat screen = frame()(cv::Rect(0, 0, 120, 80)).clone();
        paste(screen, g3, 10, 10);
        paste(screen, noisy(g8, 40, 1), c.eightX, 40);
        EXPECT_EQ(Vesk::readGlyphs(screen, QStringLiteral("g"), 0.8), QLatin1String(c.expected)) << c.eightX;
    }
}

TEST_F(SyntheticTemplates, ReleasedCachesFindNothing)
{
    cv::Mat screen = frame();
    paste(screen, a, 10, 10);
    paste(screen, g3, 100, 10);
    Vesk::releaseTemplates();
    DebugCapture debug;
    EXPECT_TRUE(Vesk::matchTemplates(screen, QStringLiteral("ab_a.bmp|ab_b.bmp"), 0.8).isEmpty());
    EXPECT_TRUE(Vesk::matchFontTemplates(screen, QStringLiteral("g_3.bmp"), 0.8).isEmpty());
    EXPECT_EQ(Vesk::readGlyphs(screen, QStringLiteral("g"), 0.8), QString());
    EXPECT_EQ(debug.lines(),
              QStringList({QStringLiteral("error bmp ab_a.bmp"), QStringLiteral("error bmp ab_b.bmp"),
                           QStringLiteral("error bmp g_3.bmp")}));
    EXPECT_TRUE(Vesk::templateCache().isEmpty());
    EXPECT_TRUE(Vesk::fontGroups().isEmpty());
}

TEST_F(VeskOnWindow, FinderTable)
{
    paste(screen, a, 100, 100);               // ab_a at (100, 100) and 45 px on, slightly noisy
    paste(screen, noisy(a, 25, 1), 145, 100); //
    paste(screen, s, 50, 300);                // ab_s, with a noisy ab_t 10 px to its right
    paste(screen, noisy(t, 60, 1), 60, 300);
    paste(screen, a, 497, 622);               // ab_a in the bottom-right corner of the game area
    paste(screen, noisy(a, 60, 2), 300, 500); // a noisy ab_a, and ab_b beside it
    paste(screen, b, 400, 500);
    show();

    const struct
    {
        const char *what;
        QRect rect; // x1, y1, x2, y2 as the caller passes them
        const char *names;
        double sim;
        QList<QPoint> centres; // in any order; the first is the best
    } cases[] = {
        {"sim 1.0 finds nothing", QRect(QPoint(90, 90), QPoint(170, 130)), "ab_a.bmp", 1.0, {}},
        {"45 px apart: both",
         QRect(QPoint(90, 90), QPoint(170, 130)),
         "ab_a.bmp",
         0.9,
         {{109, 109}, {154, 109}}},
        {"the better of two on one spot",
         QRect(QPoint(40, 290), QPoint(80, 320)),
         "ab_t.bmp|ab_s.bmp",
         0.8,
         {{54, 304}}},
        {"rectangle clipped to the game area",
         QRect(QPoint(0, 0), QPoint(600, 700)),
         "ab_a.bmp",
         0.95,
         {{109, 109}, {154, 109}, {506, 631}}},
        {"a missing name is passed over",
         QRect(QPoint(90, 90), QPoint(130, 130)),
         "missing.bmp|ab_a.bmp",
         0.9,
         {{109, 109}}},
        {"a broken picture is passed over",
         QRect(QPoint(90, 90), QPoint(130, 130)),
         "ab_broken.bmp|ab_a.bmp",
         0.9,
         {{109, 109}}},
        {"only the noisy copy passes a low threshold",
         QRect(QPoint(290, 490), QPoint(430, 530)),
         "ab_a.bmp",
         0.6,
         {{309, 509}}},
    };
    const auto sorted = [](QList<QPoint> points) {
        std::sort(points.begin(), points.end(), [](const QPoint &p, const QPoint &q) {
            return p.x() != q.x() ? p.x() < q.x() : p.y() < q.y();
        });
        return points;
    };
    for (const auto &c : cases) {
        const QRect &r = c.rect;
        const QList<QPoint> found =
            vesk->findPics(r.left(), r.top(), r.right(), r.bottom(), QLatin1String(c.names), c.sim);
        EXPECT_EQ(sorted(found), sorted(c.centres)) << c.what;
        const QPoint best =
            vesk->findPic(r.left(), r.top(), r.right(), r.bottom(), QLatin1String(c.names), c.sim);
        EXPECT_EQ(best, found.isEmpty() ? QPoint(0, 0) : found.first()) << c.what;
        EXPECT_EQ(vesk->hasPic(r.left(), r.top(), r.right(), r.bottom(), QLatin1String(c.names), c.sim),
                  !c.centres.isEmpty())
            << c.what;
    }
}

TEST_F(VeskOnWindow, BestMatchFirst)
{
    paste(screen, noisy(a, 60, 1), 100, 100);
    paste(screen, a, 300, 100);
    show();
    EXPECT_EQ(vesk->findPics(0, 0, 517, 642, QStringLiteral("ab_a.bmp"), 0.7),
              QList<QPoint>({{309, 109}, {109, 109}}));
    EXPECT_EQ(vesk->findPic(0, 0, 517, 642, QStringLiteral("ab_a.bmp"), 0.7), QPoint(309, 109));
    const QList<VeskMatch> rects = vesk->findPicRects(0, 0, 517, 642, QStringLiteral("ab_a.bmp"), 0.7);
    ASSERT_EQ(rects.size(), 2);
    EXPECT_GT(rects.at(0).sim, rects.at(1).sim);
    EXPECT_LT(rects.at(1).sim, 0.95f);
}

TEST_F(VeskOnWindow, EmptyNamesTakeNoCapture)
{
    paste(screen, a, 100, 100);
    show();
    const int frames = window->frameCount();
    EXPECT_EQ(vesk->findPic(0, 0, 517, 642, QString(), 0.8), QPoint(0, 0));
    EXPECT_FALSE(vesk->hasPic(0, 0, 517, 642, QString(), 0.8));
    EXPECT_TRUE(vesk->findPics(0, 0, 517, 642, QString(), 0.8).isEmpty());
    EXPECT_TRUE(vesk->findPicsPerSim(0, 0, 517, 642, QString()).isEmpty());
    EXPECT_TRUE(vesk->findPicRects(0, 0, 517, 642, QString(), 0.8).isEmpty());
    EXPECT_EQ(vesk->ocrText(0, 0, 517, 642, QStringLiteral("no_such_group"), 0.8), QString());
    EXPECT_EQ(window->frameCount(), frames);
    EXPECT_EQ(vesk->findPic(0, 0, 517, 642, QStringLiteral("ab_a.bmp"), 0.8), QPoint(109, 109));
    EXPECT_EQ(window->frameCount(), frames + 1);
}

TEST_F(VeskOnWindow, GrownRectangleAndCentre)
{
    // (100, 100, 120, 120) is captured as (90, 90, 130, 130): a match at (5, 7)-(24, 26) of the
    // capture is the window's (95, 97)-(114, 116), centre (104, 106).
    paste(screen, a, 95, 97);
    show();
    DebugCapture debug;
    EXPECT_EQ(vesk->findPic(100, 100, 120, 120, QStringLiteral("ab_a.bmp"), 0.8), QPoint(104, 106));
    EXPECT_EQ(debug.lines(), QStringList(QStringLiteral("bmp ab_a.bmp sim 1")));
    const QList<VeskMatch> rects = vesk->findPicRects(100, 100, 120, 120, QStringLiteral("ab_a.bmp"), 0.8);
    ASSERT_EQ(rects.size(), 1);
    const VeskMatch &match = rects.first();
    EXPECT_EQ(match.name, QStringLiteral("ab_a.bmp"));
    EXPECT_EQ(QRect(QPoint(match.x1, match.y1), QPoint(match.x2, match.y2)),
              QRect(QPoint(95, 97), QPoint(114, 116)));
    EXPECT_NEAR(match.sim, 1.0, 1e-5);

    // The capture spans 90 to 129: copies from (90, 90) to (110, 110) fit, one step further
    // either way does not.
    const struct
    {
        int x;
        bool found;
    } edges[] = {{110, true}, {111, false}, {90, true}, {89, false}};
    for (const auto &edge : edges) {
        screen = frame();
        paste(screen, a, edge.x, edge.x);
        show();
        EXPECT_EQ(vesk->hasPic(100, 100, 120, 120, QStringLiteral("ab_a.bmp"), 0.8), edge.found) << edge.x;
    }
}

TEST_F(VeskOnWindow, FindersCaptureTheGrownRectangleClippedToTheGameArea)
{
    TracingServer tracing; // serves the Vesk's own automation object, made by show()
    paste(screen, a, 100, 100);
    show();
    const QPoint none(0, 0);
    const struct
    {
        const char *what;
        int x1, y1, x2, y2;
        const char *sent; // the rectangle the capture is asked for
        QPoint found;
    } cases[] = {
        {"grown by 10", 100, 100, 120, 120, "90 90 130 130", {109, 109}},
        {"grown to the edges", 5, 3, 512, 640, "0 0 517 642", {109, 109}},
        {"clipped", -5, 9, 600, 700, "0 0 517 642", {109, 109}},
        {"the widest numbers", INT_MIN, INT_MIN, INT_MAX, INT_MAX, "0 0 517 642", {109, 109}},
        {"the widest numbers turned round", INT_MAX, INT_MAX, INT_MIN, INT_MIN, "517 642 0 0", none},
        {"beyond the area", 600, 700, 650, 750, "517 642 517 642", none},
    };
    using Finder = std::function<QPoint(const int *)>;
    const QString name = QStringLiteral("ab_a.bmp");
    const auto firstOf = [](const QList<QPoint> &points) {
        return points.value(0, QPoint(0, 0));
    };
    const struct
    {
        const char *finder;
        Finder find;
    } finders[] = {
        {"findPic",
         [&](const int *r) {
             return vesk->findPic(r[0], r[1], r[2], r[3], name, 0.9);
         }},
        {"hasPic",
         [&](const int *r) {
             return vesk->hasPic(r[0], r[1], r[2], r[3], name, 0.9) ? QPoint(109, 109) : none;
         }},
        {"findPics",
         [&](const int *r) {
             return firstOf(vesk->findPics(r[0], r[1], r[2], r[3], name, 0.9));
         }},
        {"findPicsPerSim",
         [&](const int *r) {
             return firstOf(vesk->findPicsPerSim(r[0], r[1], r[2], r[3], QStringLiteral("ab_a.bmp-0.9")));
         }},
        {"findPicRects",
         [&](const int *r) {
             const QList<VeskMatch> rects = vesk->findPicRects(r[0], r[1], r[2], r[3], name, 0.9);
             return rects.isEmpty()
                        ? none
                        : QPoint((rects[0].x1 + rects[0].x2) / 2, (rects[0].y1 + rects[0].y2) / 2);
         }},
    };
    for (const auto &c : cases) {
        const int rect[] = {c.x1, c.y1, c.x2, c.y2};
        for (const auto &f : finders) {
            const int before = tracing.calls(QStringLiteral("GetScreenDataBmp")).size();
            EXPECT_EQ(f.find(rect), c.found) << c.what << " " << f.finder;
            const QStringList captures = tracing.calls(QStringLiteral("GetScreenDataBmp"));
            ASSERT_EQ(captures.size(), before + 1) << c.what << " " << f.finder;
            EXPECT_EQ(captures.last(),
                      QStringLiteral("GetScreenDataBmp %1 out out").arg(QLatin1String(c.sent)))
                << c.what << " " << f.finder;
        }
    }
}

TEST_F(VeskOnWindow, MissingNamesAndPerItemThresholds)
{
    paste(screen, noisy(a, 60, 1), 100, 100);
    paste(screen, b, 200, 100);
    show();
    DebugCapture debug;
    EXPECT_EQ(vesk->findPics(90, 90, 240, 130, QStringLiteral("ab_a.bmp|missing.bmp"), 0.7),
              QList<QPoint>({{109, 109}}));
    EXPECT_TRUE(debug.lines().contains(QStringLiteral("error bmp missing.bmp")));
    const struct
    {
        const char *items;
        QList<QPoint> centres;
    } cases[] = {
        {"ab_a.bmp-0.7|ab_b.bmp", {{109, 109}}}, // ab_b carries no threshold: not searched
        {"ab_a.bmp-0.99|ab_b.bmp-0.9", {{209, 109}}}, {"ab_b.bmp-0.9|ab_a.bmp-0.7", {{209, 109}, {109, 109}}},
        {"ab_a.bmp-0|ab_b.bmp-x|ab_b.bmp-", {}},      {"ab_a.bmp|", {}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(vesk->findPicsPerSim(90, 90, 240, 130, QLatin1String(c.items)), c.centres) << c.items;
    // Other finders take a suffixed name as it stands, which names no template.
    EXPECT_EQ(vesk->findPic(90, 90, 240, 130, QStringLiteral("ab_b.bmp-0.9"), 0.5), QPoint(0, 0));
}

TEST_F(VeskOnWindow, TiesGoToTheFirstNamed)
{
    // ab_s and ab_u are one picture: both match the spot with the very same value.
    paste(screen, s, 50, 300);
    show();
    const struct
    {
        const char *names;
        const char *winner;
    } cases[] = {{"ab_u.bmp|ab_s.bmp", "ab_u.bmp"}, {"ab_s.bmp|ab_u.bmp", "ab_s.bmp"}};
    for (const auto &c : cases) {
        const QList<VeskMatch> matches = vesk->findPicRects(40, 290, 80, 320, QLatin1String(c.names), 0.9);
        ASSERT_EQ(matches.size(), 1) << c.names;
        EXPECT_EQ(matches.first().name, QLatin1String(c.winner));
    }
}

TEST_F(VeskOnWindow, OcrReadsTheClippedRectangle)
{
    TracingServer tracing; // serves the Vesk's own automation object, made by show()
    paste(screen, d1, 0, 9);
    paste(screen, d5, 10, 9);
    paste(screen, d2, 507, 628); // touching the game area's bottom-right corner
    paste(screen, d2, 40, 0);    // above the rectangle's top
    show();
    const struct
    {
        int x1, y1, x2, y2;
        const char *group;
        const char *sent; // the rectangle the capture is asked for: clipped, never grown
        const char *text;
    } cases[] = {
        {-5, 9, 600, 700, "d", "0 9 517 642", "152"},
        {0, 0, 517, 642, "d", "0 0 517 642", "1522"},
        {0, 9, 517, 642, "g", "0 9 517 642", ""},
        {INT_MIN, INT_MIN, INT_MAX, INT_MAX, "d", "0 0 517 642", "1522"},
        {2, 5, 30, 30, "d", "2 5 30 30", "5"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(vesk->ocrText(c.x1, c.y1, c.x2, c.y2, QLatin1String(c.group), 0.8), QLatin1String(c.text))
            << c.sent;
        EXPECT_EQ(tracing.calls(QStringLiteral("GetScreenDataBmp")).last(),
                  QStringLiteral("GetScreenDataBmp %1 out out").arg(QLatin1String(c.sent)));
    }
}

TEST_F(ResourceTemplates, CachesHoldTheWholeTree)
{
    const QMap<QString, cv::Mat> cache = Vesk::templateCache();
    EXPECT_EQ(cache.size(), QDir(QStringLiteral(":/ab/")).entryList().size() +
                                QDir(QStringLiteral(":/font/")).entryList().size());
    for (auto it = cache.constBegin(); it != cache.constEnd(); ++it)
        EXPECT_EQ(it.value().type(), CV_8UC3) << qPrintable(it.key());
    const QMap<QString, QStringList> groups = Vesk::fontGroups();
    const struct
    {
        const char *file;
        const char *group;
    } members[] = {{"assit_num_5.2.bmp", "assit_num"},
                   {"r_dot.1.bmp", "r"},
                   {"troop_status_2.bmp", "troop_status"},
                   {"safe_res_K.bmp", "safe_res"},
                   {"rank_slash.bmp", "rank"}};
    for (const auto &m : members)
        EXPECT_TRUE(groups.value(QLatin1String(m.group)).contains(QLatin1String(m.file))) << m.file;
    EXPECT_EQ(groups.keys(),
              QStringList({"assit_num", "gold", "r", "rank", "safe_res", "t", "troop_status", "wish_num"}));
}

TEST_F(ResourceTemplates, EveryFontReadsItsOwnGlyphs)
{
    const QMap<QString, QStringList> groups = Vesk::fontGroups();
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it) {
        QString expected;
        for (const QString &file : it.value()) {
            const QString glyph = file.chopped(4).mid(it.key().size() + 1).section(QLatin1Char('.'), 0, 0);
            expected += glyph == QLatin1String("dot")     ? QStringLiteral(".")
                        : glyph == QLatin1String("slash") ? QStringLiteral("/")
                                                          : glyph;
        }
        EXPECT_EQ(Vesk::readGlyphs(strip(it.value()), it.key(), 0.8), expected) << qPrintable(it.key());
    }
}

TEST_F(ResourceTemplates, NumbersOfTheGameFonts)
{
    const struct
    {
        const char *group;
        QStringList files;
        const char *text;
    } cases[] = {
        {"r", {"r_1.bmp", "r_dot.1.bmp", "r_5.bmp", "r_M.bmp"}, "1.5M"},
        {"rank", {"rank_3.bmp", "rank_slash.bmp", "rank_5.bmp"}, "3/5"},
        {"safe_res", {"safe_res_2.bmp", "safe_res_0.2.bmp", "safe_res_0.bmp", "safe_res_K.bmp"}, "200K"},
        {"wish_num", {"wish_num_7.bmp"}, "7"},
        {"gold", {"gold_1.2.bmp", "gold_2.bmp", "gold_5.bmp", "gold_0.bmp"}, "1250"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Vesk::readGlyphs(strip(c.files), QLatin1String(c.group), 0.9), QLatin1String(c.text))
            << c.text;
    EXPECT_EQ(Vesk::readGlyphs(strip({"t_3.bmp"}), QStringLiteral("no_such_group"), 0.8), QString());

    DebugCapture debug;
    EXPECT_EQ(Vesk::readGlyphs(strip({"t_3.bmp", "t_0.bmp", "t_0.bmp"}), QStringLiteral("t"), 0.8),
              QStringLiteral("300"));
    EXPECT_EQ(debug.lines(), QStringList({QStringLiteral("rlt 300"), QString(50, QLatin1Char('='))}));
}
