#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QRect>
#include <QString>
#include <QVector>

// A glyph dictionary for reading text off the screen, and the reader that uses it.
//
// File format (UTF-8 text, one glyph per line):
//   - empty lines and lines that begin with "#" are passed over;
//   - a glyph line is four fields separated by TAB: the text the glyph reads as (one or more
//     characters, no TAB), its width in pixels, its height in pixels, and its cells;
//   - the cells are width x height bits, row by row from the top, each row from the left, 1 for
//     ink; the bit stream is packed most significant bit first into hexadecimal digits (either
//     case), the last digit padded with 0 bits, so there are exactly ceil(width x height / 4)
//     digits.
// Example: a 3 x 2 glyph whose top row is inked and bottom row empty has the bits 111000, padded
// to 1110 0000, written "e0": "-\t3\t2\te0". Several glyphs may read as the same text (variants).
// A file with any other line is refused whole, so a damaged dictionary never reads half the text.
class OcrDictionary
{
public:
    struct Glyph
    {
        QString text;
        int width = 0;
        int height = 0;
        QVector<uchar> cells; // width x height, row-major, 1 for ink

        bool ink(int x, int y) const { return cells.at(y * width + x) != 0; }
    };

    // One glyph found on the screen, in the coordinates of the mask it was read from.
    struct Hit
    {
        QString text;
        QRect box;
        double score = 0.0; // share of the glyph's cells that agree with the mask
    };

    OcrDictionary() = default;
    // An empty dictionary, with the reason in error, when the content is not of the format above.
    static OcrDictionary parse(const QByteArray &content, QString *error = nullptr);
    static OcrDictionary load(const QString &path, QString *error = nullptr);
    // The file form; comment lines ("# " + each line of comment) come first.
    QByteArray serialize(const QString &comment = QString()) const;

    bool isEmpty() const { return m_glyphs.isEmpty(); }
    const QVector<Glyph> &glyphs() const { return m_glyphs; }
    // False (and nothing added) for a glyph without text, whose text begins with "#" or holds a
    // TAB or line break, with a size outside 1..256, or whose cells do not fit its size.
    bool addGlyph(const Glyph &glyph);
    // The first glyph that reads as the text, or none.
    const Glyph *glyph(const QString &text) const;

    // Reads one line of text from an ink mask (width x height bytes, row-major, nonzero for ink).
    // Scanning from the left, at each column that holds ink the glyph whose cells agree best with
    // the mask, at any height, is taken when its share of agreeing cells reaches the threshold
    // (a tie goes to the glyph with more cells); the scan then goes on after it. Ink that no glyph
    // explains is passed over column by column.
    QList<Hit> read(const uchar *mask, int width, int height, double threshold) const;

    // Draws the text with the glyphs, top-left at the position, in the colour, with the given
    // number of empty columns between glyphs. Where several glyph texts fit, the longest is used;
    // characters without a glyph are left out. Answers the width drawn.
    int drawText(QImage &image, QPoint topLeft, const QString &text, QRgb colour, int spacing = 1) const;

private:
    QVector<Glyph> m_glyphs;
};
