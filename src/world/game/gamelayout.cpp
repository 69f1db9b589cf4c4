#include "world/game/gamelayout.h"

#include "world/game/gameart.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

static void initGameLayoutResource()
{
    // The layout is compiled into the world's static library: a static library's resources
    // register only when asked to.
    Q_INIT_RESOURCE(gamelayout);
}

namespace {
// Numbers of a layout or a world file must stay far inside the int range before any arithmetic.
constexpr double kLargestCoordinate = 100000;

bool wholeNumber(const QJsonValue &value, int *number)
{
    if (!value.isDouble())
        return false;
    const double d = value.toDouble();
    if (!(std::fabs(d) <= kLargestCoordinate) || d != std::floor(d))
        return false;
    *number = int(d);
    return true;
}

bool readPoint(const QJsonValue &value, QPoint *point)
{
    const QJsonArray pair = value.toArray();
    int x = 0;
    int y = 0;
    if (pair.size() != 2 || !wholeNumber(pair.at(0), &x) || !wholeNumber(pair.at(1), &y))
        return false;
    *point = QPoint(x, y);
    return true;
}

// [x1, y1, x2, y2] with x2 and y2 one past the last pixel, as the program's rectangles are.
bool readRect(const QJsonValue &value, QRect *rect)
{
    const QJsonArray four = value.toArray();
    int c[4] = {};
    if (four.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (!wholeNumber(four.at(i), &c[i]))
            return false;
    if (c[2] <= c[0] || c[3] <= c[1])
        return false;
    *rect = QRect(QPoint(c[0], c[1]), QPoint(c[2] - 1, c[3] - 1));
    return true;
}

bool readColour(const QJsonValue &value, QRgb *colour)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{6}$"));
    if (!value.isString() || !hex.match(value.toString()).hasMatch())
        return false;
    *colour = 0xff000000u | value.toString().toUInt(nullptr, 16);
    return true;
}

QString rectText(const QRect &rect)
{
    return QStringLiteral("(%1, %2)-(%3, %4)")
        .arg(rect.left())
        .arg(rect.top())
        .arg(rect.right() + 1)
        .arg(rect.bottom() + 1);
}

const QSet<QString> &elementKeys()
{
    static const QSet<QString> keys = {"name",   "template", "block", "glyphs", "dict",   "texture",
                                       "bar",    "at",       "rect",  "count",  "colour", "text",
                                       "length", "when",     "each",  "pitch",  "origin"};
    return keys;
}

bool parseElement(const QJsonValue &value, const QString &owner, GameLayout::Element *element, QString *error)
{
    const QJsonObject object = value.toObject();
    const QString name = object.value(QLatin1String("name")).toString();
    const QString label = owner + QLatin1Char('.') + (name.isEmpty() ? QStringLiteral("?") : name);
    if (!value.isObject() || name.isEmpty()) {
        *error = QStringLiteral("%1: an element must be an object with a name").arg(owner);
        return false;
    }
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!elementKeys().contains(it.key())) {
            *error = QStringLiteral("%1: unknown field \"%2\"").arg(label, it.key());
            return false;
        }
    }
    element->name = owner + QLatin1Char('.') + name;
    using Kind = GameLayout::Kind;
    const struct
    {
        const char *key;
        Kind kind;
    } kinds[] = {{"template", Kind::Template}, {"block", Kind::Block},     {"glyphs", Kind::Glyphs},
                 {"dict", Kind::Dict},         {"texture", Kind::Texture}, {"bar", Kind::Bar}};
    int found = 0;
    for (const auto &k : kinds) {
        if (object.contains(QLatin1String(k.key))) {
            ++found;
            element->kind = k.kind;
            element->source = object.value(QLatin1String(k.key)).toString();
        }
    }
    if (found != 1) {
        *error =
            QStringLiteral("%1: give exactly one of template, block, glyphs, dict, texture, bar").arg(label);
        return false;
    }
    bool ok = true;
    QString bad;
    const auto need = [&](bool holds, const char *field) {
        if (ok && !holds) {
            ok = false;
            bad = QLatin1String(field);
        }
    };
    const bool placed =
        element->kind == Kind::Template || element->kind == Kind::Glyphs || element->kind == Kind::Dict;
    const bool sized = !placed || object.contains(QLatin1String("rect"));
    if (placed)
        need(readPoint(object.value(QLatin1String("at")), &element->at), "at");
    if (sized)
        need(readRect(object.value(QLatin1String("rect")), &element->rect), "rect");
    if (element->kind == Kind::Block) {
        need(readColour(object.value(QLatin1String("block")), &element->colour), "block");
        need(wholeNumber(object.value(QLatin1String("count")), &element->count) && element->count >= 0,
             "count");
    }
    if (element->kind == Kind::Bar) {
        need(readColour(object.value(QLatin1String("bar")), &element->colour), "bar");
        const QJsonValue length = object.value(QLatin1String("length"));
        need(length.isString() || length.isDouble(), "length");
        element->text = length.isString() ? length.toString() : QString::number(length.toInt());
    }
    if (element->kind == Kind::Dict)
        need(readColour(object.value(QLatin1String("colour")), &element->colour), "colour");
    if (element->kind == Kind::Glyphs || element->kind == Kind::Dict) {
        need(object.value(QLatin1String("text")).isString(), "text");
        element->text = object.value(QLatin1String("text")).toString();
    }
    need(element->kind != Kind::Template && element->kind != Kind::Texture ? true
                                                                           : !element->source.isEmpty(),
         element->kind == Kind::Template ? "template" : "texture");
    element->when = object.value(QLatin1String("when")).toString();
    element->each = object.value(QLatin1String("each")).toString();
    element->origin = object.value(QLatin1String("origin")).toString();
    if (object.contains(QLatin1String("pitch")))
        need(readPoint(object.value(QLatin1String("pitch")), &element->pitch), "pitch");
    if (!ok)
        *error = QStringLiteral("%1: \"%2\" is missing or malformed").arg(label, bad);
    return ok;
}

