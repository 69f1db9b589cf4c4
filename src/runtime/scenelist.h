#pragma once

#include <QList>
#include <QMutex>
#include <functional>

class GameScene;

// An ordered list of scenes built from a scene text, which another thread may replace while the
// box runs. The list owns its scenes (they have no QObject parent: a scene parsed on the start-up
// thread could not take the box, which lives on its own thread, as parent).
//
// Replacing the list never deletes a scene at once: the box's thread may be running one it
// found, outside the lock. The replaced scenes are retired, and the box's thread deletes them at
// its next tick with deleteRetired, keeping the one it still refers to.
//
// How the box uses it: GameBox holds its remote scenes in a SceneList. parseRemoteScenes builds
// the new scenes outside the lock and hands them to replace (any thread); the third detection
// pass is firstMatch; at the start of each tick, on the box's thread, the loop calls
// deleteRetired(lastScene). The box's destructor (after its thread has ended) deletes the rest
// with the list. GameSceneMain keeps its two child lists the same way and frees their retired
// scenes itself on each of its match tests.
class SceneList
{
public:
    SceneList() = default;
    ~SceneList();
    SceneList(const SceneList &) = delete;
    SceneList &operator=(const SceneList &) = delete;

    // Takes ownership of the scenes as the new list, in order; the scenes held so far are
    // retired. Any thread.
    void replace(const QList<GameScene *> &scenes);

    // Deletes the retired scenes except inUse, which stays retired until a later call. On the
    // thread that runs the scenes.
    void deleteRetired(const GameScene *inUse = nullptr);

    // The first scene whose match answers true, tested in order under the lock; null for none.
    // The answer stays alive until the next deleteRetired that does not keep it.
    GameScene *firstMatch();

    // Runs fn on every scene whose match answers true, in order, holding the lock for the whole
    // run (matches and fn included): a replacement waits until the run ends. fn must not use this
    // list. Answers how many scenes matched.
    int forEachMatch(const std::function<void(GameScene *)> &fn);

    // A snapshot of the current scenes; alive as long as firstMatch's answer.
    QList<GameScene *> scenes() const;
    int size() const;
    int retiredCount() const;

private:
    mutable QMutex m_mutex;
    QList<GameScene *> m_scenes;
    QList<GameScene *> m_retired;
};
