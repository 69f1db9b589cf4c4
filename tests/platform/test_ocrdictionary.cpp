#include "platform/ocrdictionary.h"

#include <gtest/gtest.h>

namespace {
OcrDictionary::Glyph glyph(const QString &text, const QStringList &rows)
{
    OcrDictionary::Glyph g;
    g.text = text;
    g.height = rows.size();
    g.width = rows.first().size();
    for (const QString &row : rows)
        for (QChar c : row)
            g.cells << (c == QLatin1Char('#') ? 1 : 0);
    return g;
}

// A tiny dictionary: a bar, a box, a colon-like pair of dots, all four rows high.
OcrDictionary tinyDictionary()
{
    OcrDictionary dictionary;
    dictionary.addGlyph(glyph(QStringLiteral("1"), {".#", "##", ".#", ".#"}));
    dictionary.addGlyph(glyph(QStringLiteral("0"), {"###", "#.#", "#.#", "###"}));
    dictionary.addGlyph(glyph(QStringLiteral(":"), {"#", ".", "#", "."}));
    dictionary.addGlyph(glyph(QStringLiteral("采"), {"####", "#..#", ".##.", "#..#"}));
    return dictionary;
}

QVector<uchar> maskOf(const QImage &image, QRgb ink)
{
    QVector<uchar> mask(image.width() * image.height());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            mask[y * image.width() + x] = image.pixel(x, y) == ink ? 1 : 0;
    return mask;
}

QString readAll(const OcrDictionary &dictionary, const QImage &image, QRgb ink, double threshold)
{
    const QVector<uchar> mask = maskOf(image, ink);
    QString text;
    for (const OcrDictionary::Hit &hit :
         dictionary.read(mask.constData(), image.width(), image.height(), threshold))
        text += hit.text;
    return text;
}
} // namespace

TEST(OcrDictionary, SerializesAndParsesBackTheSameGlyphs)
{
    const OcrDictionary dictionary = tinyDictionary();
    const QByteArray text = dictionary.serialize(QStringLiteral("two\nlines"));
    EXPECT_TRUE(text.startsWith("# two\n# lines\n1\t2\t4\t"));
    // "1": bits 01 11 01 01 -> 0111 0101 -> "75".
    EXPECT_TRUE(text.contains("1\t2\t4\t75\n"));
    QString error;
    const OcrDictionary parsed = OcrDictionary::parse(text, &error);
    ASSERT_EQ(parsed.glyphs().size(), 4) << error.toStdString();
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(parsed.glyphs().at(i).text, dictionary.glyphs().at(i).text);
        EXPECT_EQ(parsed.glyphs().at(i).cells, dictionary.glyphs().at(i).cells);
    }
    EXPECT_EQ(parsed.glyph(QStringLiteral("采"))->width, 4);
    EXPECT_EQ(parsed.glyph(QStringLiteral("x")), nullptr);
    // CR LF line ends and upper-case digits read the same.
    EXPECT_EQ(OcrDictionary::parse("a\t3\t2\tE0\r\n").glyphs().size(), 1);
}

TEST(OcrDictionary, TakesOnlyGlyphsWhoseLineReadsBack)
{
    struct Case
    {
        const char *text;
        bool taken;
    };
    const Case cases[] = {
        {"#", false},    {"#1", false}, // the line would be a comment
        {"1#", true},    {" #", true},    {"a b", true},  {"", false},
        {"a\tb", false}, {"a\nb", false}, {"a\r", false},
    };
    for (const Case &c : cases) {
        OcrDictionary dictionary;
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(dictionary.addGlyph(glyph(text, {"#."})), c.taken) << c.text;
        if (!c.taken)
            continue;
        const OcrDictionary parsed = OcrDictionary::parse(dictionary.serialize(QStringLiteral("note")));
        ASSERT_EQ(parsed.glyphs().size(), 1) << c.text;
        EXPECT_EQ(parsed.glyphs().first().text, text);
    }
    // Half of a surrogate pair has no UTF-8 form; the whole pair reads back.
    const QString pair = QString::fromUtf8("\xf0\x9b\x90\x8b");
    OcrDictionary dictionary;
    EXPECT_FALSE(dictionary.addGlyph(glyph(pair.left(1), {"#."})));
    EXPECT_FALSE(dictionary.addGlyph(glyph(QStringLiteral("a") + pair.right(1), {"#."})));
    ASSERT_TRUE(dictionary.addGlyph(glyph(pair, {"#."})));
    EXPECT_EQ(OcrDictionary::parse(dictionary.serialize(QString())).glyphs().first().text, pair);
}

TEST(OcrDictionary, RefusesAWholeFileWithAnyBadLine)
{
    const char *const bad[] = {
        "a\t3\t2\n",            // three fields
        "a\t3\t2\te0\textra\n", // five fields
        "\t3\t2\te0\n",         // no text
        "a\t0\t2\t\n",          // empty glyph
        "a\t3\tx\te0\n",
        "a\t3\t2\te\n",   // too few digits
        "a\t3\t2\te00\n", // too many
        "a\t3\t2\tg0\n",  // not hexadecimal
        "a\t3\t2\te1\n",  // padding bit set
    };
    for (const char *content : bad) {
        QString error;
        const QByteArray good = "ok\t1\t1\t8\n";
        EXPECT_TRUE(OcrDictionary::parse(good + content, &error).isEmpty()) << content;
        EXPECT_FALSE(error.isEmpty()) << content;
    }
    QString error;
    EXPECT_TRUE(OcrDictionary::parse("# only comments\n\n", &error).isEmpty());
    EXPECT_EQ(error, QStringLiteral("no glyphs"));
}

TEST(OcrDictionary, ReadsDrawnTextLeftToRightAtAnyHeight)
{
    const OcrDictionary dictionary = tinyDictionary();
    QImage image(40, 9, QImage::Format_RGB32);
    image.fill(Qt::black);
    const QRgb ink = qRgb(200, 200, 200);
    EXPECT_EQ(dictionary.drawText(image, QPoint(2, 3), QStringLiteral("10:采x0"), ink),
              2 + 3 + 1 + 4 + 3 + 4);
    EXPECT_EQ(readAll(dictionary, image, ink, 1.0), QStringLiteral("10:采0"));

    // One flipped cell: still read at 0.9, refused when every cell must agree.
    QImage noisy = image;
    noisy.setPixel(3, 4, qRgb(0, 0, 0)); // inside the "1"
    EXPECT_EQ(readAll(dictionary, noisy, ink, 0.85), QStringLiteral("10:采0"));
    EXPECT_EQ(readAll(dictionary, noisy, ink, 1.0), QStringLiteral("0:采0"));

    // Text touching the mask's edges, a glyph cut by the right edge, and stray ink that no
    // glyph explains.
    QImage edge(10, 4, QImage::Format_RGB32);
    edge.fill(Qt::black);
    dictionary.drawText(edge, QPoint(0, 0), QStringLiteral("0:"), ink, 1);
    edge.setPixel(6, 0, ink);
    dictionary.drawText(edge, QPoint(8, 0), QStringLiteral("0"), ink, 1);
    EXPECT_EQ(readAll(dictionary, edge, ink, 1.0), QStringLiteral("0:"));
    EXPECT_TRUE(dictionary.read(nullptr, 4, 4, 1.0).isEmpty());
}
