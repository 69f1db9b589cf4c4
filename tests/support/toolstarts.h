#pragma once

#include "world/simulatedworld.h"

#include <QFileInfo>
#include <QStringList>

// The tools of the simulated installations started since the last call, as "HD-RunApp(-p, ...)".
// For tests that link the simulated world.
class ToolStarts
{
public:
    QStringList take()
    {
        const QList<SimulatedWorld::ToolStart> starts = SimulatedWorld::instance().toolStarts();
        QStringList shown;
        for (int i = m_seen; i < starts.size(); ++i)
            shown << QFileInfo(starts.at(i).program).completeBaseName() + QLatin1Char('(') +
                         starts.at(i).arguments.join(QStringLiteral(", ")) + QLatin1Char(')');
        m_seen = starts.size();
        return shown;
    }
    // What was started so far is taken as seen.
    void skip() { m_seen = SimulatedWorld::instance().toolStarts().size(); }

private:
    int m_seen = 0;
};