bool parseHit(const QJsonValue &value, const QString &owner, GameLayout::Hit *hit, QString *error)
{
    const QJsonObject object = value.toObject();
    if (!value.isObject() || !readRect(object.value(QLatin1String("rect")), &hit->rect) ||
        !object.value(QLatin1String("do")).isString()) {
        *error = QStringLiteral("%1: a hit needs a \"rect\" and a \"do\"").arg(owner);
        return false;
    }
    hit->action = object.value(QLatin1String("do")).toString();
    hit->target = object.value(QLatin1String("to")).toString();
    hit->when = object.value(QLatin1String("when")).toString();
    return true;
}
} // namespace

QJsonObject GameLayout::builtInObject()
{
    initGameLayoutResource();
    QJsonObject tables;
    // The screens of the city's chores keep their own file beside the game's other screens.
    for (const char *path : {":/world/gamelayout.json", ":/world/citylayout.json"}) {
        QFile file(QString::fromLatin1(path));
        if (!file.open(QIODevice::ReadOnly))
            return QJsonObject();
        mergeTables(tables, QJsonDocument::fromJson(file.readAll()).object());
    }
    return tables;
}

void GameLayout::mergeTables(QJsonObject &tables, const QJsonObject &more)
{
    for (auto it = more.begin(); it != more.end(); ++it) {
        const QString section = it.key();
        if (!tables.contains(section)) {
            tables.insert(section, it.value());
            continue;
        }
        if (section != QLatin1String("groups") && section != QLatin1String("screens"))
            continue;
        QJsonObject merged = tables.value(section).toObject();
        const QJsonObject added = it.value().toObject();
        for (auto entry = added.begin(); entry != added.end(); ++entry) {
            if (!merged.contains(entry.key())) {
                merged.insert(entry.key(), entry.value());
            } else if (section == QLatin1String("groups")) {
                QJsonArray elements = merged.value(entry.key()).toArray();
                for (const QJsonValue &element : entry.value().toArray())
                    elements.append(element);
                merged.insert(entry.key(), elements);
            } else {
                QJsonObject screen = merged.value(entry.key()).toObject();
                const QJsonObject extra = entry.value().toObject();
                for (const char *list : {"ground", "include", "elements", "hits"}) {
                    QJsonArray items = screen.value(QLatin1String(list)).toArray();
                    int front = 0;
                    for (const QJsonValue &item : extra.value(QLatin1String(list)).toArray()) {
                        // A hit marked "first" goes before the screen's own ones.
                        QJsonObject object = item.toObject();
                        if (object.take(QLatin1String("first")).toBool())
                            items.insert(front++, object);
                        else
                            items.append(item);
                    }
                    if (!items.isEmpty())
                        screen.insert(QLatin1String(list), items);
                }
                merged.insert(entry.key(), screen);
            }
        }
        tables.insert(section, merged);
    }
}

