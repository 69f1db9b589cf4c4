// The league tasks: treasure, donation, help, the league window they open and the league-field
// button that the world-map work looks for.
#include "tasks/normalmode.h"

#include "core/logger.h"
#include "device/qdmsoft.h"
#include "device/vesk.h"
#include "runtime/gameboxcontent.h"

namespace {
const QPoint kLeagueButton(455, 605);
// Where the list of league fields shows the active field, before and after the list is dragged
// up, and the button that goes to it.
struct FieldCard
{
    int x1, y1, x2, y2;
    QPoint button;
};
const FieldCard kCardsBeforeDrag[] = {{67, 370, 202, 459, {119, 598}}, {337, 372, 440, 461, {395, 598}}};
const FieldCard kCardsAfterDrag[] = {{79, 222, 182, 311, {120, 445}}, {339, 216, 442, 305, {391, 446}}};
const char kActiveField[] = "10315b-0f0f0f";
constexpr int kActivePixels = 10;

QPoint activeCard(Qdmsoft *dm, const FieldCard (&cards)[2])
{
    for (const FieldCard &card : cards)
        if (dm->GetColorNum(card.x1, card.y1, card.x2, card.y2, QString::fromLatin1(kActiveField), 1.0) >
            kActivePixels)
            return card.button;
    return QPoint(-1, -1);
}
} // namespace

int NormalMode::openLeague()
{
    GameBoxContent *box = content();
    Vesk *vesk = box->vesk();
    box->clickAtXY(kLeagueButton.x(), kLeagueButton.y());
    enum Outcome { NotYet, Open, NoSearchButton, NoLeague };
    Outcome outcome = NotYet;
    // A window that shows neither way in time aborts the cycle.
    box->pollWait(
        {"WaitGameResponseTimeout",
         1000,
         false,
         false,
         true,
         [&] {
             if (vesk->hasPic(218, 15, 307, 41, QStringLiteral("ab_league_note.bmp"), 0.9))
                 outcome = Open;
             else if (vesk->hasPic(339, 72, 437, 123, QStringLiteral("ab_has_no_league_search_but.bmp"), 0.9))
                 outcome = NoSearchButton;
             else if (vesk->hasPic(138, 249, 223, 300, QStringLiteral("has_no_league.bmp"), 0.9))
                 outcome = NoLeague;
             return outcome != NotYet;
         },
         {}});
    switch (outcome) {
    case Open:
        box->waitLoading();
        return 1;
    case NoSearchButton:
        box->logger()->logLevel0(tr("has_no_league_search_but"));
        box->clickBack();
        return 0;
    case NoLeague:
        box->logger()->logLevel0(tr("has_no_league"));
        box->clickBack();
        box->clickBack();
        return 0;
    case NotYet:
        break;
    }
    return 0;
}

QPoint NormalMode::findLeagueFieldButton(GameBoxContent *box)
{
    Qdmsoft *dm = box->dm();
    QPoint button = activeCard(dm, kCardsBeforeDrag);
    if (button.x() > 0)
        return button;
    drag(box, QPoint(251, 548), 100, {QPoint(0, -40), QPoint(0, -200)}, 200, 500); // the list up
    return activeCard(dm, kCardsAfterDrag);
}

int NormalMode::autoLeagueTreasure()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}

int NormalMode::donate()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}

int NormalMode::autoLeagueHelp()
{
    if (!taskMayRun())
        return 0;
    // The task's own work goes here.
    return 1;
}
