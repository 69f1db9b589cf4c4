#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QVector>
#include <mutex>
#include <utility>

// What a soak run saw, from every thread: the boxes' work cycles and ticks, the lines and settings
// the boxes were given to keep, and the user's stops and starts. Thread-safe.
class SoakRecord
{
public:
    struct Cycle
    {
        qint64 msecs = 0;
        int account = 0;
        bool running = false; // the box's status said running
        bool whole = false;   // it worked its time through, cut short by nothing
    };
    struct UserStop
    {
        int box = 0;
        qint64 stopMs = 0;
        qint64 startMs = 0; // the Start pressed again; 0 until then
    };

    explicit SoakRecord(int boxes);

    void cycleStarted(int box, qint64 msecs, int account, bool running);
    // The box's last cycle worked its time through.
    void cycleWhole(int box);
    // The number of the box's next cycle line, recorded as expected in its log.
    int nextLine(int box);
    void tick(int box);
    // A setting a box queued for the file: its group and key, and its value as the file keeps it.
    void settingQueued(const QString &group, const QString &key, const QString &value);
    void userStopped(int box, qint64 msecs);
    void userStarted(int box, qint64 msecs);
    // An adb command the box's device held, from when to when it ended.
    void commandHeld(int box, qint64 fromMs, qint64 toMs);

    QList<Cycle> cycles(int box) const;
    // The first cycle of the box that began after msecs with its status running (not under a
    // user's Stop), and when whole is set, that worked its time through; nothing when none did.
    const Cycle *firstCycleAfter(int box, qint64 msecs, Cycle *into, bool whole = false) const;
    int lines(int box) const;
    qint64 ticks(int box) const;
    QMap<QString, QString> settings() const; // "group/key" -> value
    QList<UserStop> userStops() const;
    QList<std::pair<qint64, qint64>> heldCommands(int box) const; // in order of their start
    int boxes() const { return m_cycles.size(); }
    // About what the record holds on the heap: it grows with every cycle, and is the soak's own
    // memory, not the program's.
    qint64 heapBytes() const;

private:
    mutable std::mutex m_mutex;
    QVector<QVector<Cycle>> m_cycles;
    QVector<int> m_lines;
    QVector<qint64> m_ticks;
    QMap<QString, QString> m_settings;
    QVector<UserStop> m_userStops;
    QVector<QVector<std::pair<qint64, qint64>>> m_heldCommands;
};
