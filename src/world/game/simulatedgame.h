#pragma once

#include "platform/windowinputevent.h"
#include "world/game/citygame.h"
#include "world/game/gamelayout.h"
#include "world/game/gamerenderer.h"
#include "world/game/gamesetup.h"
#include "world/game/gesturedecoder.h"
#include "world/simulateddevice.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPoint>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>
#include <memory>

// The game inside one emulator instance, as its screen shows it and its input changes it. It
// draws the whole device screen: the emulator's desktop with the game icon whenever the game is
// not in front. The device tells it of app starts, stops, HOME, typed text and keys; the
// emulator's windows take their frames from it and hand it their input.
//
// Screens: a base screen (desktop, loading, city, cloud, map loading, world map, the ewan form,
// the override dialog, the install screen, an unknown screen) with a stack of overlays over it
// (panels, forms, pop-ups). Timed screens (loading, cloud, map loading) end by the clock: no
// timer runs; the game catches up with Clock::instance() whenever it is captured or gets input,
// and draws a frame again only after a change.
//
// Thread-safe: one mutex, never held while calling the device or a window.
class SimulatedGame : public SimulatedDevice::AppListener
{
public:
    // What a test or tool sees of the game's state.
    struct Snapshot
    {
        bool running = false;               // an app of the game runs
        bool inFront = false;               // and shows (else the desktop does)
        QString package;                    // the running client
        QString base;                       // the base screen ("desktop" when the game is not in front)
        QStringList overlays;               // bottom first
        QString screen;                     // what shows: the top overlay, else the base
        QPoint cityView;                    // column, row
        QPoint mapOrigin;                   // world-map place at the screen's top-left
        QString account;                    // the account the running client plays as, "" for none
        QString focus;                      // the focused field of a form, "" for none
        QHash<QString, QString> fieldTexts; // the form's fields as typed, kept in memory only
        QVector<GameSetup::March> marches;  // the account's march list
        QVector<GameSetup::Field> fields;
        int gold = 0;             // the account's gold
        QVector<int> shieldItems; // its shield items, per row of the items panel
        qint64 shieldEndMs = 0;   // until when its city's shield holds, 0 for none
        // The chores of a work cycle (simulatedgame_chores.cpp).
        QStringList resources; // the account's four amount texts
        GameChores chores;     // the account's chores as played so far
        bool sidePanels[2] = {false, false};
        QVector<QPoint> clicks; // where the game was clicked, oldest first (the latest kKeptInput)
        QStringList typed;      // texts typed into the map's coordinate form
        CitySetup city;         // the account's city
    };
    static constexpr int kKeptInput = 4096;

    SimulatedGame(const GameSetup &setup, const GameLayout &layout);

    // The device the desktop's icon starts the game on (not owned).
    void setDevice(const std::weak_ptr<SimulatedDevice> &device);

    // The device screen now.
    QImage frame();
    // The frame in a window of another client size: the game's screen at the offset, black
    // around it. Kept between calls while nothing changes.
    QImage windowFrame(QSize clientSize, QPoint offset);
    // Input in the game screen's coordinates.
    void input(const WindowInputEvent &event);

    void appStarted(const QString &component, bool stoppedFirst) override;
    void appStopped(const QString &package) override;
    void homePressed() override;
    void textTyped(const QString &text) override;
    void keyEvent(int code) override;
    void deviceReset() override;
    // The emulator booted from a data disk: -1 its own, else the copy of that account (an index),
    // whose client then plays as that account.
    void bootWithDataDisk(int account);

    Snapshot snapshot();
    // The logged-in account's march of that row comes home that long from now, its time in the
    // march list counting down (tests and tools).
    void setMarchHome(int march, qint64 inMs);
    // Puts the running game on a screen at once, for tests and tools that need a screen without
    // the way there (the city on its first screen). The game must run and be in front.
    void show(const QString &base, const QStringList &overlays = {});
    // Faults that come and go, as the game misbehaves now and then. Each answers whether it shows
    // at once; one that cannot yet shows at the first moment it can.
    // Until the game next starts, its info panel never opens.
    void hangPanels();
    // Pop-up 1 to 9 over the city: now when the city shows, else when the game next enters it.
    bool showPopup(int number);
    // Pop-up 1 to 9 at once over whatever the game shows in front, a login form being typed into
    // as well, for tests that need one at a chosen moment; false when the game does not show.
    bool coverWithPopup(int number);
    // The unknown screen in place of the game's screen until the game next starts: now when the
    // game runs, else when its next loading ends.
    bool showUnknownScreen();

    // Changes the city and the gold of the account playing (none: nothing), as a test changes the
    // world between two work cycles.
    void changeCity(const std::function<void(CitySetup &city, int &gold)> &change);
    // How many frames were drawn so far, and how many were asked for (each capture asks once).
    int renders() const;
    int frameRequests() const;
    const GameLayout &layout() const { return m_layout; }

private:
    struct Action; // what an input asks of the device, done after the lock is released

