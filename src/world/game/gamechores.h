#pragma once

#include <QPoint>
#include <QString>
#include <QVector>
#include <QtGlobal>

// What an account of the game holds for the chores of a work cycle, besides its gold and shield:
// its troop information, the killing activity, the collection accelerator and its items, spells,
// its alliance, and the ally city it sends resources to. Read from an account of the world file:
//   "troopInfo"          {"layout": "A" | "B" (A), "rank": text of the rank glyphs (the marches
//                         out "/" the march slots), "count": digits (the soldiers), "wounded"}
//   "killing"            the killing activity runs (false)
//   "acceleratorSeconds" a collection accelerator runs that long from the start (0)
//   "items"              {"pricedAccelerator": [rows 0 and 1]}: accelerator item rows the
//                        account does not own, which show their gold price
//   "spells"             {"harvest": n, "crazy": n}: spells in the item bar (5 each)
//   "league"             the account has an alliance (true); "leagueField": the alliance has
//                        an active resource field (true)
//   "transportTarget"    [x, y]: the ally city resources are sent to (none)
//   "dispatchLayout2"    how many times the dispatch screen shows its second layout first (0)
struct GameChores
{
    static constexpr int kAcceleratorRows = 2;

    QString troopLayout = QStringLiteral("A");
    QString rank;  // empty: the marches out "/" the march slots
    QString count; // empty: the soldiers
    bool wounded = false;
    bool killing = false;
    int acceleratorSeconds = 0;
    QVector<int> pricedAcceleratorRows;
    int harvestSpells = 5;
    int crazySpells = 5;
    bool league = true;
    bool leagueField = true;
    QPoint transportTarget{-1, -1};
    int dispatchLayout2 = 0;

    // While the game runs: when the accelerator ends (ms since the epoch, 0 none).
    qint64 acceleratorEndMs = 0;
    int transports = 0; // transports sent so far
};

// The world's own amount texts, as the top bar shows them: digits below 1000, then "12.5K" or
// "88K", and "1.2M" above a million; a tenth is cut, never rounded.
namespace GameAmounts {
qint64 parse(const QString &text);
QString format(qint64 value);
} // namespace GameAmounts
