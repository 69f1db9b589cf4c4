#pragma once

#include "runtime/gamescene.h"

// The emulator's desktop: the game is not in front. Its work asks the box to restart the game.
class GameSceneDesktop : public GameScene
{
    Q_OBJECT
public:
    GameSceneDesktop(GameBoxContent *content, QObject *parent = nullptr);

    bool match() override;
    int work() override;
    QString description() const override;
};