const GameLayout &GameLayout::builtIn()
{
    static const GameLayout layout = [] {
        GameLayout parsed;
        QString error;
        if (!parse(builtInObject(), &parsed, &error))
            qWarning("the built-in game layout does not hold: %s", qPrintable(error));
        return parsed;
    }();
    return layout;
}

bool GameLayout::parse(const QJsonObject &object, GameLayout *layout, QString *error)
{
    GameLayout parsed;
    if (object.isEmpty()) {
        *error = QStringLiteral("layout: empty");
        return false;
    }
    QPoint size;
    if (!readPoint(object.value(QLatin1String("size")), &size) || size.x() <= 0 || size.y() <= 0) {
        *error = QStringLiteral("layout: \"size\" must be two positive numbers");
        return false;
    }
    parsed.m_size = QSize(size.x(), size.y());
    for (const QJsonValue &value : object.value(QLatin1String("palette")).toArray()) {
        QRgb colour = 0;
        if (!readColour(value, &colour)) {
            *error = QStringLiteral("layout: \"palette\" must hold colours RRGGBB");
            return false;
        }
        parsed.m_palette << colour;
    }
    if (parsed.m_palette.isEmpty()) {
        *error = QStringLiteral("layout: \"palette\" is empty");
        return false;
    }
    const QJsonObject fields = object.value(QLatin1String("fieldTemplates")).toObject();
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        if (GameArt::templateImage(it.value().toString()).isNull()) {
            *error =
                QStringLiteral("layout: field %1: no template \"%2\"").arg(it.key(), it.value().toString());
            return false;
        }
        parsed.m_fieldTemplates.insert(it.key(), it.value().toString());
    }
    const QJsonObject newMarch = object.value(QLatin1String("newMarch")).toObject();
    parsed.m_newMarchState = newMarch.value(QLatin1String("state")).toString();
    parsed.m_newCampState = newMarch.value(QLatin1String("campState")).toString();
    parsed.m_newMarchTime = newMarch.value(QLatin1String("time")).toString();

    QHash<QString, QVector<Element>> groups;
    const QJsonObject groupObject = object.value(QLatin1String("groups")).toObject();
    for (auto it = groupObject.begin(); it != groupObject.end(); ++it) {
        QVector<Element> elements;
        for (const QJsonValue &value : it.value().toArray()) {
            Element element;
            if (!parseElement(value, it.key(), &element, error))
                return false;
            elements << element;
        }
        groups.insert(it.key(), elements);
    }

    const QJsonObject screens = object.value(QLatin1String("screens")).toObject();
    for (auto it = screens.begin(); it != screens.end(); ++it) {
        const QJsonObject fieldsOfScreen = it.value().toObject();
        Screen screen;
        screen.id = it.key();
        if (fieldsOfScreen.contains(QLatin1String("background"))) {
            if (!readColour(fieldsOfScreen.value(QLatin1String("background")), &screen.background)) {
                *error = QStringLiteral("%1: \"background\" must be RRGGBB").arg(screen.id);
                return false;
            }
            screen.hasBackground = true;
        }
        // The ground first: the HUD and the lists of the included groups float over it.
        for (const QJsonValue &value : fieldsOfScreen.value(QLatin1String("ground")).toArray()) {
            Element element;
            if (!parseElement(value, screen.id, &element, error))
                return false;
            screen.elements << element;
        }
        for (const QJsonValue &group : fieldsOfScreen.value(QLatin1String("include")).toArray()) {
            if (!groups.contains(group.toString())) {
                *error = QStringLiteral("%1: no group \"%2\"").arg(screen.id, group.toString());
                return false;
            }
            screen.elements += groups.value(group.toString());
        }
        QSet<QString> names;
        for (const QJsonValue &value : fieldsOfScreen.value(QLatin1String("elements")).toArray()) {
            Element element;
            if (!parseElement(value, screen.id, &element, error))
                return false;
            screen.elements << element;
        }
        for (const Element &element : qAsConst(screen.elements)) {
            if (names.contains(element.name)) {
                *error = QStringLiteral("%1: two elements are named %2").arg(screen.id, element.name);
                return false;
            }
            names.insert(element.name);
        }
        for (const QJsonValue &value : fieldsOfScreen.value(QLatin1String("hits")).toArray()) {
            Hit hit;
            if (!parseHit(value, screen.id, &hit, error))
                return false;
            screen.hits << hit;
        }
        parsed.m_screens.insert(screen.id, screen);
    }
    for (const Screen &screen : qAsConst(parsed.m_screens)) {
        for (const Element &element : screen.elements)
            if (!parsed.checkElement(element, error))
                return false;
        for (const Hit &hit : screen.hits) {
            if (!QRect(QPoint(0, 0), parsed.m_size).contains(hit.rect)) {
                *error =
                    QStringLiteral("%1: a hit at %2 is off the screen").arg(screen.id, rectText(hit.rect));
                return false;
            }
            const bool shows = hit.action == QLatin1String("open") || hit.action == QLatin1String("switch");
            if (shows && !parsed.m_screens.contains(hit.target)) {
                *error =
                    QStringLiteral("%1: a hit opens the unknown screen \"%2\"").arg(screen.id, hit.target);
                return false;
            }
        }
    }
    *layout = parsed;
    return true;
}

