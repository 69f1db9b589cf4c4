#pragma once

#include "world/gamefixture.h"

#include <QJsonObject>
#include <QPoint>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <ostream>

// Readable texts in the failure messages.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

class GameAcct;
class NormalMode;

// A booted instance of the simulated world with its game logged in and showing the city, a box
// content bound to it with the box's two account slots built, and a normal work mode for it. What
// the box would see is recorded: its log lines (level and text), the operation codes, the fix
// modes it asked for (7 force-stops the game as the engine would), and the text it typed (sent
// to the device as the engine's "input text" would, and as it does only while the box is active).
class CycleTest : public GameFixture
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Boots the world with the game (the default game when undefined) and logs the first account
    // in; the city then shows its top-left screen.
    void start(const QJsonValue &game = QJsonValue(QJsonValue::Undefined));
    // A game object of one sina account with the keys given, over the default game.
    static QJsonObject oneAccount(const QJsonObject &keys, const QJsonObject &more = {});

    // Three accounts take part, each with the march of the game's one march slot out, the time in
    // its row as given; the box is on the world map.
    void startThreeAccounts(const char *marchTime);
    // Turns of the three: the box chooses the next account, before the end of its cycle the
    // march is changed as given (when set), the cycle's end tells when it may log in again, and
    // the rest of its cycle takes cycleMs. Returns the names of the accounts chosen.
    QStringList playTurns(int turns, qint64 cycleMs, const std::function<void()> &beforeEnd = {});

    // The device goes offline now and takes the game with it.
    void takeDeviceOffline();
    // The same, once the box has taken that many more captures of the game's window: a screen lost
    // between two looks at it, at a moment no clock time marks.
    void takeDeviceOfflineAfterCaptures(int captures);
    // The same, at the first capture at which lost() holds (asked at each capture until then).
    void takeDeviceOfflineWhen(const std::function<bool()> &lost);

    // A setting of the box (or, for an account key, of the current account), in memory only.
    void set(const char *key, const QVariant &value);
    GameAcct *acct() const;
    NormalMode &mode() { return *m_mode; }

    // The log's messages since the last call (without the line heads), and whether one of them
    // holds the text.
    QStringList takeLog();
    bool logged(const QString &text) const;
    int countLogged(const QString &text) const;
    // The game's clicks since the last call, as "x,y".
    QStringList takeClicks();
    qint64 now() const;

    QStringList log;   // every message so far
    QList<int> levels; // their levels
    QList<int> operations;
    QList<int> fixModes;

private:
    std::unique_ptr<NormalMode> m_mode;
    int m_logTaken = 0;
    int m_clicksTaken = 0;
};
