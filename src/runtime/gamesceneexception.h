#pragma once

#include "runtime/gamescene.h"

// Clears the game's known pop-ups. It never matches: its match test, run on every tick on which
// the main scene is not recognised, deals with the first known pop-up it finds and answers false.
// When none of them shows it asks the box to dismiss the emulator's zoom alert (operation 56).
class GameSceneException : public GameScene
{
    Q_OBJECT
public:
    GameSceneException(GameBoxContent *content, QObject *parent = nullptr);

    // handlePopups; always false.
    bool match() override;
    QString description() const override;

    // Handles the first known pop-up that shows, or asks for operation 56.
    void handlePopups();
};
