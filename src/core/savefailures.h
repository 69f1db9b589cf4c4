#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <mutex>

// Settings and log files that cannot be written. The writers keep what they could not write
// and try again, but a file that stays unwritable loses it at exit: the window tells the user,
// once for the settings and once for the logs (every box's log lies in one folder), so the loss
// does not come in silence.
class SaveFailures : public QObject
{
    Q_OBJECT
public:
    enum Kind {
        Settings,
        Log,
    };
    static SaveFailures &instance();

    // A write of the file failed; failed() is emitted for the first file of each kind only.
    // Any thread.
    void report(Kind kind, const QString &path);
    // A save found a settings file damaged (reason; key when a save would make that key
    // unreadable) and set it aside as aside before writing. Each is told. Any thread. The files'
    // judgements (IniFileCheck::Judgement, below this layer) report here from the instance's
    // making on: before that no window listens.
    void reportKeptAside(const QString &path, const QString &aside, const QString &reason,
                         const QString &key);
    // Forgets what was told: the next failure of each kind is told again.
    void clear();

signals:
    void failed(int kind, const QString &path);
    void keptAside(const QString &path, const QString &aside, const QString &reason, const QString &key);

private:
    SaveFailures();

    std::mutex m_mutex;
    QSet<int> m_reported;
};
