#include "world/game/gamerenderer.h"

#include "world/game/gameart.h"

#include <cstring>

namespace {
// FNV-1a over the text's bytes, then splitmix64: the same noise for the same seed everywhere.
quint64 seedOf(const QString &text)
{
    quint64 hash = 0xcbf29ce484222325ull;
    for (const char byte : text.toUtf8()) {
        hash ^= quint8(byte);
        hash *= 0x100000001b3ull;
    }
    return hash;
}

// splitmix64's output for its n-th step from the state: a pixel's noise is reached without
// walking the pixels before it.
quint64 randomAt(quint64 state, quint64 n)
{
    quint64 z = state + n * 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

// Copies a picture with its top-left at the place, clipped to the image; the area it covered.
QRect blit(QImage &image, const QImage &picture, QPoint at)
{
    const QRect area = QRect(at, picture.size()) & image.rect();
    if (area.isEmpty())
        return area;
    const int fromX = area.left() - at.x();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *source = reinterpret_cast<const QRgb *>(picture.constScanLine(y - at.y())) + fromX;
        auto *target = reinterpret_cast<QRgb *>(image.scanLine(y)) + area.left();
        std::memcpy(target, source, size_t(area.width()) * sizeof(QRgb));
    }
    return area;
}

QRect fillRect(QImage &image, const QRect &rect, QRgb colour)
{
    const QRect area = rect & image.rect();
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line + area.left(), line + area.right() + 1, colour);
    }
    return area;
}
} // namespace

bool GameRenderer::holds(const QString &when, const GameValues &values, const GameValues::Item *item)
{
    if (when.isEmpty())
        return true;
    const bool negated = when.startsWith(QLatin1Char('!'));
    const QString key = when.mid(negated ? 2 : 1);
    bool set = values.flags.contains(key);
    if (item && item->contains(key))
        set = !item->value(key).isEmpty();
    return set != negated;
}

QString GameRenderer::resolve(const QString &text, const GameValues &values, const GameValues::Item *item)
{
    if (!text.startsWith(QLatin1Char('$')))
        return text;
    const QString key = text.mid(1);
    if (item && item->contains(key))
        return item->value(key);
    return values.texts.value(key);
}

void GameRenderer::drawTexture(QImage &image, const QRect &rect, const QString &seed,
                               const QVector<QRgb> &palette)
{
    const QRect area = rect & image.rect();
    if (area.isEmpty() || palette.isEmpty())
        return;
    // The noise runs row by row over the whole rectangle, so a texture partly off the screen
    // shows the same pixels where it shows; only the visible ones are drawn.
    const quint64 state = seedOf(seed);
    const quint64 width = quint64(rect.width());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const quint64 row = quint64(y - rect.top()) * width;
        for (int x = area.left(); x <= area.right(); ++x) {
            const quint64 n = row + quint64(x - rect.left()) + 1;
            line[x] = palette.at(int(randomAt(state, n) % quint64(palette.size())));
        }
    }
}

QImage GameRenderer::render(const QString &base, const QString &overlay, const GameValues &values) const
{
    QImage image;
    renderInto(image, base, overlay, values);
    return image;
}

void GameRenderer::renderInto(QImage &image, const QString &base, const QString &overlay,
                              const GameValues &values, Painted *painted) const
{
    Painted unused;
    Painted &last = painted ? *painted : unused;
    if (image.size() != m_layout.size() || image.format() != QImage::Format_RGB32) {
        image = QImage(m_layout.size(), QImage::Format_RGB32);
        last.valid = false;
    }
    const GameLayout::Screen *below = m_layout.screen(base);
    const GameLayout::Screen *top = overlay.isEmpty() ? below : m_layout.screen(overlay);
    QRgb background = 0xff000000u;
    if (top && top->hasBackground)
        background = top->background;
    else if (below && below->hasBackground)
        background = below->background;
    // Most of a screen is its background: clearing only what was painted over it keeps a redraw
    // far cheaper than filling the whole screen.
    if (last.valid && last.background == background) {
        for (const QRect &rect : qAsConst(last.rects))
            fillRect(image, rect, background);
    } else {
        image.fill(background);
    }
    last.valid = true;
    last.background = background;
    last.rects.clear();
    if (!top)
        return;
    const auto draw = [&](const GameLayout::Element &element, const GameValues::Item *item, QPoint offset) {
        const QRect area = drawElement(image, element, values, item, offset);
        if (!area.isEmpty())
            last.rects << area;
    };
    for (const GameLayout::Element &element : top->elements) {
        if (element.each.isEmpty()) {
            if (holds(element.when, values, nullptr))
                draw(element, nullptr, QPoint());
            continue;
        }
        const QVector<GameValues::Item> items = values.lists.value(element.each);
        for (int i = 0; i < items.size(); ++i) {
            const GameValues::Item &item = items.at(i);
            if (!holds(element.when, values, &item))
                continue;
            QPoint offset = element.pitch * i;
            if (!element.origin.isEmpty())
                offset += GameValues::pointOf(resolve(element.origin, values, &item));
            draw(element, &item, offset);
        }
    }
}

QRect GameRenderer::drawElement(QImage &image, const GameLayout::Element &element, const GameValues &values,
                                const GameValues::Item *item, QPoint offset) const
{
    using Kind = GameLayout::Kind;
    switch (element.kind) {
    case Kind::Template:
        return blit(image, GameArt::templateImage(resolve(element.source, values, item)),
                    element.at + offset);
    case Kind::Block: {
        // Exactly `count` pixels, row by row from the top-left, so a count reads what was painted.
        const QRect rect = element.rect.translated(offset);
        int left = element.count;
        int rows = 0;
        for (int y = rect.top(); y <= rect.bottom() && left > 0; ++y, ++rows) {
            const int run = qMin(left, rect.width());
            left -= run;
            fillRect(image, QRect(rect.left(), y, run, 1), element.colour);
        }
        return QRect(rect.topLeft(), QSize(rect.width(), rows)) & image.rect();
    }
    case Kind::Glyphs: {
        const QPoint start = element.at + offset;
        QPoint at = start;
        int height = 0;
        const QString text = resolve(element.text, values, item);
        for (int i = 0; i < text.size(); ++i) {
            // A column of background between glyphs, as the game's fonts have: a glyph right
            // against the same glyph would read as one.
            if (i > 0)
                at.rx() += GameLayout::kGlyphSpacing;
            const QImage glyph = GameArt::glyphImage(element.source, text.at(i));
            blit(image, glyph, at);
            at.rx() += glyph.width();
            height = qMax(height, glyph.height());
        }
        return QRect(start, QSize(at.x() - start.x(), height)) & image.rect();
    }
    case Kind::Dict: {
        const auto dictionary = GameArt::dictionary(element.source);
        if (!dictionary)
            return QRect();
        int height = 0;
        for (const OcrDictionary::Glyph &glyph : dictionary->glyphs())
            height = qMax(height, glyph.height);
        const QPoint at = element.at + offset;
        const int width =
            dictionary->drawText(image, at, resolve(element.text, values, item), element.colour, 1);
        return QRect(at, QSize(width, height)) & image.rect();
    }
    case Kind::Texture: {
        const QRect rect = element.rect.translated(offset);
        drawTexture(image, rect, resolve(element.source, values, item), m_layout.palette());
        return rect & image.rect();
    }
    case Kind::Bar: {
        const QRect rect = element.rect.translated(offset);
        const int length = qBound(0, resolve(element.text, values, item).toInt(), rect.width());
        return fillRect(image, QRect(rect.topLeft(), QSize(length, rect.height())), element.colour);
    }
    }
    return QRect();
}
