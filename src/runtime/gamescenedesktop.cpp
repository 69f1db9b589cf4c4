#include "runtime/gamescenedesktop.h"

#include "device/qdmsoft.h"
#include "runtime/gameboxcontent.h"

namespace {
// The emulator desktop's orange icon tiles.
constexpr int kDesktopRect[] = {36, 127, 121, 210};
const char kDesktopColour[] = "f38025-0f0f0f";
constexpr int kDesktopMinPixels = 3000; // more than this many
} // namespace

GameSceneDesktop::GameSceneDesktop(GameBoxContent *content, QObject *parent) : GameScene(content, parent)
{
    setObjectName(QStringLiteral("GameSceneOK"));
}

bool GameSceneDesktop::match()
{
    const int *r = kDesktopRect;
    return content()->dm()->GetColorNum(r[0], r[1], r[2], r[3], QLatin1String(kDesktopColour), 1.0) >
           kDesktopMinPixels;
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