bool GameLayout::textWidth(Kind kind, const QString &source, const QString &text, int *width, int *height)
{
    *width = 0;
    *height = 0;
    if (kind == Kind::Glyphs) {
        for (const QChar c : text) {
            const QImage glyph = GameArt::glyphImage(source, c);
            if (glyph.isNull())
                return false;
            *width += glyph.width() + (*width > 0 ? kGlyphSpacing : 0);
            *height = qMax(*height, glyph.height());
        }
        return true;
    }
    const std::shared_ptr<const OcrDictionary> dictionary = GameArt::dictionary(source);
    if (!dictionary)
        return false;
    for (int i = 0; i < text.size(); ++i) {
        const OcrDictionary::Glyph *glyph = dictionary->glyph(text.mid(i, 1));
        if (!glyph)
            return false;
        *width += glyph->width + (i > 0 ? 1 : 0);
        *height = qMax(*height, glyph->height);
    }
    return true;
}

bool GameLayout::checkElement(const Element &element, QString *error) const
{
    const QRect screen(QPoint(0, 0), m_size);
    // Places relative to an item's point are checked when drawn; they are clipped there.
    const bool relative = !element.origin.isEmpty();
    QRect area = element.rect;
    // Nothing larger than the screen shows more than the screen; an element placed by an item is
    // drawn at every frame for every item, so its size must stay within the screen's.
    if (element.rect.width() > m_size.width() || element.rect.height() > m_size.height()) {
        *error = QStringLiteral("%1: rectangle %2 is larger than the %3 x %4 screen")
                     .arg(element.name, rectText(element.rect))
                     .arg(m_size.width())
                     .arg(m_size.height());
        return false;
    }
    switch (element.kind) {
    case Kind::Template: {
        if (element.bound(element.source))
            return true;
        const QImage image = GameArt::templateImage(element.source);
        if (image.isNull()) {
            *error = QStringLiteral("%1: no template \"%2\"").arg(element.name, element.source);
            return false;
        }
        area = QRect(element.at, image.size());
        break;
    }
    case Kind::Block: {
        const qint64 pixels = qint64(element.rect.width()) * element.rect.height();
        if (element.count > pixels) {
            *error = QStringLiteral("%1: count %2 is beyond its rectangle %3 of %4 pixels")
                         .arg(element.name)
                         .arg(element.count)
                         .arg(rectText(element.rect))
                         .arg(pixels);
            return false;
        }
        break;
    }
    case Kind::Glyphs:
    case Kind::Dict: {
        if (element.kind == Kind::Glyphs ? GameArt::glyphImage(element.source, QLatin1Char('0')).isNull()
                                         : !GameArt::dictionary(element.source)) {
            *error = QStringLiteral("%1: no %2 \"%3\"")
                         .arg(element.name,
                              element.kind == Kind::Glyphs ? QStringLiteral("glyph group")
                                                           : QStringLiteral("dictionary"),
                              element.source);
            return false;
        }
        int width = 0;
        int height = 0;
        if (!element.bound(element.text)) {
            if (!textWidth(element.kind, element.source, element.text, &width, &height)) {
                *error = QStringLiteral("%1: \"%2\" cannot be drawn").arg(element.name, element.text);
                return false;
            }
        }
        area = QRect(element.at, QSize(qMax(width, 1), qMax(height, 1)));
        if (!element.rect.isNull() && !element.rect.contains(QRect(element.at, QSize(1, 1)))) {
            *error = QStringLiteral("%1: place (%2, %3) is outside its rectangle %4")
                         .arg(element.name)
                         .arg(element.at.x())
                         .arg(element.at.y())
                         .arg(rectText(element.rect));
            return false;
        }
        break;
    }
    case Kind::Texture:
    case Kind::Bar:
        break;
    }
    if (!relative && !screen.contains(area)) {
        *error = QStringLiteral("%1: place %2 is off the %3 x %4 screen")
                     .arg(element.name, rectText(area))
                     .arg(m_size.width())
                     .arg(m_size.height());
        return false;
    }
    if (!relative && !element.each.isEmpty() && element.rect.isValid() && !screen.contains(element.rect)) {
        *error = QStringLiteral("%1: place %2 is off the screen").arg(element.name, rectText(element.rect));
        return false;
    }
    return true;
}

