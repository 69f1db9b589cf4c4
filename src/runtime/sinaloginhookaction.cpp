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
const QPoint kFormOpener(264, 75); // on the account panel
const QPoint kWayToTheForm[] = {{477, 597}, {71, 217}, {248, 562}, kFormOpener};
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
    GameAcct *next = box->nextAcct();
    if (!next)
        return 0;
    box->setAborted(false);

    box->clickBack();
    sleepMs(500);
    for (const QPoint &p : kWayToTheForm)
        box->clickAt(p);
    if (!waitForm())
        return restartUnlessStopped();

    const Typed typed =
        typeUntilVerdict([this, next] { return typeIntoForm(*next); }, [this] { return reopenForm(); });
    switch (typed) {
    case Typed::TypingFailed:
        return 0;
    case Typed::Aborted:
        return RestartGame;
    case Typed::Covered:
    case Typed::GoneAstray:
        return restartUnlessStopped();
    case Typed::Refused:
    case Typed::VerifyCode:
        break;
    case Typed::Taken:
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

    if (typed == Typed::Refused)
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

bool sinaLoginHookAction::waitForm()
{
    Qdmsoft *dm = content()->dm();
    return content()->pollWait(
        {nullptr, 1000, false, false, false, [dm] { return shows(dm, kForm); }, {}, kFormTries});
}

HookAction::Typed sinaLoginHookAction::typeIntoForm(const GameAcct &acct)
{
    GameBoxContent *box = content();
    Qdmsoft *dm = box->dm();
    // The form has just shown (waitForm).
    dm->clickAtPoint(kPasswordField, 1, 30);
    if (!typeText(acct.password()))
        return Typed::TypingFailed;
    if (!shows(dm, kForm))
        return Typed::Covered;
    dm->clickAtPoint(kNameField, 1, 30);
    if (!typeText(acct.name()))
        return Typed::TypingFailed;
    if (box->isAborted())
        return Typed::Aborted;
    if (!shows(dm, kForm))
        return Typed::Covered;
    box->clickAt(kLoginButton);
    if (shows(dm, kWrongPassword))
        return Typed::Refused;
    return shows(dm, kVerifyCode) ? Typed::VerifyCode : Typed::Taken;
}

bool sinaLoginHookAction::reopenForm()
{
    GameBoxContent *box = content();
    // Escape closes what covers the form; the form's own back arrow then closes it with what it
    // holds, and the account panel's button opens it empty.
    if (!shows(box->dm(), kForm)) {
        box->pressEsc();
        sleepMs(500);
    }
    if (shows(box->dm(), kForm))
        box->clickBack();
    box->clickAt(kFormOpener);
    return waitForm();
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
