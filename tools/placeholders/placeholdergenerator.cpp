#include "placeholdergenerator.h"

#include "countedcolours.h"
#include "imageencoders.h"
#include "pixelfont.h"
#include "templatesizes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtMath>

namespace {
// FNV-1a over the name's bytes: the seed of a template's pixels.
quint64 nameSeed(const QString &name)
{
    quint64 hash = 0xcbf29ce484222325ull;
    for (char byte : name.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// splitmix64: small, fast and the same on every platform.
class Random
{
public:
    explicit Random(quint64 seed) : m_state(seed) {}
    quint64 next()
    {
        quint64 z = (m_state += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    int below(int bound) { return int(next() % quint64(bound)); }

private:
    quint64 m_state;
};

constexpr int kColoursPerTemplate = 6;

void drawMark(QImage &image, const QString &key, int scale, QRgb ink)
{
    const PixelGlyph *glyph = pixelGlyph(key);
    if (!glyph)
        return;
    const int left = (image.width() - glyph->columns * scale) / 2;
    const int top = (image.height() - 7 * scale) / 2;
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < glyph->columns; ++column) {
            if (glyph->rows[row][column] != '#')
                continue;
            for (int dy = 0; dy < scale; ++dy) {
                for (int dx = 0; dx < scale; ++dx)
                    image.setPixel(left + column * scale + dx, top + row * scale + dy, ink);
            }
        }
    }
}

QImage disc(int size, QRgb fill)
{
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(0);
    const double centre = (size - 1) / 2.0;
    const double radius = size / 2.0 - 0.5;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            if (qPow(x - centre, 2) + qPow(y - centre, 2) <= radius * radius)
                image.setPixel(x, y, fill);
        }
    }
    return image;
}

QImage markedDisc(int size, QRgb fill, const QString &mark, int scale)
{
    QImage image = disc(size, fill);
    drawMark(image, mark, scale, 0xffffffff);
    return image;
}

// The busy indicator: eight dots on a ring, the bright one stepping round.
QVector<QImage> spinnerFrames()
{
    constexpr int kSize = 32;
    constexpr int kDots = 8;
    QVector<QImage> frames;
    for (int frame = 0; frame < kDots; ++frame) {
        QImage image(kSize, kSize, QImage::Format_ARGB32);
        image.fill(0xffffffff);
        for (int dot = 0; dot < kDots; ++dot) {
            const double angle = 2 * M_PI * dot / kDots;
            const int cx = qRound(15.5 + 11 * qCos(angle));
            const int cy = qRound(15.5 + 11 * qSin(angle));
            const QRgb colour = dot == frame ? 0xff1f6fd0 : 0xffb8c8e0;
            for (int y = cy - 2; y <= cy + 2; ++y) {
                for (int x = cx - 2; x <= cx + 2; ++x) {
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= 5)
                        image.setPixel(x, y, colour);
                }
            }
        }
        frames.append(image);
    }
    return frames;
}

QMap<QString, QByteArray> interfaceImages()
{
    QMap<QString, QByteArray> files;
    files.insert(QStringLiteral("image/logo.png"),
                 encodePng(markedDisc(64, 0xff23395d, QStringLiteral("C"), 6)));
    files.insert(QStringLiteral("image/logo.ico"),
                 encodeIco(markedDisc(32, 0xff23395d, QStringLiteral("C"), 3)));
    files.insert(QStringLiteral("image/loading.gif"), encodeGif(spinnerFrames(), 10));
    files.insert(QStringLiteral("image/info.png"),
                 encodePng(markedDisc(32, 0xff1f6fd0, QStringLiteral("i"), 3)));
    files.insert(QStringLiteral("image/question.png"),
                 encodePng(markedDisc(32, 0xff2e9e4f, QStringLiteral("?"), 3)));
    files.insert(QStringLiteral("image/error.png"),
                 encodePng(markedDisc(32, 0xffd03a2f, QStringLiteral("!"), 3)));
    files.insert(QStringLiteral("image/notice.png"),
                 encodePng(markedDisc(32, 0xffe08a1e, QStringLiteral("!"), 3)));
    files.insert(QStringLiteral("image/sign_add.png"),
                 encodePng(markedDisc(16, 0xff2e9e4f, QStringLiteral("+"), 2)));
    files.insert(QStringLiteral("image/sign_add_hover.png"),
                 encodePng(markedDisc(16, 0xff4cc06c, QStringLiteral("+"), 2)));
    // Pictures the style sheets of the main window name by number.
    const struct
    {
        const char *name;
        QRgb fill;
    } numbered[] = {{"39.0.png", 0xff8a96a8},
                    {"40.0.png", 0xff6d7a8e},
                    {"1555.2.png", 0xff55657c},
                    {"2292.0.png", 0xffa4b0c0},
                    {"2294.0.png", 0xffc0cad6}};
    for (const auto &picture : numbered)
        files.insert(QStringLiteral("image/") + QLatin1String(picture.name),
                     encodePng(disc(16, picture.fill)));
    const struct
    {
        const char *name;
        QRgb fill;
    } resources[] = {{"ui_food.png", 0xffe3c04a},
                     {"ui_gold.png", 0xfff0b400},
                     {"ui_iron.png", 0xff6b7f95},
                     {"ui_silver.png", 0xffc8d0d8},
                     {"ui_wood.png", 0xff8b5a2b}};
    for (const auto &icon : resources)
        files.insert(QStringLiteral("image/") + QLatin1String(icon.name), encodePng(disc(20, icon.fill)));
    // The income icons of the shared setting sets' rows: gold, elixir, dark elixir and gems.
    const struct
    {
        const char *name;
        QRgb fill;
    } incomes[] = {{"11.0.png", 0xffe8b420},
                   {"10.0.png", 0xffc04ad0},
                   {"9.0.png", 0xff3a3040},
                   {"74.0.png", 0xff30c060}};
    for (const auto &icon : incomes)
        files.insert(QStringLiteral("image/") + QLatin1String(icon.name), encodePng(disc(16, icon.fill)));
    return files;
}

