#include "soak/soakrecord.h"

#include <algorithm>

SoakRecord::SoakRecord(int boxes)
    : m_cycles(boxes), m_lines(boxes, 0), m_ticks(boxes, 0), m_heldCommands(boxes)
{}

void SoakRecord::cycleStarted(int box, qint64 msecs, int account, bool running)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_cycles[box] << Cycle{msecs, account, running};
}

void SoakRecord::cycleWhole(int box)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_cycles.at(box).isEmpty())
        m_cycles[box].last().whole = true;
}

int SoakRecord::nextLine(int box)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return ++m_lines[box];
}

void SoakRecord::tick(int box)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_ticks[box];
}

void SoakRecord::settingQueued(const QString &group, const QString &key, const QString &value)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_settings.insert(group + QLatin1Char('/') + key, value);
}

void SoakRecord::userStopped(int box, qint64 msecs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userStops << UserStop{box, msecs, 0};
}

void SoakRecord::userStarted(int box, qint64 msecs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (int i = m_userStops.size() - 1; i >= 0; --i) {
        if (m_userStops.at(i).box == box && m_userStops.at(i).startMs == 0) {
            m_userStops[i].startMs = msecs;
            return;
        }
    }
}

void SoakRecord::commandHeld(int box, qint64 fromMs, qint64 toMs)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    QVector<std::pair<qint64, qint64>> &held = m_heldCommands[box];
    held.insert(std::upper_bound(held.begin(), held.end(), std::make_pair(fromMs, toMs)), {fromMs, toMs});
}

QList<std::pair<qint64, qint64>> SoakRecord::heldCommands(int box) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_heldCommands.at(box).toList();
}

QList<SoakRecord::Cycle> SoakRecord::cycles(int box) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_cycles.at(box).toList();
}

const SoakRecord::Cycle *SoakRecord::firstCycleAfter(int box, qint64 msecs, Cycle *into, bool whole) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    for (const Cycle &cycle : m_cycles.at(box)) {
        if (cycle.msecs > msecs && cycle.running && (cycle.whole || !whole)) {
            *into = cycle;
            return into;
        }
    }
    return nullptr;
}

int SoakRecord::lines(int box) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_lines.at(box);
}

qint64 SoakRecord::ticks(int box) const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ticks.at(box);
}

QMap<QString, QString> SoakRecord::settings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_settings;
}

QList<SoakRecord::UserStop> SoakRecord::userStops() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_userStops.toList();
}

qint64 SoakRecord::heapBytes() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    qint64 bytes = m_cycles.capacity() * qint64(sizeof(QVector<Cycle>)) +
                   m_userStops.capacity() * qint64(sizeof(UserStop)) +
                   (m_lines.capacity() + m_ticks.capacity()) * qint64(sizeof(qint64));
    for (const QVector<Cycle> &cycles : m_cycles)
        bytes += cycles.capacity() * qint64(sizeof(Cycle));
    for (const auto &held : m_heldCommands)
        bytes += qint64(sizeof(held)) + held.capacity() * qint64(sizeof(std::pair<qint64, qint64>));
    for (auto it = m_settings.cbegin(); it != m_settings.cend(); ++it)
        bytes += qint64(sizeof(void *)) * 4 + (it.key().capacity() + it.value().capacity()) * 2;
    return bytes;
}
