#pragma once

#include <QRgb>
#include <QString>
#include <QVector>

// A colour pattern of the automation interface: items of six hexadecimal digits of colour
// (RRGGBB), "-", and six hexadecimal digits of the deviation allowed per channel (DRDGDB), joined
// by "|"; a pixel matches the pattern when it matches any item. "fe6700-0f0f0f" matches every
// pixel whose red lies in 0xef..0xff, green in 0x58..0x76 and blue in 0x00..0x0f (edges included).
//
// Parsing rules: digits in either case; an item without "-DRDGDB" allows no deviation; empty items
// (as in a trailing "|") are passed over; any other malformed item makes the whole pattern
// invalid, so a typing error never silently narrows what is counted.
//
// Similarity: a value below 1.0 widens every channel's deviation by (1 - sim) x 255, rounded to
// the nearest whole step (sim is taken as 0 below 0 and as 1 above 1).
class ColorPattern
{
public:
    ColorPattern() = default;
    // An invalid (empty) pattern when the text does not parse.
    static ColorPattern parse(const QString &text, double sim = 1.0);
    // Widening of the deviation for a similarity.
    static int simWidening(double sim);

    bool isValid() const { return !m_ranges.isEmpty(); }
    int itemCount() const { return m_ranges.size(); }

    bool matches(QRgb pixel) const
    {
        for (const Range &range : m_ranges)
            if (range.contains(pixel))
                return true;
        return false;
    }

    // How many of the pixels match; each counts once.
    int count(const QRgb *pixels, int n) const;

private:
    // Channel c matches when (value - low[c]) as unsigned is at most span[c].
    struct Range
    {
        unsigned low[3];
        unsigned span[3];

        bool contains(QRgb pixel) const
        {
            // Bitwise "and" without branches lets the compiler vectorise a run of pixels.
            return bool(unsigned(unsigned(qRed(pixel)) - low[0] <= span[0]) &
                        unsigned(unsigned(qGreen(pixel)) - low[1] <= span[1]) &
                        unsigned(unsigned(qBlue(pixel)) - low[2] <= span[2]));
        }
    };
    QVector<Range> m_ranges;
};