// Pictures the main window's style sheets name: the combo box's down arrow and the 13 x 13
// check box indicators (a frame, and the same frame with a tick).
QMap<QString, QByteArray> styleSheetImages()
{
    constexpr QRgb kFrame = 0xff5a5a00;
    constexpr QRgb kPaper = 0xffffffff;
    constexpr QRgb kTick = 0xff2e7d1e;
    constexpr int kBox = 13;
    QImage unchecked(kBox, kBox, QImage::Format_ARGB32);
    unchecked.fill(kPaper);
    for (int i = 0; i < kBox; ++i) {
        unchecked.setPixel(i, 0, kFrame);
        unchecked.setPixel(i, kBox - 1, kFrame);
        unchecked.setPixel(0, i, kFrame);
        unchecked.setPixel(kBox - 1, i, kFrame);
    }
    QImage checked = unchecked;
    // Two pixels thick: down from (3,5) to (5,7), then up to (9,3).
    const int tickRows[] = {5, 6, 7, 6, 5, 4, 3};
    for (int i = 0; i < int(std::size(tickRows)); ++i) {
        checked.setPixel(3 + i, tickRows[i], kTick);
        checked.setPixel(3 + i, tickRows[i] + 1, kTick);
    }
    QImage arrow(9, 5, QImage::Format_ARGB32);
    arrow.fill(0);
    for (int row = 0; row < 5; ++row) {
        for (int x = row; x < 9 - row; ++x)
            arrow.setPixel(x, row, kFrame);
    }
    QMap<QString, QByteArray> files;
    files.insert(QStringLiteral("image/checkbox_unchecked.png"), encodePng(unchecked));
    files.insert(QStringLiteral("image/checkbox_checked.png"), encodePng(checked));
    files.insert(QStringLiteral("image/array_down.png"), encodePng(arrow));
    return files;
}
} // namespace

QImage PlaceholderGenerator::templateImage(const QString &name, int width, int height)
{
    const QVector<QRgb> &palette = placeholderPalette();
    Random random(nameSeed(name));
    QVector<QRgb> colours;
    while (colours.size() < kColoursPerTemplate) {
        const QRgb colour = palette.at(random.below(palette.size()));
        if (!colours.contains(colour))
            colours.append(colour);
    }
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, colours.at(random.below(kColoursPerTemplate)));
    }
    return image;
}

QImage PlaceholderGenerator::glyphImage(const GlyphGroup &group, const QString &filePart)
{
    const QString key = filePart.section(QLatin1Char('.'), 0, 0);
    const int variant = filePart.section(QLatin1Char('.'), 1, 1).toInt();
    const PixelGlyph *glyph = pixelGlyph(key);
    if (!glyph)
        return QImage();
    QImage image(glyph->columns * kGlyphScale + 2 * kGlyphMargin, 7 * kGlyphScale + 2 * kGlyphMargin,
                 QImage::Format_RGB32);
    image.fill(group.paper);
    const QRgb ink = variant >= 2 ? group.variantInk : group.ink;
    for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < glyph->columns; ++column) {
            if (glyph->rows[row][column] != '#')
                continue;
            for (int dy = 0; dy < kGlyphScale; ++dy) {
                for (int dx = 0; dx < kGlyphScale; ++dx)
                    image.setPixel(kGlyphMargin + column * kGlyphScale + dx,
                                   kGlyphMargin + row * kGlyphScale + dy, ink);
            }
        }
    }
    return image;
}

QMap<QString, QByteArray> PlaceholderGenerator::files()
{
    QMap<QString, QByteArray> files;
    for (const TemplateSize &size : templateSizes()) {
        const QString name = QLatin1String(size.name);
        files.insert(QStringLiteral("ab/") + name, encodeBmp24(templateImage(name, size.width, size.height)));
    }
    for (const GlyphGroup &group : glyphGroups()) {
        for (const char *part : group.glyphs) {
            const QString fileName =
                QStringLiteral("%1_%2.bmp").arg(QLatin1String(group.name), QLatin1String(part));
            files.insert(QStringLiteral("font/") + fileName,
                         encodeBmp24(glyphImage(group, QLatin1String(part))));
        }
    }
    for (const QMap<QString, QByteArray> &images : {interfaceImages(), styleSheetImages()}) {
        for (auto it = images.constBegin(); it != images.constEnd(); ++it)
            files.insert(it.key(), it.value());
    }
    return files;
}

bool PlaceholderGenerator::writeAll(const QString &resourcesDir, QString *error)
{
    const QMap<QString, QByteArray> all = files();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        const QString path = QDir(resourcesDir).filePath(it.key());
        if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
            *error = QStringLiteral("cannot create the folder of ") + path;
            return false;
        }
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(it.value()) != it.value().size()) {
            *error = QStringLiteral("cannot write ") + path;
            return false;
        }
    }
    return true;
}
