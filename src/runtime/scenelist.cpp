#include "runtime/scenelist.h"
#include "runtime/gamescene.h"

#include <QMutexLocker>

SceneList::~SceneList()
{
    qDeleteAll(m_scenes);
    qDeleteAll(m_retired);
}

void SceneList::replace(const QList<GameScene *> &scenes)
{
    QMutexLocker lock(&m_mutex);
    m_retired.append(m_scenes);
    m_scenes = scenes;
}

void SceneList::deleteRetired(const GameScene *inUse)
{
    QList<GameScene *> doomed;
    {
        QMutexLocker lock(&m_mutex);
        for (auto it = m_retired.begin(); it != m_retired.end();) {
            if (*it == inUse) {
                ++it;
                continue;
            }
            doomed.append(*it);
            it = m_retired.erase(it);
        }
    }
    qDeleteAll(doomed);
}

GameScene *SceneList::firstMatch()
{
    QMutexLocker lock(&m_mutex);
    for (GameScene *scene : qAsConst(m_scenes)) {
        if (scene->match())
            return scene;
    }
    return nullptr;
}

int SceneList::forEachMatch(const std::function<void(GameScene *)> &fn)
{
    QMutexLocker lock(&m_mutex);
    int matched = 0;
    for (GameScene *scene : qAsConst(m_scenes)) {
        if (scene->match()) {
            ++matched;
            fn(scene);
        }
    }
    return matched;
}

QList<GameScene *> SceneList::scenes() const
{
    QMutexLocker lock(&m_mutex);
    return m_scenes;
}

int SceneList::size() const
{
    QMutexLocker lock(&m_mutex);
    return m_scenes.size();
}

int SceneList::retiredCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_retired.size();
}
