#pragma once

#include "core/programexit.h"
#include "core/settingitem.h"
#include "platform/inifilecheck.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <mutex>
#include <shared_mutex>

class QSettings;

// The process-wide settings service: the registry of every setting the program knows (key,
// kind, default, scope), where "cfg.ini" lives, the application-wide values (scope Global and
// keys beginning "global_"), and the queue of application-wide changes that the flusher writes
// into group "GLOBAL". Per-box and per-account values are kept by Properties.
//
// Threads: the registry is read-only after construction. The application-wide values are set
// on the GUI thread and read by the box threads, so they sit behind a read-write lock; the queue
// has its own mutex, held for a whole flush. The locks are the standard library's, which the
// thread sanitizer can follow.
class Configuration : public QObject
{
    Q_OBJECT
public:
    // The program's one registry, created on first use and kept until the process ends.
    static Configuration &instance();

    // The program uses instance(); separate objects serve tests and tools. Each registers the
    // write of its queue as a final step of the program's way out.
    Configuration();
    // Writes what is still queued.
    ~Configuration() override;

    // The data root ("C:/ProgramData/" of the program), created with its parents when missing;
    // ends with "/".
    QString dataRoot() const;
    QString iniPath() const;
    QString assetDir() const;  // not created here
    QString pluginDir() const; // not created here
    // "cfg.ini" holds account passwords: creates it (and its folder) readable by the owner only
    // when it is missing, and takes every other right away from an existing one. Every writer
    // of the file calls it before and after writing.
    void secureIniFile() const;
    // Opens "cfg.ini", lets fill write into it and saves it, keeping it the owner's. False when
    // the file could not be saved. A failure is traced (with what) only when it starts a run of
    // failures, which failing remembers, so a file that stays unwritable does not flood the
    // debug log every 2 seconds.
    bool writeIniFile(const std::function<void(QSettings &)> &fill, const QString &what, bool &failing) const;

    // A "cfg.ini" that is no settings file the program can read (UTF-16 text, NUL bytes, text
    // that is not UTF-8 after a UTF-8 byte order mark, a format error) reads as empty, and the
    // first write would replace it, accounts and all: such a file is renamed "cfg.ini.damaged" (a
    // number added when that name is taken) before anything reads or writes settings, so the
    // program starts with defaults and the user keeps the file. Returns the new path and why the
    // file could not be read; an empty path when the file is fine or missing. A file an editor
    // saved with a UTF-8 byte order mark first is read as UTF-8 and written back without the mark,
    // so its names read the same at every start. A file the check had no room to judge is left as
    // it is, mark and all, and judged before the first save replaces it: a damaged one is then set
    // aside the same way, SaveFailures tells the window, and the save begins the file anew; a sound
    // one loses its mark then. Until it can be judged, no save replaces it.
    struct SetAside
    {
        QString path;
        QString reason;
        QString key; // the key a save would make unreadable, when that is the reason
    };
    SetAside setAsideUnreadableIni() const;

    bool contains(const QString &key) const;
    // A copy of the registered item; an empty item for an unregistered key.
    SettingItem item(const QString &key) const;
    SettingKind itemKind(const QString &key) const;
    SettingScope itemScope(const QString &key) const;
    // The registered default; the integer 0 for an unregistered key.
    QVariant defaultValue(const QString &key) const;
    // Registered keys of one scope (every key for -1), in key order.
    QStringList keysOfScope(int scope) const;
    QStringList keysOfScope(SettingScope scope) const { return keysOfScope(static_cast<int>(scope)); }
    // The default converted, only when the key is registered with a matching kind
    // (Check; Spin or Combo; Text); otherwise false, 0 or empty.
    bool defaultBool(const QString &key) const;
    int defaultInt(const QString &key) const;
    QString defaultText(const QString &key) const;

    // The application-wide value of a Global key or a "global_" key: the value set or loaded,
    // else the default (0 for an unregistered "global_" key); a null variant for other keys.
    QVariant value(const QString &key) const;
    bool boolValue(const QString &key) const { return value(key).toBool(); }
    int intValue(const QString &key) const { return value(key).toInt(); }
    QString stringValue(const QString &key) const { return value(key).toString(); }
    // Sets and queues an application-wide value; other keys are ignored.
    void setValue(const QString &key, const QVariant &value);
    // Loads group "GLOBAL" of the file into the application-wide values.
    void readGlobal();

    QList<SettingItem> pendingItems() const;
    // Writes the queued items into group "GLOBAL" and empties the queue; when the file cannot
    // be written the queue is kept for the next pass. The flusher calls it every 2 seconds, and
    // the program's way out once more, so no queued change is lost.
    void writePendingItems();

    // A change a final write (at the way out, or of a box that goes) could not save is lost, and
    // the way out may come from a signal or a lost display, when no box can show: such a write
    // leaves a note for the next start, to tell the user. The note is an empty file, which a full
    // disk still takes; it goes beside "cfg.ini", or into the data root when the program's folder
    // cannot be written. what names the changes for the debug log.
    void noteLostChanges(const QString &what) const;
    // True when a run before left the note; the note is gone after.
    bool takeLostChangesNote() const;

    // Single keys read from or written to the file at once (empty text when absent).
    QString readGlobalIniValue(const QString &key) const;
    bool writeGlobalIniValue(const QString &key, const QString &text);
    QString readIniValueIn(const QString &group, const QString &key) const;
    bool writeIniValueIn(const QString &group, const QString &key, const QString &text);

    // "zh" or "en": key "_globalLocale" of group "GLOBAL", else the system's language.
    QString uiLocale() const;
    bool setUiLocale(const QString &locale);

    // A value as a trace line may show it: the passwords of the account list "GameAccts" become
    // "***" ("name|***"), so no trace or log line ever carries one.
    static QString traceText(const QString &key, const QVariant &value);

private:
    void registerItems();
    void addItem(const QString &key, SettingKind kind, const QVariant &defaultValue, SettingScope scope);
    bool isApplicationWide(const QString &key) const;
    // writePendingItems, and a note for the next start when something is left unwritten.
    void writeFinally();
    // False while a file the start could not judge still cannot be judged, or is damaged and
    // could not be set aside: the save must not replace it.
    bool judgeBeforeSave() const;
    // The debug log's lines for what a judgement of the file found: notSetAside ends the line of a
    // damaged file that could not be set aside, setAside the line of one that was.
    static void logVerdict(const QString &path, const IniFileCheck::Judgement::Verdict &verdict,
                           const QString &notSetAside, const QString &setAside);

    QMap<QString, SettingItem> m_items;
    mutable std::mutex m_queueMutex;
    QList<SettingItem> m_queue;
    bool m_writeFailing = false; // under m_queueMutex
    ProgramExit::Registration m_finalWrite;
    mutable IniFileCheck::Judgement m_iniJudgement;
    mutable std::shared_mutex m_valuesLock;
    QMap<QString, QVariant> m_values;
};