    void advanceLocked(qint64 now);
    void startTimedLocked(const QString &screen, qint64 startMs, qint64 durationMs);
    void finishLoadingLocked(qint64 atMs);
    void enterCityLocked();
    QRect fieldAreaLocked(const GameSetup::Field &field) const; // on the screen
    void enterWorldMapLocked();
    void changedLocked() { ++m_version; }
    QString topLocked() const;
    bool inFrontLocked() const { return m_running && m_inFront; }
    const GameSetup::Client *clientLocked() const;
    int accountLocked() const;
    void openFormLocked(const QString &screen);
    void closeTopLocked();
    void addPopupLocked(int number);

    Action clickLocked(QPoint at);
    void dragLocked(QPoint at, QPoint carried);
    void keyLocked(const QString &key);
    void hitLocked(const GameLayout::Hit &hit, QPoint at, Action &action);
    void submitSinaLocked();
    void submitEwanLocked();
    // A change of the ewan form's name forgets the remembered password.
    void forgetEwanPasswordLocked();
    void sendMarchLocked();
    void arriveLocked(qint64 now);
    qint64 shieldEndLocked(int account) const { return m_shieldEnds.value(account, 0); }
    bool shieldUpLocked(int account, qint64 now) const { return now < shieldEndLocked(account); }
    void useShieldItemLocked(int row, qint64 now);
    void buyShieldLocked(qint64 now);
    void chooseResourceTabLocked(QPoint at);
    void jumpLocked();
    // The city's chores (simulatedgame_city.cpp).
    GameSetup::Account *playingLocked();
    CityGame::Context cityContextLocked(GameSetup::Account *account);
    void cityHitLocked(const GameLayout::Hit &hit, QPoint at);
    bool cityDragLocked(const GestureDecoder::Gesture &gesture);

    GameValues valuesLocked() const;

    // The chores of a work cycle: panels, items, spells, the alliance, recalls and transports
    // (simulatedgame_chores.cpp).
    void startChoresLocked(qint64 now); // the world file's times, from the game's start
    void choreValuesLocked(GameValues &values, qint64 now) const;
    void choreHitLocked(const GameLayout::Hit &hit, qint64 now);
    void choreDragLocked(QPoint carried); // a drag on an overlay
    void cityViewChangedLocked();
    void advanceMarchesLocked(qint64 now); // marches that came home leave the list
    void recordInputLocked(const QPoint *click, const QString *typed);
    GameSetup::Account *accountDataLocked();
    const GameSetup::Account *accountDataLocked() const;
    void renderLocked();
    void runAction(const Action &action);

    mutable QMutex m_mutex;
    const GameLayout m_layout;
    const GameRenderer m_renderer;
    CityGame m_city{m_layout};
    GameSetup m_setup; // the accounts and fields change as the game is played
    std::weak_ptr<SimulatedDevice> m_device;
    GestureDecoder m_gestures;

    // The app while it runs.
    bool m_running = false;
    bool m_inFront = false;
    QString m_package;
    QString m_base = QStringLiteral("loading");
    QStringList m_overlays;
    qint64 m_timedEnd = 0; // when the timed base screen ends
    QString m_destination; // where a city/world switch goes after the cloud
    QPoint m_cityView;
    QPoint m_mapOrigin;
    QString m_focus;
    QHash<QString, QString> m_fieldTexts;
    bool m_wrongPassword = false;
    bool m_verifyCode = false;
    int m_pendingAccount = -1; // logged in at the last override dialog (sina) or the loading's end (ewan)
    int m_overridesLeft = 0;
    static constexpr int kLeagueField = -2;
    int m_selectedField = -1;    // kLeagueField: the alliance's field
    bool m_ewanLoggedIn = false; // the ewan client asks at every start
    bool m_panelsHung = false;   // a fault, until the next start
    int m_pendingPopup = 0;      // a fault's pop-up for the next entry into the city
    bool m_pendingUnknown = false;
    // Marches on their way to a field: the field shows its marker once they arrive.
    struct Arrival
    {
        int field;
        qint64 atMs;
    };
    QVector<Arrival> m_arrivals;
    QHash<int, qint64> m_shieldEnds; // account index -> when its shield ends
    QSet<int> m_foodAlertSeen;       // accounts that saw the food field's warning
    int m_resourceTab = 0;           // the kind the resource panel shows

    // The chores' state while the game runs.
    bool m_sidePanels[2] = {false, false};
    bool m_closePopupShown = false;
    QString m_selectedSpell;
    int m_selectedResource = -1;
    int m_selectedMarch = -1;
    qint64 m_marchSecond = -1; // the second the march list's times were last drawn for
    QVector<QPoint> m_clicks;
    QStringList m_typed;

    // Who each client is logged in as, by package; kept across restarts, on the data disk the
    // emulator booted (-1 its own).
    QHash<QString, int> m_loggedIn;
    int m_disk = -1;
    QHash<int, QHash<QString, int>> m_diskLogins;
    // The account the ewan client's login form remembers, name and password, as that client does
    // (-1 none): the first ewan account of the setup, then the last that logged in.
    int m_rememberedEwan = -1;

    quint64 m_version = 1;
    quint64 m_renderedVersion = 0;
    QImage m_frame;
    GameRenderer::Painted m_painted; // what the last drawing into m_frame painted
    int m_renders = 0;
    int m_frameRequests = 0;
    quint64 m_windowVersion = 0;
    QSize m_windowSize;
    QPoint m_windowOffset;
    QImage m_windowFrame;
};
