#pragma once

#include <QList>

// Puts the lines a write did not take back ahead of those queued since, so that the next write
// has them all in their order. At most maxKept stay, so a file that stays unwritable costs bounded
// memory: the oldest beyond that are dropped and added to dropped. The caller holds the queue's
// lock.
template <typename T> void keepUnwrittenLines(QList<T> &queue, QList<T> unwritten, int maxKept, int &dropped)
{
    unwritten.append(queue);
    queue.swap(unwritten);
    const int excess = queue.size() - maxKept;
    if (excess > 0) {
        queue.erase(queue.begin(), queue.begin() + excess);
        dropped += excess;
    }
}
