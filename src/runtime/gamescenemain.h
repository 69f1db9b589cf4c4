#pragma once

#include "runtime/gamescene.h"
#include "runtime/scenelist.h"

class WorkMode;

// The main city scene: the game's city view or world map with the player in the game. Its work is
// one work cycle of the box's current account, run by a work mode. It also keeps two lists of
// remotely defined child scenes that clear obstacles from the city view and the world map.
//
// The child lists may be replaced from another thread while the box runs (parse*RemoteScenes).
// Replaced scenes are retired and deleted on the box's thread at the next match test.
class GameSceneMain : public GameScene
{
    Q_OBJECT
public:
    GameSceneMain(GameBoxContent *content, QObject *parent = nullptr);

    // The main-city test; first frees the child scenes replaced since the last tick.
    bool match() override;
    // workCycle.
    int work() override;
    QString description() const override;

    // One work cycle of the current account; answers 0.
    int workCycle();
    // Ends harvest mode when its time is up.
    void harvestTimeCheck();

    void parseChildRemoteScenes(const QString &text);
    void parseWorldMapRemoteScenes(const QString &text);
    // Box thread: deletes the child scenes replaced since the last call.
    void deleteRetiredChildScenes();

    WorkMode *normalMode() const { return m_normalMode; }
    WorkMode *harvestMode() const { return m_harvestMode; }
    SceneList &cityChildScenes() { return m_cityChildScenes; }
    SceneList &worldMapChildScenes() { return m_worldMapChildScenes; }

public slots:
    // Run every matching child scene of the list; answer 1.
    int fixCityMapException();
    int fixWorldMapException();
    // 1 go on, 0 log in to the account again, 2 restart the game.
    int checkGameAcctInfo();
    bool isAcctHarvestMode();
    bool waitInfoOpened();

private:
    int runChildScenes(SceneList &list, const char *trace);
    void parseChildScenes(SceneList &list, const QString &text, const char *trace);

    WorkMode *m_normalMode = nullptr;
    WorkMode *m_harvestMode = nullptr;
    SceneList m_cityChildScenes;
    SceneList m_worldMapChildScenes;
};
