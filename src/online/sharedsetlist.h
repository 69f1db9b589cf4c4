#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One setting set shared on the service, as its list names it.
struct SharedSetEntry
{
    int setid = 0;
    int uid = 0;
    int downNum = 0;
    int laudNum = 0;
    int stepNum = 0;
    int dateline = 0;
    QString name; // as the service sends it: make a file name of it with SharedSetName
    QString hash;
    int hourGotGoldNum = 0;
    int hourGotElixirNum = 0;
    int hourGotDarkElixirNum = 0;
    int countNum = 0;
};

// The sets of one level.
struct SharedSetLevel
{
    int level = 0;
    QList<SharedSetEntry> entries;
};

// Reads the service's list of shared setting sets: a JSON object with one member per level
// ("11" down to "3"), each an array of set objects whose members are all JSON texts.
class SharedSetList
{
public:
    static constexpr int HighestLevel = 11;
    static constexpr int LowestLevel = 3;

    // The levels whose member is an array, highest first; an empty array gives a level without
    // entries. Elements that are not objects are skipped; a member that is missing or not a
    // text reads as 0 (texts as empty), and so does a text that is not a decimal int.
    static QList<SharedSetLevel> fromText(const QString &plainText);
    // The same from the reply's bytes: cut at the first NUL, Base64 of the list encrypted under
    // the request's key. A reply that does not decrypt or parse gives no levels.
    static QList<SharedSetLevel> fromReply(const QByteArray &reply, const QString &key);
};
