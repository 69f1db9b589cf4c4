#include "runtime/gamescenedesktop.h"

#include "runtime/gameboxcontent.h"

GameSceneDesktop::GameSceneDesktop(GameBoxContent *content, QObject *parent) : GameScene(content, parent)
{
    setObjectName(QStringLiteral("GameSceneOK"));
}

bool GameSceneDesktop::match()
{
    return content()->isDesktop();
}

int GameSceneDesktop::work()
{
    content()->emitFixGameStatus(GameBoxContent::FixRestartGameCounted);
    return 0;
}

QString GameSceneDesktop::description() const
{
    return tr("scene desktop");
}
