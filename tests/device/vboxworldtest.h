#pragma once

#include "core/logger.h"
#include "fixturetext.h"
#include "runtime/gameboxcontent.h"
#include "world/simulatedworld.h"
#include "worldfixture.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QSize>
#include <QStringList>

// Puts a fixture machine file where an engine of that instance looks for it.
void placeMachineFile(const QString &machinesFolder, const QString &vboxId, const char *fixture);

// A simulated world for the engines of Nox and TianTian, and one box for an engine to serve
// (box 0, starting, its log watched). Only the world's devices answer adb.
class VBoxWorldTest : public WorldFixture
{
protected:
    void SetUp() override;

    // Loads a world of one installed emulator of that type with these instances.
    void loadEmulator(const QString &type, const QString &version, const QJsonArray &instances,
                      const QString &os = QStringLiteral("10"));
    QString installDir(const QString &type) const { return SimulatedWorld::instance().installDir(type); }
    SimulatedWorld::InstanceInfo instance(const QString &type, const QString &id) const;
    // The running processes whose executable path holds the name.
    static int runningProcesses(const QString &name);
    static QSize clientSize(int hwnd);

    int loggedCount(const QString &message) const { return countLogged(lines, message); }
    qint64 elapsedMs() const { return clock.msecsSinceEpoch() - m_startMs; }

    GameBoxContent content{0};
    QSignalSpy lines{content.logger(), &Logger::active_logger_updated};

private:
    qint64 m_startMs = 0;
};
