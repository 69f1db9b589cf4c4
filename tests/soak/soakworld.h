#pragma once

#include "world/worldfault.h"

#include <QJsonObject>
#include <QList>
#include <QString>

// The simulated machine of a soak run: one BlueStacks and Nox and TianTian clones, one instance per
// box, each game with its own accounts; and the settings a user gives each box before the first
// Start (its emulator picked by hand, its account list).
namespace SoakWorld {

struct Instance
{
    QString type; // "BlueStacks", "Nox", "TianTian"
    QString id;
    int bootSeconds = 20;
    // The box's accounts play on the ewan client, which asks for the login at every start of the
    // game; the others on the sina client, which keeps its account.
    bool ewan = false;
    // The box's accounts take turns on both clients: every second account plays on the ewan client.
    bool mixed = false;
    QString key() const { return type + QLatin1Char('/') + id; }
    bool onEwan(int account) const { return ewan || (mixed && account % 2 == 1); }
};

// Box i runs instance i: the BlueStacks first, then Nox and TianTian clones in turn. With ewanEvery
// n > 0, every n-th box's accounts play on the ewan client; with mixedEvery m > 0, the accounts of
// every m-th box from the second on (of those not on the ewan client) take turns on both clients.
QList<Instance> instances(int count, int ewanEvery = 0, int mixedEvery = 0);

QString accountName(int box, int account);
QString accountPassword(int box, int account);

// The world file: the instances, their games with accountsPerBox accounts of their clients (the
// first logged in when it plays on the sina client), and the faults.
QJsonObject world(const QList<Instance> &instances, int accountsPerBox, const QList<WorldFault> &faults);

// Writes into cfg.ini, with the world loaded: the number of boxes, and per box the emulator as the
// emulator list picks it (no detection), the account list, each account's client and the
// account-name check.
void writeBoxSettings(const QList<Instance> &instances, int accountsPerBox);

} // namespace SoakWorld
