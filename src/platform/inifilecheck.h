#pragma once

#include <QByteArray>
#include <QSettings>
#include <QString>
#include <functional>
#include <mutex>

// Settings files that QSettings cannot read as INI text. Qt reads UTF-16 text or NUL bytes as a
// few junk keys without a word and writes them back as junk at the next save, so such a file is
// recognised before anything reads it and set aside, kept for its owner, not overwritten.
namespace IniFileCheck {
// Why the text cannot be read as an INI file; empty when it can (a UTF-8 byte order mark is fine
// before UTF-8 text).
QString damageOfText(const QByteArray &text);
// Why the file cannot be read as an INI file (its text, a format error QSettings reports in any
// of its groups, or a key QSettings would save in a form it cannot read again, named in key);
// empty when it can, when there is no such file, or when its folder has no room to try a save.
// judged tells the last apart: false when the file was let through for want of room.
QString damageOf(const QString &path, QString *key = nullptr, bool *judged = nullptr);
// A key as QSettings names it ("/" between the group's parts and before the key's name) as the
// user finds it in the INI text: the group with "\\" separators, then the name as the text writes
// it. "/" alone cannot tell a separator from a "/" typed into a name, the very thing that makes
// such a key one a save cannot write back. The key as it came when no line of the text holds it.
QString keyAsWrittenIn(const QByteArray &text, const QString &key);
// keyAsWrittenIn over the file's text.
QString keyAsWritten(const QString &path, const QString &key);
// Renames the file "<path>.damaged" (".damaged.1", ".damaged.2", ... when taken): a rename
// keeps its bytes; it is made owner-only. The new path, empty when the rename failed.
QString setAside(const QString &path);
// A file an editor saved with a UTF-8 byte order mark first is read by QSettings as UTF-8 only
// while the mark is there, and the mark is gone after Qt's first write, so that every later start
// reads its names as Latin-1. Such a file is read as UTF-8 once and written back in Qt's own form
// (no mark, other letters escaped), keeping its rights. True when the file was rewritten.
bool dropByteOrderMark(const QString &path);
// Lets fill change the file through a QSettings and saves it; the status of the save alone.
// The file is replaced only by a save read back whole; otherwise it stays byte for byte as it was
// and the save fails (AccessError).
QSettings::Status write(const QString &path, const std::function<void(QSettings &)> &fill);

// One settings file as the program's saves find it: judged by damageOf at the start and, when the
// start had no room beside it for the check's trial copies, before the first save replaces it.
// A file that cannot be judged is left byte for byte as it is, its byte order mark too: rewriting
// it in Qt's form before it is judged may keep less than the user's bytes, with no copy of them.
class Judgement
{
public:
    // What one judgement found and did.
    struct Verdict
    {
        QString reason;           // why the file cannot be read; empty when it can or was not judged
        QString key;              // the key a save would make unreadable, when that is the reason
        QString aside;            // where a damaged file was kept; empty when it was not set aside
        bool judged = true;       // false: no room to judge, the file is left as it is
        bool markDropped = false; // a sound file was written back without its byte order mark
    };
    using KeptAsideReport = std::function<void(const QString &path, const QString &aside,
                                               const QString &reason, const QString &key)>;

    // The start's judgement: a damaged file is set aside, a sound one loses its byte order mark
    // (dropByteOrderMark); one that cannot be judged waits for the first save.
    Verdict atStart(const QString &path);
    // True when a save may replace the file. One the start could not judge is judged now, as the
    // start would have judged it; one set aside here is told through the kept-aside report, as no
    // box of the start tells it. False while the file cannot be judged, or is damaged and could
    // not be set aside. verdict, when given, is what a judgement made here found (none: the
    // default verdict).
    bool beforeSave(const QString &path, Verdict *verdict = nullptr);

    // Where every judgement tells of a file it set aside before a save; nowhere until set (the
    // layer above, which can show a box, sets it). Any thread.
    static void setKeptAsideReport(KeptAsideReport report);

private:
    static Verdict judge(const QString &path);

    std::mutex m_mutex;
    bool m_unjudged = false; // under m_mutex
};
} // namespace IniFileCheck
