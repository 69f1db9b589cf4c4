#include "core/keptlines.h"

#include <QStringList>
#include <gtest/gtest.h>

// The lines a write did not take are older than every line queued while it ran: the debug log's
// traces and a box's log lines go back ahead of those, in their order, and the bound drops the
// oldest of all.
TEST(KeptLines, AnUnwrittenBatchGoesBackAheadOfNewerLinesInOrder)
{
    const struct
    {
        const char *what;
        QStringList unwritten;
        QStringList newer; // queued while the write ran
        int maxKept;
        QStringList kept;
        int dropped; // of the two dropped before
    } cases[] = {
        {"newer lines queued meanwhile", {"a", "b"}, {"c", "d"}, 10, {"a", "b", "c", "d"}, 2},
        {"nothing queued meanwhile", {"a", "b"}, {}, 10, {"a", "b"}, 2},
        {"over the bound", {"a", "b", "c"}, {"d", "e"}, 3, {"c", "d", "e"}, 4},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        QStringList queue = c.newer;
        int dropped = 2;
        keepUnwrittenLines(queue, c.unwritten, c.maxKept, dropped);
        EXPECT_EQ(queue, c.kept);
        EXPECT_EQ(dropped, c.dropped);
    }
}
