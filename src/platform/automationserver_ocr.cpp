// Text reading with the glyph dictionaries.
#include "platform/automationserver.h"

#include "platform/colorpattern.h"

#include <QStringList>
#include <QVector>

namespace {
// Dictionaries are kept at indexes 0 to 9.
constexpr int kDictionarySlots = 10;
} // namespace

int AutomationServer::setDict(int index, const QString &file)
{
    if (index < 0 || index >= kDictionarySlots)
        return fail(BadArgument);
    const OcrDictionary dictionary = OcrDictionary::load(resolvePath(file));
    if (dictionary.isEmpty())
        return fail(FileError); // a dictionary already at the index stays
    m_dictionaries.insert(index, dictionary);
    return succeed();
}

int AutomationServer::useDict(int index)
{
    if (index < 0 || index >= kDictionarySlots)
        return fail(BadArgument);
    m_dictIndex = index;
    return m_dictionaries.contains(index) ? succeed() : fail(NoDictionary);
}

int AutomationServer::setExactOcr(int exact)
{
    m_exactOcr = exact != 0;
    return succeed();
}

QList<OcrDictionary::Hit> AutomationServer::readText(const Frame &frame, const QRect &area,
                                                     const QString &color, double sim)
{
    // The text is the ink of the colour pattern, taken as given: here the similarity is how well
    // a glyph must agree with the ink (every cell when exact reading is on), not a wider colour.
    const auto dictionary = m_dictionaries.constFind(m_dictIndex);
    if (dictionary == m_dictionaries.constEnd()) {
        fail(NoDictionary);
        return {};
    }
    const ColorPattern pattern = ColorPattern::parse(color);
    if (!pattern.isValid()) {
        fail(BadArgument);
        return {};
    }
    QVector<uchar> mask(area.width() * area.height());
    QVector<QRgb> scratch;
    for (int y = 0; y < area.height(); ++y) {
        const QRgb *line = frame.row(area.top() + y, area.left(), area.width(), scratch);
        for (int x = 0; x < area.width(); ++x)
            mask[y * area.width() + x] = pattern.matches(line[x]) ? 1 : 0;
    }
    QList<OcrDictionary::Hit> hits =
        dictionary->read(mask.constData(), area.width(), area.height(), m_exactOcr ? 1.0 : sim);
    for (OcrDictionary::Hit &hit : hits)
        hit.box.translate(area.topLeft());
    succeed();
    return hits;
}

QString AutomationServer::ocr(int x1, int y1, int x2, int y2, const QString &color, double sim)
{
    Frame frame;
    QRect area;
    if (!frameArea(x1, y1, x2, y2, frame, area))
        return {};
    QString text;
    for (const OcrDictionary::Hit &hit : readText(frame, area, color, sim))
        text += hit.text;
    return text;
}

QString AutomationServer::findStrEx(int x1, int y1, int x2, int y2, const QString &texts,
                                    const QString &color, double sim)
{
    // Every place where one of the "|"-joined texts is read as a run of whole glyphs, as
    // "index,x,y" with the top-left of the run's first glyph, by text and then from the left.
    Frame frame;
    QRect area;
    if (!frameArea(x1, y1, x2, y2, frame, area))
        return {};
    const QList<OcrDictionary::Hit> hits = readText(frame, area, color, sim);
    const QStringList wanted = texts.split(QLatin1Char('|'));
    QStringList items;
    for (int index = 0; index < wanted.size(); ++index) {
        const QString &target = wanted.at(index);
        if (target.isEmpty())
            continue;
        for (int start = 0; start < hits.size(); ++start) {
            QString run;
            for (int end = start; end < hits.size() && run.size() < target.size(); ++end)
                run += hits.at(end).text;
            if (run == target)
                items << QStringLiteral("%1,%2,%3")
                             .arg(index)
                             .arg(hits.at(start).box.left())
                             .arg(hits.at(start).box.top());
        }
    }
    return items.join(QLatin1Char('|'));
}
