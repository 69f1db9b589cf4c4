#include "runtime/gamescene.h"

GameScene::GameScene(GameBoxContent *content, QObject *parent) : QObject(parent), m_content(content) {}

bool GameScene::match()
{
    return false;
}

int GameScene::work()
{
    return 0;
}

int GameScene::isDynamic() const
{
    return 0;
}

QString GameScene::description() const
{
    return QStringLiteral("GameScene");
}
