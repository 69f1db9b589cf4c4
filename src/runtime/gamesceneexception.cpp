#include "runtime/gamesceneexception.h"

#include "core/logger.h"
#include "core/properties.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "runtime/gameboxcontent.h"

#include <QDebug>

namespace {
enum class Reaction {
    ChangeAcct,   // too many operations: the account must change
    YellowPopup,  // a yellow notice: escape (a colour count, not a picture)
    ClickInstall, // the download-finished notice: its install button
    ClickFound,   // a button: click where it was found
    ClosePanel,   // the panel's close cross
    BackButton,   // the game's back arrow
};

// The known pop-ups in the order they are looked for; the first found is dealt with.
struct Popup
{
    Reaction reaction;
    int x1, y1, x2, y2;
    const char *picture;
    double sim;
    const char *trace;
};

const Popup kPopups[] = {
    {Reaction::ChangeAcct, 278, 226, 367, 258, "ab_operate_too_much.bmp", 0.8, nullptr},
    {Reaction::ClickInstall, 221, 228, 354, 261, "ab_downloaded.bmp", 0.8, " ab_downloaded  "},
    {Reaction::ClickFound, 14, 257, 163, 457, "but_ok.bmp", 0.9, " ok_but  "},
    {Reaction::YellowPopup, 0, 0, 0, 0, nullptr, 0, nullptr},
    {Reaction::ClickFound, 54, 88, 137, 606, "ab_girl_tip.bmp", 0.8, "girl_tip_but "},
    {Reaction::ClosePanel, 159, 127, 220, 183, "ab_level_up.bmp", 0.8, "level_up "},
    {Reaction::BackButton, 453, 16, 487, 46, "ab_metiral_page.bmp", 0.8, "meterial "},
    {Reaction::ClickFound, 74, 282, 267, 367, "ab_engine_ok_but.bmp", 0.9, "engine_ok_but "},
    {Reaction::ClickFound, 58, 400, 140, 434, "ab_score_alert.bmp", 0.9, "ab_score_alert "},
};

const QPoint kInstallButton(361, 419);
} // namespace

GameSceneException::GameSceneException(GameBoxContent *content, QObject *parent) : GameScene(content, parent)
{
    setObjectName(QStringLiteral("GameSceneUnknown"));
}

bool GameSceneException::match()
{
    handlePopups();
    return false;
}

QString GameSceneException::description() const
{
    return QString();
}

void GameSceneException::handlePopups()
{
    GameBoxContent *const box = content();
    for (const Popup &popup : kPopups) {
        if (popup.reaction == Reaction::YellowPopup) {
            if (box->dismissYellowPopup())
                return;
            continue;
        }
        const QPoint found = box->vesk()->findPic(popup.x1, popup.y1, popup.x2, popup.y2,
                                                  QLatin1String(popup.picture), popup.sim);
        if (found.x() <= 0)
            continue;
        if (popup.trace)
            qDebug().noquote() << popup.trace;
        switch (popup.reaction) {
        case Reaction::ChangeAcct:
            box->logger()->logLevel0(tr("operate too much change next acct"));
            if (box->properties()->intValue(QStringLiteral("AcctChangeMode")) == 1)
                box->changeToNextMirror();
            box->properties()->setRunValue(QStringLiteral("SameAcctLastDoWorkCycleNum"), 0);
            break;
        case Reaction::ClickInstall:
            box->dm()->clickAtPoint(kInstallButton, 1, 30);
            break;
        case Reaction::ClickFound:
            box->dm()->clickAtPoint(found, 1, 30);
            break;
        case Reaction::ClosePanel:
            box->clickClose();
            break;
        case Reaction::BackButton:
            box->clickBack();
            break;
        case Reaction::YellowPopup:
            break;
        }
        return;
    }
    // None of the known pop-ups: a new version may be offered, and the emulator's zoom alert may
    // be up.
    box->handleVersionUpdate();
    box->emitOperation(56);
}
