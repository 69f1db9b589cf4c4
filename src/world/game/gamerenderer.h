#pragma once

#include "world/game/gamelayout.h"
#include "world/game/gamevalues.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

// Draws the game's screens from the screen tables and the state's values.
class GameRenderer
{
public:
    // What the last drawing into an image painted over its background, so that the next drawing
    // into the same image clears only that instead of the whole screen.
    struct Painted
    {
        bool valid = false;
        QRgb background = 0;
        QVector<QRect> rects;
    };

    explicit GameRenderer(const GameLayout &layout) : m_layout(layout) {}

    // The base screen, or the overlay shown on top of it: an overlay has its own background or
    // the base's, and only its own elements (pop-ups hide what is under them).
    QImage render(const QString &base, const QString &overlay, const GameValues &values) const;
    // Draws into an image of the screen's size, which is reused when it is one. Given what the
    // last drawing into this very image painted, only that is cleared first.
    void renderInto(QImage &image, const QString &base, const QString &overlay, const GameValues &values,
                    Painted *painted = nullptr) const;

    // Whether an element's "when" holds for the values and an item (null without one).
    static bool holds(const QString &when, const GameValues &values, const GameValues::Item *item);
    // A bound text's value ("$name"); a text without "$" is itself.
    static QString resolve(const QString &text, const GameValues &values, const GameValues::Item *item);
    // Draws a texture: palette noise seeded by a text, the same for the same text.
    static void drawTexture(QImage &image, const QRect &rect, const QString &seed,
                            const QVector<QRgb> &palette);

private:
    // Draws an element; answers the area it painted, clipped to the image.
    QRect drawElement(QImage &image, const GameLayout::Element &element, const GameValues &values,
                      const GameValues::Item *item, QPoint offset) const;

    GameLayout m_layout;
};