const GameLayout::Screen *GameLayout::screen(const QString &id) const
{
    const auto it = m_screens.constFind(id);
    return it == m_screens.constEnd() ? nullptr : &*it;
}

QStringList GameLayout::screenIds() const
{
    QStringList ids = m_screens.keys();
    ids.sort();
    return ids;
}

bool GameLayout::applyOverrides(const QJsonObject &overrides, QString *error)
{
    GameLayout changed = *this;
    static const QSet<QString> fields = {"count", "at", "rect", "colour", "template", "text"};
    for (auto it = overrides.begin(); it != overrides.end(); ++it) {
        const QJsonObject change = it.value().toObject();
        if (!it.value().isObject()) {
            *error = QStringLiteral("overrides: %1 must be an object").arg(it.key());
            return false;
        }
        for (auto field = change.begin(); field != change.end(); ++field) {
            if (!fields.contains(field.key())) {
                *error = QStringLiteral("overrides: %1: unknown field \"%2\"").arg(it.key(), field.key());
                return false;
            }
        }
        int changedElements = 0;
        for (Screen &screen : changed.m_screens) {
            for (Element &element : screen.elements) {
                if (element.name != it.key())
                    continue;
                ++changedElements;
                bool ok = true;
                if (change.contains(QLatin1String("count")))
                    ok = wholeNumber(change.value(QLatin1String("count")), &element.count) &&
                         element.count >= 0;
                if (ok && change.contains(QLatin1String("at")))
                    ok = readPoint(change.value(QLatin1String("at")), &element.at);
                if (ok && change.contains(QLatin1String("rect")))
                    ok = readRect(change.value(QLatin1String("rect")), &element.rect);
                if (ok && change.contains(QLatin1String("colour")))
                    ok = readColour(change.value(QLatin1String("colour")), &element.colour);
                if (ok && change.contains(QLatin1String("template"))) {
                    ok = element.kind == Kind::Template && change.value(QLatin1String("template")).isString();
                    element.source = change.value(QLatin1String("template")).toString();
                }
                if (ok && change.contains(QLatin1String("text"))) {
                    ok = change.value(QLatin1String("text")).isString();
                    element.text = change.value(QLatin1String("text")).toString();
                }
                if (!ok) {
                    *error = QStringLiteral("overrides: %1: a field is malformed").arg(it.key());
                    return false;
                }
                if (!changed.checkElement(element, error)) {
                    *error = QStringLiteral("overrides: ") + *error;
                    return false;
                }
            }
        }
        if (changedElements == 0) {
            *error = QStringLiteral("overrides: no element is named %1").arg(it.key());
            return false;
        }
    }
    *this = changed;
    return true;
}
