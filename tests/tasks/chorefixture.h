#pragma once

#include "tasks/normalmode.h"
#include "world/gamefixture.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <ostream>

class GameAcct;

// Readable texts in the failure messages. Inline: other fixtures linked into the same test program
// define it too.
inline void PrintTo(const QString &text, std::ostream *out)
{
    *out << '"' << text.toStdString() << '"';
}

// The city tasks played against the simulated game: a booted game in its city, the box content
// bound to it with its account slots, a normal mode over it, and what the box did recorded: the
// presses its window got, its log lines and the settings it wrote.
class ChorePlay : public GameFixture
{
protected:
    void TearDown() override;

    // Boots the game with the account's city keys ({"gold": 300, "facilities": [...]}) over the
    // default city, and starts its client into the city.
    void start(const QJsonObject &account = {}, const QJsonObject &game = {});
    // The city screen of that column and row, by the box's slides; the record starts afresh.
    void goTo(QPoint view);
    void setAcct(const char *key, const QVariant &value);
    void setBox(const char *key, const QVariant &value);
    GameAcct *acct();
    // Where the left button went down ("x,y"), in order.
    QStringList presses() const;
    int pressesAt(int x, int y) const { return presses().count(QStringLiteral("%1,%2").arg(x).arg(y)); }
    // The log's messages without their prefix, "1 " before those of level 1.
    QStringList lines;
    QStringList input;
    // Runs after each input event reached the game ("down left 330,603"), as the box goes on.
    std::function<void(const QString &event)> onInput;
    // A stored account setting as cfg.ini holds it once the settings are written.
    QVariant savedAcct(const char *key);
    QString top() { return state().screen; }

    std::unique_ptr<NormalMode> mode;
};

QJsonObject facility(const char *kind, QPoint screen, QPoint at, const QJsonObject &more = {});
