#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

class Properties;

// Setting sets ("cases"): the box-level (Share) settings of one box as a small text that is
// stored under a name and loaded into a box again:
//   "[SHARE]" CR LF, then key "=" value CR LF for every Share setting whose value differs from
//   its registered default, in ascending key order (code unit by code unit).
// A reader drops the header line unread, trims, and takes every line "key=value" whose key and
// value are both non-empty (the value keeps any further "=").
namespace SettingSet {
// The set text of a box.
QString text(const Properties &box);
// What a reader takes from a file's text: everything after the first CR LF, trimmed; empty when
// there is no CR LF or nothing after it.
QString body(const QString &fileText);
// The key and value of each line of a body that a load takes: CR removed, split at LF, lines
// without "=" or with an empty key or value skipped.
QList<QPair<QString, QString>> lines(const QString &body);
// A set file larger than this is not read: no set of this program's settings comes near it.
constexpr qint64 kMaxFileBytes = 1024 * 1024;
// The lower and upper bound the form gives a number setting; false when it gives none.
using RangeOf = std::function<bool(const QString &key, int *minimum, int *maximum)>;
struct Accepted
{
    QList<QPair<QString, QString>> lines; // what a box takes
    QStringList skipped;                  // a key each, in file order, of the lines left out
};
// The lines of a body a box may take: registered box-level (Share) keys whose value fits the
// setting's kind ("true" or "false"; a whole number, within rangeOf's bounds when it gives
// them), each key once (the last line wins). Everything else is skipped, so a file from
// elsewhere cannot put unknown keys or outsized values into the settings file.
Accepted accepted(const QString &body, const RangeOf &rangeOf = {});
// A name a set can be stored under in the case folder: not empty, not "." or "..", and without
// "/" or "\", so the file stays in that folder.
bool isValidName(const QString &name);
// The folder of the stored sets: the program folder + "/Corvid/case/".
QString caseFolder();
} // namespace SettingSet
