#include "countedcolours.h"
#include "placeholdergenerator.h"
#include "platform/colorpattern.h"
#include "resources/searchrectangles.h"
#include "resources/sourcescan.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {
const QString kResources = QStringLiteral(CORVID_SOURCE_DIR "/resources");

QStringList bitmapNames(const QString &folder)
{
    return QDir(kResources + QLatin1Char('/') + folder)
        .entryList({QStringLiteral("*.bmp")}, QDir::Files, QDir::Name);
}

QImage loadBitmap(const QString &folder, const QString &name)
{
    return QImage(kResources + QLatin1Char('/') + folder + QLatin1Char('/') + name);
}

cv::Mat toMat(const QImage &image)
{
    cv::Mat mat(image.height(), image.width(), CV_8UC3);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            mat.at<cv::Vec3b>(y, x) =
                cv::Vec3b(uchar(qBlue(pixel)), uchar(qGreen(pixel)), uchar(qRed(pixel)));
        }
    }
    return mat;
}

// The highest normalised correlation of the smaller picture anywhere over the larger; pictures
// of which neither fits inside the other are compared over their common top-left part.
double bestCorrelation(const cv::Mat &a, const cv::Mat &b)
{
    cv::Mat image = a;
    cv::Mat templ = b;
    if (templ.cols > image.cols || templ.rows > image.rows)
        std::swap(image, templ);
    if (templ.cols > image.cols || templ.rows > image.rows) {
        const cv::Rect common(0, 0, std::min(a.cols, b.cols), std::min(a.rows, b.rows));
        image = a(common);
        templ = b(common);
    }
    cv::Mat result;
    cv::matchTemplate(image, templ, result, cv::TM_CCOEFF_NORMED);
    double maxValue = 0;
    cv::minMaxLoc(result, nullptr, &maxValue);
    return maxValue;
}

// The size the finders capture for a search rectangle: grown by 10 pixels on every side and
// clipped to the 517 x 642 game area.
QSize grownCaptureSize(const SearchRectangle &r)
{
    return QSize(std::min(517, r.x2 + 10) - std::max(0, r.x1 - 10),
                 std::min(642, r.y2 + 10) - std::max(0, r.y1 - 10));
}
} // namespace

TEST(Placeholders, EveryTemplateIsA24BitUncompressedBitmap)
{
    const QStringList folders = {QStringLiteral("ab"), QStringLiteral("font")};
    for (const QString &folder : folders) {
        for (const QString &name : bitmapNames(folder)) {
            QFile file(kResources + QLatin1Char('/') + folder + QLatin1Char('/') + name);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(name);
            const QByteArray bytes = file.readAll();
            ASSERT_GE(bytes.size(), 54) << qPrintable(name);
            EXPECT_EQ(bytes.left(2), QByteArray("BM")) << qPrintable(name);
            EXPECT_EQ(quint8(bytes.at(28)), 24) << qPrintable(name);
            EXPECT_EQ(bytes.mid(30, 4), QByteArray(4, '\0')) << qPrintable(name);
            EXPECT_FALSE(loadBitmap(folder, name).isNull()) << qPrintable(name);
        }
    }
}

TEST(Placeholders, TheTreeIsWhatTheGeneratorMakes)
{
    const QMap<QString, QByteArray> generated = PlaceholderGenerator::files();
    for (auto it = generated.constBegin(); it != generated.constEnd(); ++it) {
        QFile file(kResources + QLatin1Char('/') + it.key());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly))
            << qPrintable(it.key()) << " missing: run regenerate_placeholders";
        EXPECT_TRUE(file.readAll() == it.value())
            << qPrintable(it.key()) << " differs from the generator's output";
    }
}

TEST(Placeholders, EveryTemplateHasItsSearchRectanglesAndFitsThem)
{
    QMap<QString, QVector<SearchRectangle>> byName;
    for (const SearchRectangle &r : searchRectangles())
        byName[QLatin1String(r.name)].append(r);
    QSet<QString> withoutRectangle;
    for (const char *name : templatesWithoutRectangle())
        withoutRectangle.insert(QLatin1String(name));

    const QStringList names = bitmapNames(QStringLiteral("ab"));
    EXPECT_EQ(names.size(), byName.size() + withoutRectangle.size());
    for (const QString &name : names) {
        EXPECT_TRUE(byName.contains(name) != withoutRectangle.contains(name)) << qPrintable(name);
        const QImage image = loadBitmap(QStringLiteral("ab"), name);
        for (const SearchRectangle &r : byName.value(name)) {
            const QSize capture = grownCaptureSize(r);
            EXPECT_LE(image.width(), capture.width()) << qPrintable(name) << " in " << r.x1 << "," << r.y1;
            EXPECT_LE(image.height(), capture.height()) << qPrintable(name) << " in " << r.x1 << "," << r.y1;
        }
    }
    for (auto it = byName.constBegin(); it != byName.constEnd(); ++it)
        EXPECT_TRUE(names.contains(it.key()))
            << qPrintable(it.key()) << " is searched but not in resources/ab";
}

