#include "runtime/sinaloginhookaction.h"

#include "core/gameacct.h"
#include "core/logger.h"
#include "core/properties.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "platform/clock.h"
#include "runtime/gameboxcontent.h"

#include <QDebug>

namespace {
constexpr int kSinaClient = 0;
constexpr int kMirrorChangeMode = 1;

// From the city's back arrow through the info, settings and account panels to the sina login.
const QPoint kWayToTheForm[] = {{477, 597}, {71, 217}, {248, 562}, {264, 75}};
const QPoint kPasswordField(77, 363);
const QPoint kNameField(76, 320);
const QPoint kLoginButton(201, 429);

struct ColourTest
{
    int x1, y1, x2, y2;
    const char *pattern;
    int above;
};
const ColourTest kForm{127, 421, 207, 444, "ff8200-0f0f0f", 1000};
const ColourTest kWrongPassword{15, 394, 125, 405, "e5553b-0f0f0f|ea816d-0f0f0f", 5};
const ColourTest kVerifyCode{9, 397, 108, 423, "8181fe-0f0f0f|9595fe-0f0f0f|b2b2fe-0f0f0f", 10};
constexpr int kFormTries = 30;
constexpr int kConfirmationTries = 60;

bool shows(Qdmsoft *dm, const ColourTest &t)
{
    return dm->GetColorNum(t.x1, t.y1, t.x2, t.y2, QString::fromLatin1(t.pattern), 1.0) > t.above;
}

} // namespace

bool sinaLoginHookAction::isHookScene()
{
    return switchingTo(kSinaClient) != nullptr;
}

int sinaLoginHookAction::performHook()
{
    GameBoxContent *box = content();
    Properties *properties = box->properties();
    Qdmsoft *dm = box->dm();
    GameAcct *next = box->nextAcct();
    if (!next)
        return 0;
    box->setAborted(false);

    box->clickBack();
    sleepMs(500);
    for (const QPoint &p : kWayToTheForm)
        box->clickAt(p);
    if (!box->pollWait(
            {nullptr, 1000, false, false, false, [dm] { return shows(dm, kForm); }, {}, kFormTries}))
        return restartUnlessStopped();

    dm->clickAtPoint(kPasswordField, 1, 30);
    if (!typeText(next->password()))
        return 0;
    dm->clickAtPoint(kNameField, 1, 30);
    if (!typeText(next->name()))
        return 0;
    if (box->isAborted())
        return RestartGame;
    box->clickAt(kLoginButton);

    const bool wrong = shows(dm, kWrongPassword);
    if (wrong || shows(dm, kVerifyCode)) {
        if (wrong)
            box->logger()->logLevel1(
                tr("%1|%2 acct and password are invalid,set the acct invalid!change next acct")
                    .arg(next->name(), QStringLiteral("***")));
        else
            box->logger()->logLevel0(tr("verify code change next acct"));
        if (properties->intValue(QStringLiteral("AcctChangeMode")) == kMirrorChangeMode)
            next->setMirrorFlag(false);
        dropAccount(next);
        return 0;
    }

    for (int confirmation = 0; confirmation < 2; ++confirmation) {
        const QPoint ok = waitConfirmation();
        if (ok.x() <= 0)
            return restartUnlessStopped();
        box->clickAt(ok);
    }
    properties->setCurrentAcctIndex(next->index());
    box->logger()->logLevel0(tr("change acct success %1|%2").arg(next->name(), QStringLiteral("***")));
    finishSwitch();
    return 1;
}

int sinaLoginHookAction::restartUnlessStopped() const
{
    // A wait that a Stop cut short saw nothing wrong with the game.
    return content()->isRunning() ? RestartGame : NothingMore;
}

QPoint sinaLoginHookAction::waitConfirmation()
{
    GameBoxContent *box = content();
    sleepMs(1000);
    box->waitLoading();
    QPoint ok;
    box->pollWait({nullptr, 1000, false, true, false,
                   [&] {
                       ok = box->vesk()->findPic(188, 365, 312, 467,
                                                 QStringLiteral("ab_override_game_acct_but_ok.bmp"), 0.9);
                       return ok.x() > 0;
                   },
                   [](int i) { qDebug().noquote() << QStringLiteral("waitOverrideInfo ") << i; },
                   kConfirmationTries});
    return ok;
}
