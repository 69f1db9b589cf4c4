#pragma once

#include "core/gameclient.h"
#include "enginefixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QSignalSpy>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class GameBoxContent;

// EngineFixture (a data root of its own, the virtual clock with its safety stop, the stand-in adb) with a
// simulated world built into that data root; the world and the game-client table are cleared after the test.
class WorldFixture : public EngineFixture
{
protected:
    void TearDown() override;

    // Loads the world; fails the test when the world refuses it.
    void loadWorld(const QJsonObject &world);
    // One installed emulator of a world file.
    static QJsonObject emulator(const QString &type, const QString &version,
                                const QJsonArray &instances = {});
    static QJsonObject world(const QJsonArray &emulators, const QString &os = QStringLiteral("10"));

    // Game clients of the game's own package family, by type.
    static QMap<int, GameClient> gameClients(const QMap<int, QString> &packages);

    // Runs the step now and then once a second of clock time, until the test ends.
    void everySecond(std::function<void()> step);

private:
    std::vector<std::shared_ptr<std::function<void()>>> m_repeating;
};

// The texts a box logged while the spy on its logger listened, without the line heads.
QStringList loggedMessages(const QSignalSpy &lines);
// How many of them end with the text.
int countLogged(const QSignalSpy &lines, const QString &message);