TEST(Placeholders, TemplatesAreTexturedAndPairwiseDistinct)
{
    const QStringList names = bitmapNames(QStringLiteral("ab"));
    std::vector<cv::Mat> mats;
    for (const QString &name : names) {
        mats.push_back(toMat(loadBitmap(QStringLiteral("ab"), name)));
        cv::Scalar mean;
        cv::Scalar deviation;
        cv::meanStdDev(mats.back(), mean, deviation);
        // Normalised correlation divides by the template's variance: a flat picture matches
        // anything or nothing.
        EXPECT_GT(deviation[0] + deviation[1] + deviation[2], 60.0) << qPrintable(name);
    }
    double worst = 0;
    QString worstPair;
    for (size_t i = 0; i < mats.size(); ++i) {
        for (size_t j = i + 1; j < mats.size(); ++j) {
            const double value = bestCorrelation(mats[i], mats[j]);
            if (value > worst) {
                worst = value;
                worstPair = names.at(int(i)) + QLatin1Char('/') + names.at(int(j));
            }
        }
    }
    EXPECT_LE(worst, 0.5) << qPrintable(worstPair);
}

TEST(Placeholders, NoPixelFallsInACountedColourPattern)
{
    QStringList texts = countedColourPatterns();
    // Patterns the program's own code counts join the list, so a new colour count that would
    // collide with the placeholders fails here until the generator's list is updated.
    for (const SourceLiteral &literal : sourceLiterals(QStringLiteral(CORVID_SOURCE_DIR "/src")))
        texts += colourPatternsIn(literal.text);
    texts.removeDuplicates();
    QVector<ColorPattern> patterns;
    for (const QString &text : texts) {
        patterns.append(ColorPattern::parse(text, kPlaceholderColourSimilarity));
        ASSERT_TRUE(patterns.last().isValid()) << qPrintable(text);
    }
    ASSERT_GE(placeholderPalette().size(), 12);

    const QStringList folders = {QStringLiteral("ab"), QStringLiteral("font")};
    for (const QString &folder : folders) {
        for (const QString &name : bitmapNames(folder)) {
            const QImage image = loadBitmap(folder, name);
            QSet<QRgb> colours;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    colours.insert(image.pixel(x, y));
            }
            for (QRgb colour : colours) {
                for (int p = 0; p < patterns.size(); ++p) {
                    EXPECT_FALSE(patterns.at(p).matches(colour))
                        << qPrintable(name) << " colour " << std::hex << (colour & 0xffffff) << " in "
                        << qPrintable(texts.at(p));
                }
            }
        }
    }
}

TEST(Placeholders, GlyphGroupsHaveTheirGlyphs)
{
    const QMap<QString, int> expectedCounts = {
        {QStringLiteral("assit_num"), 14},   {QStringLiteral("gold"), 11},     {QStringLiteral("r"), 20},
        {QStringLiteral("rank"), 7},         {QStringLiteral("safe_res"), 14}, {QStringLiteral("t"), 10},
        {QStringLiteral("troop_status"), 2}, {QStringLiteral("wish_num"), 10}};
    const QSet<QString> glyphs = {QStringLiteral("0"),   QStringLiteral("1"),    QStringLiteral("2"),
                                  QStringLiteral("3"),   QStringLiteral("4"),    QStringLiteral("5"),
                                  QStringLiteral("6"),   QStringLiteral("7"),    QStringLiteral("8"),
                                  QStringLiteral("9"),   QStringLiteral("K"),    QStringLiteral("M"),
                                  QStringLiteral("dot"), QStringLiteral("slash")};
    QMap<QString, int> counts;
    QMap<QString, int> heights;
    for (const QString &name : bitmapNames(QStringLiteral("font"))) {
        const QString stem = name.chopped(4);
        const int cut = stem.lastIndexOf(QLatin1Char('_'));
        ASSERT_GT(cut, 0) << qPrintable(name);
        const QString group = stem.left(cut);
        const QString glyph = stem.mid(cut + 1).section(QLatin1Char('.'), 0, 0);
        EXPECT_TRUE(glyphs.contains(glyph)) << qPrintable(name);
        ++counts[group];
        // One screen font per group: every glyph of it has the same height.
        const int height = loadBitmap(QStringLiteral("font"), name).height();
        EXPECT_EQ(heights.value(group, height), height) << qPrintable(name);
        heights[group] = height;
    }
    EXPECT_EQ(counts, expectedCounts);
    for (const char *digit : {"0", "1", "2", "3", "4", "5"})
        EXPECT_TRUE(
            QFile::exists(kResources + QStringLiteral("/font/rank_%1.bmp").arg(QLatin1String(digit))));
    EXPECT_TRUE(QFile::exists(kResources + QStringLiteral("/font/rank_slash.bmp")));
    EXPECT_TRUE(QFile::exists(kResources + QStringLiteral("/font/r_dot.1.bmp")));
}
