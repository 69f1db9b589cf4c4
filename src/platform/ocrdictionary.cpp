#include "platform/ocrdictionary.h"

#include <QFile>
#include <QStringList>
#include <cmath>

namespace {
constexpr int kMaxGlyphSide = 256;
const char kHexDigits[] = "0123456789abcdef";

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool parseSide(const QString &text, int &value)
{
    bool ok = false;
    value = text.toInt(&ok);
    return ok && value >= 1 && value <= kMaxGlyphSide;
}
} // namespace

bool OcrDictionary::addGlyph(const Glyph &glyph)
{
    // A text that begins with "#" would make its line a comment, and half a surrogate pair has no
    // UTF-8 form: either could be written but never read back.
    if (glyph.text.isEmpty() || glyph.text.startsWith(QLatin1Char('#')) || !glyph.text.isValidUtf16() ||
        glyph.text.contains(QLatin1Char('\t')) || glyph.text.contains(QLatin1Char('\n')) ||
        glyph.text.contains(QLatin1Char('\r')))
        return false;
    if (glyph.width < 1 || glyph.width > kMaxGlyphSide || glyph.height < 1 || glyph.height > kMaxGlyphSide ||
        glyph.cells.size() != glyph.width * glyph.height)
        return false;
    m_glyphs << glyph;
    return true;
}

const OcrDictionary::Glyph *OcrDictionary::glyph(const QString &text) const
{
    for (const Glyph &g : m_glyphs)
        if (g.text == text)
            return &g;
    return nullptr;
}

OcrDictionary OcrDictionary::parse(const QByteArray &content, QString *error)
{
    OcrDictionary dictionary;
    const QList<QByteArray> lines = content.split('\n');
    for (int number = 0; number < lines.size(); ++number) {
        QByteArray line = lines.at(number);
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        const auto fail = [&](const QString &reason) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(number + 1).arg(reason);
            return OcrDictionary();
        };
        const QList<QByteArray> fields = line.split('\t');
        if (fields.size() != 4)
            return fail(QStringLiteral("expected 4 fields separated by TAB"));
        Glyph glyph;
        glyph.text = QString::fromUtf8(fields.at(0));
        if (!parseSide(QString::fromLatin1(fields.at(1)), glyph.width) ||
            !parseSide(QString::fromLatin1(fields.at(2)), glyph.height))
            return fail(QStringLiteral("bad width or height"));
        const int bits = glyph.width * glyph.height;
        const QByteArray &hex = fields.at(3);
        if (hex.size() != (bits + 3) / 4)
            return fail(QStringLiteral("expected %1 hexadecimal digits").arg((bits + 3) / 4));
        glyph.cells.resize(bits);
        for (int i = 0; i < hex.size(); ++i) {
            const int nibble = hexValue(hex.at(i));
            if (nibble < 0)
                return fail(QStringLiteral("bad hexadecimal digit"));
            for (int b = 0; b < 4; ++b) {
                const int bit = i * 4 + b;
                const bool set = (nibble >> (3 - b)) & 1;
                if (bit < bits)
                    glyph.cells[bit] = set ? 1 : 0;
                else if (set)
                    return fail(QStringLiteral("padding bits must be 0"));
            }
        }
        if (!dictionary.addGlyph(glyph))
            return fail(QStringLiteral("bad glyph text"));
    }
    if (dictionary.isEmpty() && error)
        *error = QStringLiteral("no glyphs");
    return dictionary;
}

OcrDictionary OcrDictionary::load(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1").arg(path);
        return {};
    }
    return parse(file.readAll(), error);
}

QByteArray OcrDictionary::serialize(const QString &comment) const
{
    QByteArray out;
    if (!comment.isEmpty())
        for (const QString &line : comment.split(QLatin1Char('\n')))
            out += "# " + line.toUtf8() + '\n';
    for (const Glyph &glyph : m_glyphs) {
        out += glyph.text.toUtf8() + '\t' + QByteArray::number(glyph.width) + '\t' +
               QByteArray::number(glyph.height) + '\t';
        const int bits = glyph.cells.size();
        for (int i = 0; i < (bits + 3) / 4; ++i) {
            int nibble = 0;
            for (int b = 0; b < 4; ++b) {
                const int bit = i * 4 + b;
                nibble = (nibble << 1) | (bit < bits && glyph.cells.at(bit) ? 1 : 0);
            }
            out += kHexDigits[nibble];
        }
        out += '\n';
    }
    return out;
}

QList<OcrDictionary::Hit> OcrDictionary::read(const uchar *mask, int width, int height,
                                              double threshold) const
{
    QList<Hit> hits;
    if (!mask || width <= 0 || height <= 0 || m_glyphs.isEmpty())
        return hits;
    QVector<bool> columnInk(width, false);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (mask[y * width + x])
                columnInk[x] = true;

    const double limit = qBound(0.0, threshold, 1.0);
    int x = 0;
    while (x < width) {
        if (!columnInk.at(x)) {
            ++x;
            continue;
        }
        const Glyph *best = nullptr;
        int bestY = 0;
        double bestScore = -1.0;
        for (const Glyph &glyph : m_glyphs) {
            if (x + glyph.width > width || glyph.height > height)
                continue;
            const int cells = glyph.width * glyph.height;
            // More mismatches than this can never reach the threshold.
            const int allowed = static_cast<int>(std::floor((1.0 - limit) * cells + 1e-9));
            for (int top = 0; top + glyph.height <= height; ++top) {
                int mismatches = 0;
                for (int gy = 0; gy < glyph.height && mismatches <= allowed; ++gy) {
                    const uchar *row = mask + (top + gy) * width + x;
                    const uchar *cellRow = glyph.cells.constData() + gy * glyph.width;
                    for (int gx = 0; gx < glyph.width; ++gx)
                        if ((row[gx] != 0) != (cellRow[gx] != 0))
                            ++mismatches;
                }
                if (mismatches > allowed)
                    continue;
                const double score = double(cells - mismatches) / cells;
                const bool better = score > bestScore + 1e-12 || (std::abs(score - bestScore) <= 1e-12 &&
                                                                  best && cells > best->width * best->height);
                if (better) {
                    best = &glyph;
                    bestY = top;
                    bestScore = score;
                }
            }
        }
        if (!best) {
            ++x;
            continue;
        }
        hits << Hit{best->text, QRect(x, bestY, best->width, best->height), bestScore};
        x += best->width;
    }
    return hits;
}

int OcrDictionary::drawText(QImage &image, QPoint topLeft, const QString &text, QRgb colour,
                            int spacing) const
{
    int x = topLeft.x();
    int i = 0;
    bool first = true;
    while (i < text.size()) {
        const Glyph *chosen = nullptr;
        for (const Glyph &glyph : m_glyphs)
            if (text.midRef(i).startsWith(glyph.text) && (!chosen || glyph.text.size() > chosen->text.size()))
                chosen = &glyph;
        if (!chosen) {
            ++i;
            continue;
        }
        if (!first)
            x += spacing;
        first = false;
        for (int gy = 0; gy < chosen->height; ++gy)
            for (int gx = 0; gx < chosen->width; ++gx)
                if (chosen->ink(gx, gy) && image.valid(x + gx, topLeft.y() + gy))
                    image.setPixel(x + gx, topLeft.y() + gy, colour);
        x += chosen->width;
        i += chosen->text.size();
    }
    return x - topLeft.x();
}
