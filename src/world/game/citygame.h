#pragma once

#include "world/game/citysetup.h"
#include "world/game/gamelayout.h"
#include "world/game/gamevalues.h"

#include <QPoint>
#include <QSet>
#include <QString>
#include <QStringList>

// The city's chores inside the simulated game: what the city screens and the chore panels show
// of an account's city (CitySetup) and what their input does to it. The game (SimulatedGame)
// holds one, asks it for the values its screens bind, hands it the hits whose verbs it knows and
// the drags over its panels, and lets it catch up with the clock. It keeps only what a panel
// shows while it is open (the facility a menu belongs to, the research page, the wish glow);
// everything else lives in the account's CitySetup.
//
// Not thread-safe: the game calls it under its own lock.
class CityGame
{
public:
    // What a hit or a drag works on: the playing account's city and gold, the game's overlay
    // stack (a panel is pushed on it, switched for the top one or everything closed) and the
    // city screen shown.
    struct Context
    {
        CitySetup *city = nullptr;
        int *gold = nullptr;
        QStringList *overlays = nullptr;
        QPoint view;
        qint64 nowMs = 0;
        bool changed = false;
    };

    explicit CityGame(const GameLayout &layout) : m_layout(layout) {}

    static bool handles(const QString &verb);
    // The flags, texts and lists the city's screens and panels bind. Without a city (no account
    // plays) the city shows nothing of its own.
    void addValues(GameValues &values, const CitySetup *city, const QString &base,
                   const QStringList &overlays, QPoint view, qint64 nowMs) const;
    void hit(const GameLayout::Hit &hit, QPoint at, Context &context);
    // A drag over one of the city's panels; false when it is none of theirs.
    bool drag(QPoint from, QPoint to, Context &context);
    // Ends the work whose time has come; true when anything shows differently now.
    bool advance(CitySetup *city, qint64 nowMs);

    // The troop factories' level bars, by tier: the game's own measures.
    static int tierWidth(const QString &kind, int tier);
    // The training time as the panel writes it: "1d02:03:04", or "02:03:04" under a day.
    static QString durationText(int seconds);
    // Where the workshop's wheel holds each material, in the wheel's order.
    static QPoint materialPlace(int index);
    static int materialCount();

private:
    void openPanel(const QString &panel, bool replaceTop, Context &context);
    void tapCity(QPoint at, Context &context);
    void tapMenu(QPoint at, Context &context);
    void tapResearch(QPoint at, Context &context);
    // The donation rows of the selected tab that show, with their places.
    QVector<GameValues::Item> donateRows(const CitySetup &city) const;
    void startUpgrade(Context &context, int builder);
    CitySetup::Facility *facility(Context &context, int index) const;
    // The research items the list shows on its page, with their places.
    QVector<GameValues::Item> researchItems(const CitySetup &city) const;

    const GameLayout &m_layout;
    int m_menuFacility = -1; // the facility whose menu or panel is open
    int m_branch = 0;
    int m_page = 0;
    int m_item = -1;
    int m_dailyTab = -1;
    int m_treasureTab = 0;
    bool m_donateTabsOpen = false;
    int m_donateTab = 0;
    // The alliance window scrolls with a drag and shows its first part again when opened anew:
    // the values note its closing.
    mutable bool m_leagueScrolled = false;
    qint64 m_spinEndsMs = 0;
    qint64 m_glowEndsMs[4] = {0, 0, 0, 0};
};
