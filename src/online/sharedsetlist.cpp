#include "online/sharedsetlist.h"

#include "core/jsontool.h"
#include "core/qtool.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

QString textMember(const QJsonObject &object, const char *key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

// The members the service sends as decimal texts.
struct IntMember
{
    const char *key;
    int SharedSetEntry::*field;
};
const IntMember intMembers[] = {
    {"setid", &SharedSetEntry::setid},
    {"uid", &SharedSetEntry::uid},
    {"down_num", &SharedSetEntry::downNum},
    {"laud_num", &SharedSetEntry::laudNum},
    {"step_num", &SharedSetEntry::stepNum},
    {"count_num", &SharedSetEntry::countNum},
    {"dateline", &SharedSetEntry::dateline},
    {"hour_got_gold_num", &SharedSetEntry::hourGotGoldNum},
    {"hour_got_elixir_num", &SharedSetEntry::hourGotElixirNum},
    {"hour_got_dark_elixir_num", &SharedSetEntry::hourGotDarkElixirNum},
};

SharedSetEntry entryFrom(const QJsonObject &object)
{
    SharedSetEntry entry;
    for (const IntMember &member : intMembers)
        entry.*member.field = QTool::toInt(textMember(object, member.key), 0);
    entry.name = textMember(object, "name");
    entry.hash = textMember(object, "hash");
    return entry;
}

} // namespace

QList<SharedSetLevel> SharedSetList::fromText(const QString &plainText)
{
    const QJsonObject list = jsonObjectFromText(plainText);
    QList<SharedSetLevel> levels;
    for (int level = HighestLevel; level >= LowestLevel; --level) {
        const QJsonValue member = list.value(QString::number(level));
        if (!member.isArray())
            continue;
        SharedSetLevel sets;
        sets.level = level;
        const QJsonArray array = member.toArray();
        for (const QJsonValue &element : array) {
            if (element.isObject())
                sets.entries.append(entryFrom(element.toObject()));
        }
        levels.append(sets);
    }
    return levels;
}

QList<SharedSetLevel> SharedSetList::fromReply(const QByteArray &reply, const QString &key)
{
    return fromText(JsonTool::decryptText(JsonTool::stringUntilNul(reply), key));
}
