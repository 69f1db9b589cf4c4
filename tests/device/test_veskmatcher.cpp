// The bounded search gives exactly what cv::matchTemplate gives. On every screen of the simulated
// game and on frames of noise, every template of the resources is searched at the thresholds the
// program uses and right at its best value there: the places above the threshold, and their
// values bit for bit, are those of cv::matchTemplate followed by a plain scan.
#include "device/veskmatcher.h"
#include "device/vesktemplate.h"
#include "gamescreens.h"

#include "device/vesk_bmp.h"

#include <QCoreApplication>
#include <QDir>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <opencv2/imgproc.hpp>

namespace {
std::vector<VeskPlace> plainPlaces(const cv::Mat &map, float threshold)
{
    std::vector<VeskPlace> places;
    for (int y = 0; y < map.rows; ++y)
        for (int x = 0; x < map.cols; ++x)
            if (map.at<float>(y, x) > threshold)
                places.push_back({x, y, map.at<float>(y, x)});
    return places;
}

std::vector<VeskPlace> byPlace(std::vector<VeskPlace> places)
{
    std::sort(places.begin(), places.end(),
              [](const VeskPlace &a, const VeskPlace &b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    return places;
}

struct Template
{
    QString name;
    std::shared_ptr<const VeskTemplate> prepared;
};

const std::vector<Template> &templates()
{
    static const std::vector<Template> all = [] {
        std::vector<Template> list;
        for (const QString &name : GameScreens::templateNames())
            list.push_back(
                {name, std::make_shared<const VeskTemplate>(veskFileToMat(QStringLiteral(":/ab/") + name))});
        return list;
    }();
    return all;
}

cv::Rect grown(const cv::Rect &rect, const cv::Mat &frame)
{
    const cv::Rect area(rect.x - 10, rect.y - 10, rect.width + 20, rect.height + 20);
    return area & cv::Rect(0, 0, frame.cols, frame.rows);
}

// The areas a template is searched in on a screen: one cell of a 3 x 3 grid, moving on with the
// template so that the templates together cover the whole screen; every place where the screen
// shows the template; and, on noise, every twelfth template over the whole frame (many of
// cv::matchTemplate's transform blocks, the last ones cut short).
std::vector<cv::Rect> areas(const GameScreens::Screen &screen, size_t index, const QString &name, bool noise)
{
    const cv::Mat &frame = screen.frame;
    const int cell = int(index % 9), w = frame.cols / 3, h = frame.rows / 3;
    std::vector<cv::Rect> list = {cv::Rect((cell % 3) * w, (cell / 3) * h, w, h)};
    for (const auto &drawn : screen.drawn)
        if (drawn.first == name)
            list.push_back(grown(drawn.second, frame));
    if (noise && index % 12 == 0)
        list.push_back(cv::Rect(0, 0, frame.cols, frame.rows));
    return list;
}

// Every template on every area of the screen: the matcher against cv::matchTemplate, at the
// program's thresholds, and where only the best place passes (by one step of single precision)
// or nothing does (at the best value itself).
void expectSameAsOpenCv(const GameScreens::Screen &screen, bool noise)
{
    VeskMatcher matcher;
    cv::Mat map;
    std::vector<VeskPlace> found;
    int searches = 0, passed = 0;
    for (size_t i = 0; i < templates().size(); ++i) {
        const Template &t = templates()[i];
        const cv::Mat &image = t.prepared->image();
        for (const cv::Rect &area : areas(screen, i, t.name, noise)) {
            if (area.width < image.cols || area.height < image.rows)
                continue;
            const cv::Mat capture = screen.frame(area).clone();
            cv::matchTemplate(capture, image, map, cv::TM_CCOEFF_NORMED);
            double best = 0;
            cv::minMaxLoc(map, nullptr, &best);
            std::vector<float> thresholds = {0.55f, 0.8f, 0.9f};
            if (best > 0.01) {
                thresholds.push_back(std::nextafter(float(best), 0.0f));
                thresholds.push_back(float(best));
            }
            matcher.setCapture(capture);
            for (const float threshold : thresholds) {
                matcher.placesAbove(*t.prepared, threshold, found);
                const std::vector<VeskPlace> expected = plainPlaces(map, threshold);
                ++searches;
                passed += expected.empty() ? 0 : 1;
                ASSERT_EQ(byPlace(found), expected)
                    << screen.name.toStdString() << ": " << t.name.toStdString() << " at (" << area.x << ", "
                    << area.y << ", " << area.width << " x " << area.height << "), threshold " << threshold;
            }
        }
    }
    // The searches find something on every screen: the comparison is not of empty lists only.
    EXPECT_GT(passed, 0) << screen.name.toStdString();
    EXPECT_GT(searches, int(templates().size()) * 3);
}

class GameScreenSearch : public ::testing::TestWithParam<int>
{
public:
    static const std::vector<GameScreens::Screen> &screens()
    {
        static const std::vector<GameScreens::Screen> all = GameScreens::gameScreens();
        return all;
    }
};

class NoiseSearch : public ::testing::TestWithParam<int>
{
public:
    static const std::vector<GameScreens::Screen> &screens()
    {
        static const std::vector<GameScreens::Screen> all = GameScreens::noiseScreens();
        return all;
    }
};
} // namespace

TEST_P(GameScreenSearch, SameAsOpenCv)
{
    ASSERT_LT(size_t(GetParam()), screens().size());
    expectSameAsOpenCv(screens()[size_t(GetParam())], false);
}
// One test per screen; GameScreensAreAllSearched checks the count.
INSTANTIATE_TEST_SUITE_P(EveryScreen, GameScreenSearch, ::testing::Range(0, 31));

TEST(GameScreenSearchCount, GameScreensAreAllSearched)
{
    EXPECT_EQ(GameScreenSearch::screens().size(), 31u);
}

TEST_P(NoiseSearch, SameAsOpenCv)
{
    expectSameAsOpenCv(screens()[size_t(GetParam())], true);
}
INSTANTIATE_TEST_SUITE_P(EveryNoise, NoiseSearch, ::testing::Range(0, 3));

// The matcher against cv::matchTemplate for one template on one capture, the matcher's capture set
// already: at the given thresholds and where only the best place passes.
void expectSameSearch(VeskMatcher &matcher, const cv::Mat &capture, const VeskTemplate &templ,
                      std::vector<float> thresholds, const std::string &what)
{
    cv::Mat map;
    cv::matchTemplate(capture, templ.image(), map, cv::TM_CCOEFF_NORMED);
    double best = 0;
    cv::minMaxLoc(map, nullptr, &best);
    if (best > 0.01)
        thresholds.push_back(std::nextafter(float(best), 0.0f));
    std::vector<VeskPlace> found;
    for (const float threshold : thresholds) {
        matcher.placesAbove(templ, threshold, found);
        EXPECT_EQ(byPlace(found), plainPlaces(map, threshold)) << what << ", threshold " << threshold;
    }
}

// Maps of one row, one column or one place: transforms of one row or column, the template as
// large as the capture.
TEST(VeskMatcherEdges, MapsOfOneRowOrColumn)
{
    const cv::Mat &frame = NoiseSearch::screens()[1].frame;
    const cv::Rect templateArea(100, 120, 30, 20);
    const VeskTemplate templ(frame(templateArea).clone());
    VeskMatcher matcher;
    for (const cv::Size extra :
         {cv::Size(0, 0), cv::Size(1, 0), cv::Size(0, 1), cv::Size(7, 0), cv::Size(0, 9)}) {
        const cv::Mat capture =
            frame(cv::Rect(templateArea.x - extra.width / 2, templateArea.y - extra.height / 2,
                           templateArea.width + extra.width, templateArea.height + extra.height))
                .clone();
        matcher.setCapture(capture);
        expectSameSearch(matcher, capture, templ, {0.3f, 0.8f},
                         "map " + std::to_string(extra.width + 1) + " x " + std::to_string(extra.height + 1));
    }
}

// The glyphs of a font searched on one capture share its transforms, as reading a number does:
// each glyph as cv::matchTemplate finds it, on the city's amounts and on noise.
TEST(VeskMatcherEdges, GlyphsSharingOneCapture)
{
    const QStringList glyphs = QDir(QStringLiteral(":/font")).entryList(QDir::Files);
    std::vector<std::unique_ptr<VeskTemplate>> prepared;
    for (const QString &glyph : glyphs)
        prepared.push_back(std::make_unique<VeskTemplate>(veskFileToMat(QStringLiteral(":/font/") + glyph)));
    const std::vector<cv::Mat> captures = {
        GameScreenSearch::screens()[2].frame(cv::Rect(96, 3, 360, 33)).clone(),
        NoiseSearch::screens()[0].frame(cv::Rect(0, 0, 90, 40)).clone()};
    VeskMatcher matcher;
    for (const cv::Mat &capture : captures) {
        matcher.setCapture(capture, glyphs.size());
        for (size_t i = 0; i < prepared.size(); ++i)
            expectSameSearch(matcher, capture, *prepared[i], {0.7f, 0.9f}, glyphs.at(int(i)).toStdString());
    }
}

// Thresholds outside (0, 1) and templates of one colour take the plain way or find nothing, as
// cv::matchTemplate and the scan would.
TEST(VeskMatcherEdges, ThresholdsOutsideTheRangeAndFlatTemplates)
{
    const GameScreens::Screen &screen = NoiseSearch::screens().front();
    const cv::Mat capture = screen.frame(cv::Rect(0, 0, 200, 200)).clone();
    const cv::Mat textured = screen.frame(cv::Rect(20, 30, 24, 18)).clone();
    const cv::Mat flat(12, 12, CV_8UC3, cv::Scalar(10, 200, 30));
    VeskMatcher matcher;
    matcher.setCapture(capture);
    std::vector<VeskPlace> found;
    for (const cv::Mat &image : {textured, flat}) {
        const VeskTemplate templ(image);
        cv::Mat map;
        cv::matchTemplate(capture, image, map, cv::TM_CCOEFF_NORMED);
        for (const float threshold : {1.0f, 1.5f, 0.0f, -0.5f, std::nanf(""), 0.999999f}) {
            matcher.placesAbove(templ, threshold, found);
            EXPECT_EQ(byPlace(found), plainPlaces(map, threshold))
                << threshold << " flat " << (image.data == flat.data);
        }
    }
}

// The allowance the search makes for cv::matchTemplate's single-precision transforms holds with
// room to spare: their correlation sums (its plain correlation, the same transforms) stay within
// a twentieth of it from the exact sums, on noise, on faint noise and on every game screen. The
// allowance is a share of the classic error bound, not the bound itself: this is what holds it.
TEST(VeskMatcherEdges, TransformErrorsStayWellWithinTheAllowance)
{
    std::vector<cv::Mat> captures;
    for (const GameScreens::Screen &screen : NoiseSearch::screens())
        captures.push_back(screen.frame);
    for (const GameScreens::Screen &screen : GameScreenSearch::screens())
        captures.push_back(screen.frame);
    VeskMatcher matcher;
    cv::Mat sums;
    double worst = 0;
    for (size_t i = 0; i < captures.size(); ++i) {
        for (size_t k = i; k < templates().size(); k += 17) {
            const VeskTemplate &templ = *templates()[k].prepared;
            const cv::Mat &image = templ.image();
            matcher.setCapture(captures[i]);
            cv::matchTemplate(captures[i], image, sums, cv::TM_CCORR);
            for (int y = 0; y < sums.rows; y += 13) {
                for (int x = 0; x < sums.cols; x += 11) {
                    int64_t exact = 0;
                    for (int r = 0; r < image.rows; ++r) {
                        const uchar *a = captures[i].ptr(y + r) + 3 * x, *b = image.ptr(r);
                        for (int j = 0; j < image.cols * 3; ++j)
                            exact += int(a[j]) * b[j];
                    }
                    const double error = std::fabs(double(sums.at<float>(y, x)) - double(exact));
                    worst = std::max(worst, error / matcher.transformAllowance(templ, cv::Point(x, y)));
                }
            }
        }
    }
    EXPECT_LT(worst, 1.0 / 20);
}
