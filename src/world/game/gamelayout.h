#pragma once

#include <QHash>
#include <QJsonObject>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>

// The simulated game's screen tables: what each screen shows and where it answers input, read
// from gamelayout.json (compiled in). They are written from what the game shows, never from the
// program's own tables: a wrong coordinate in the program must fail to recognise the game.
//
// File format (JSON object):
//   "size"            [517, 642], the game's screen
//   "palette"         the colours of textures, "RRGGBB" each
//   "fieldTemplates"  field kind -> template drawn for a field of that kind on the world map
//   "newMarch"        {"state", "campState", "time"}: the march-list texts of a march just sent
//                     to a field, or to camp on an empty space (field kind "empty")
//   "groups"          name -> list of elements that screens include by name ("hud")
//   "screens"         id -> {"background": "RRGGBB", "ground": [...], "include": [group...],
//                            "elements": [...], "hits": [...]}; drawn in that order: the ground
//                            (what lies on the world map), then the groups (the HUD, the march
//                            list), then the screen's own elements
// An element has a "name" (unique in its screen or group; world files override it as
// "<screen or group>.<name>") and one kind:
//   "template": T, "at": [x, y]            the bitmap ":/ab/T" with its top-left at the place
//   "block": "RRGGBB", "rect": [x1, y1, x2, y2], "count": N
//                                           exactly N pixels of the colour, row by row from the
//                                           rectangle's top-left (x2, y2 one past the last)
//   "glyphs": G, "at", "text"              the text in the glyph files ":/font/G_*.bmp"
//   "dict": F, "colour", "at", "text"      the text in the dictionary ":/res/asset/F"
//   "texture": seed, "rect"                noise of palette colours seeded by a text
//   "bar": "RRGGBB", "rect", "length"      the first `length` columns of the rectangle
// and may carry "rect" with glyph and dictionary texts (the text must fit it), "when": "$flag"
// or "!$flag" (drawn only then), "each": list (drawn once per item of a list of the game's
// state, moved by "pitch": [dx, dy] per item) and "origin": "$point" (places relative to a point
// of the item). A text, template or length starting with "$" is a value of the game's state.
// A hit is {"rect", "do", "to", "when"}: a click inside the rectangle does the action.
class GameLayout
{
public:
    enum class Kind { Template, Block, Glyphs, Dict, Texture, Bar };
    // Columns between two glyphs of a text.
    static constexpr int kGlyphSpacing = 1;

    struct Element
    {
        QString name; // "<screen or group>.<name>"
        Kind kind = Kind::Block;
        QString source; // template name, glyph group, dictionary file or texture seed
        QRgb colour = 0;
        QRect rect; // x2, y2 one past the last pixel, as the program's rectangles are
        QPoint at;  // top-left of a template or a text
        int count = 0;
        QString text;   // glyph or dictionary text; bar length
        QString when;   // "$flag", "!$flag" or empty
        QString each;   // list of the game's state, or empty
        QPoint pitch;   // per item of the list
        QString origin; // "$point" of the item, or empty

        bool bound(const QString &value) const { return value.startsWith(QLatin1Char('$')); }
    };

    struct Hit
    {
        QRect rect;
        QString action; // "launch", "toggleMap", "open", "close", "focus", "submit", ...
        QString target; // the screen an "open" shows, the field a "focus" selects
        QString when;
    };

    struct Screen
    {
        QString id;
        bool hasBackground = false;
        QRgb background = 0;
        QVector<Element> elements; // the ground, the included groups in include order, its own
        QVector<Hit> hits;
    };

    // The compiled-in layout; it is checked by the tests, so a fault in it fails them.
    static const GameLayout &builtIn();
    // False with the reason in error (naming the element) on a table that does not hold.
    static bool parse(const QJsonObject &object, GameLayout *layout, QString *error);
    static QJsonObject builtInObject();
    // Adds the tables of another file: new groups and screens are taken as they are; a group
    // named in both gets the other's elements behind its own, a screen its includes, elements
    // and hits (so a screen's own hits come first, but for added hits marked "first": true). Of
    // the other sections the first file's stand.
    static void mergeTables(QJsonObject &tables, const QJsonObject &more);

    QSize size() const { return m_size; }
    // The colours textures are drawn from: the placeholders' palette, outside every colour the
    // program counts.
    const QVector<QRgb> &palette() const { return m_palette; }
    const Screen *screen(const QString &id) const;
    QStringList screenIds() const;
    QString fieldTemplate(const QString &kind) const { return m_fieldTemplates.value(kind); }
    QStringList fieldKinds() const { return m_fieldTemplates.keys(); }
    QString newMarchState() const { return m_newMarchState; }
    QString newCampState() const { return m_newCampState; }
    QString newMarchTime() const { return m_newMarchTime; }

    // Changes named elements: {"<screen or group>.<name>": {"count": N, "at": [x, y], "rect": [...],
    // "colour": "RRGGBB", "template": T, "text": S}}; an element of a group changes on every
    // screen that includes it. False, and the layout unchanged, when a name or a field is
    // unknown or the result does not hold.
    bool applyOverrides(const QJsonObject &overrides, QString *error);

    // Whether a text can be drawn in a glyph group or dictionary, and its width there.
    static bool textWidth(Kind kind, const QString &source, const QString &text, int *width, int *height);

private:
    bool checkElement(const Element &element, QString *error) const;

    QSize m_size{517, 642};
    QVector<QRgb> m_palette;
    QHash<QString, QString> m_fieldTemplates;
    QString m_newMarchState;
    QString m_newCampState;
    QString m_newMarchTime;
    QHash<QString, Screen> m_screens;
};
