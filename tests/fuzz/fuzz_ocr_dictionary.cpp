// Glyph dictionaries, and reading and drawing text with what they hold.
#include "fuzzsupport.h"
#include "platform/ocrdictionary.h"

#include <QImage>

namespace {
bool sameGlyphs(const OcrDictionary &a, const OcrDictionary &b)
{
    if (a.glyphs().size() != b.glyphs().size())
        return false;
    for (int i = 0; i < a.glyphs().size(); ++i) {
        const OcrDictionary::Glyph &x = a.glyphs().at(i);
        const OcrDictionary::Glyph &y = b.glyphs().at(i);
        if (x.text != y.text || x.width != y.width || x.height != y.height || x.cells != y.cells)
            return false;
    }
    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray content(reinterpret_cast<const char *>(data), int(size));
    const OcrDictionary dictionary = OcrDictionary::parse(content);
    if (dictionary.isEmpty())
        return 0;

    // What a dictionary holds, saved, is read back whole; glyphs added in code too, also those
    // whose text the file could not hold in front (the text turned by one: "x#" gives "#x").
    OcrDictionary built = dictionary;
    for (const OcrDictionary::Glyph &glyph : dictionary.glyphs()) {
        OcrDictionary::Glyph turned = glyph;
        turned.text = glyph.text.right(1) + glyph.text.chopped(1);
        built.addGlyph(turned);
    }
    const QByteArray saved = built.serialize(QStringLiteral("saved\nagain"));
    QString error;
    const OcrDictionary reread = OcrDictionary::parse(saved, &error);
    Fuzz::require(sameGlyphs(built, reread), "a saved dictionary reads back",
                  error + QLatin1Char('\n') + saved);

    // The first glyphs' texts drawn with the dictionary, and the drawings read again (a few, as
    // reading tries every glyph at every column).
    QImage image(96, 40, QImage::Format_RGB32);
    for (const OcrDictionary::Glyph &glyph : dictionary.glyphs().mid(0, 4)) {
        if (glyph.width > 64 || glyph.height > 32)
            continue;
        image.fill(Qt::black);
        dictionary.drawText(image, QPoint(2, 3), glyph.text, qRgb(255, 255, 255));
        QVector<uchar> mask(image.width() * image.height());
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                mask[y * image.width() + x] = image.pixel(x, y) == qRgb(255, 255, 255) ? 1 : 0;
        dictionary.read(mask.constData(), image.width(), image.height(), 0.9);
    }
    return 0;
}
