#pragma once

#include "platform/windowinputevent.h"
#include "world/game/gamelayout.h"
#include "world/game/gamerenderer.h"
#include "world/game/gamesetup.h"
#include "world/game/gesturedecoder.h"
#include "world/simulateddevice.h"

#include <QHash>
#include <QImage>
#include <QMutex>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVector>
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
    };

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

    Snapshot snapshot();
    // Puts the running game on a screen at once, for tests and tools that need a screen without
    // the way there (the city on its first screen). The game must run and be in front.
    void show(const QString &base, const QStringList &overlays = {});
    // Faults that come and go, as the game misbehaves now and then. Each answers whether it shows
    // at once; one that cannot yet shows at the first moment it can.
    // Until the game next starts, its info panel never opens.
    void hangPanels();
    // Pop-up 1 to 9 over the city: now when the city shows, else when the game next enters it.
    bool showPopup(int number);
    // The unknown screen in place of the game's screen until the game next starts: now when the
    // game runs, else when its next loading ends.
    bool showUnknownScreen();

    // How many frames were drawn so far.
    int renders() const;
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

    Action clickLocked(QPoint at);
    void dragLocked(QPoint at, QPoint carried);
    void keyLocked(const QString &key);
    void hitLocked(const GameLayout::Hit &hit, QPoint at, Action &action);
    void submitSinaLocked();
    void submitEwanLocked();
    void sendMarchLocked();

    GameValues valuesLocked() const;
    void renderLocked();
    void runAction(const Action &action);

    mutable QMutex m_mutex;
    const GameLayout m_layout;
    const GameRenderer m_renderer;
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
    int m_pendingAccount = -1; // logged in once the override dialogs are confirmed
    int m_overridesLeft = 0;
    int m_selectedField = -1;
    bool m_ewanLoggedIn = false; // the ewan client asks at every start
    bool m_panelsHung = false;   // a fault, until the next start
    int m_pendingPopup = 0;      // a fault's pop-up for the next entry into the city
    bool m_pendingUnknown = false;

    // Who each client is logged in as, by package; kept across restarts.
    QHash<QString, int> m_loggedIn;
    QString m_lastEwanName;

    quint64 m_version = 1;
    quint64 m_renderedVersion = 0;
    QImage m_frame;
    GameRenderer::Painted m_painted; // what the last drawing into m_frame painted
    int m_renders = 0;
    quint64 m_windowVersion = 0;
    QSize m_windowSize;
    QPoint m_windowOffset;
    QImage m_windowFrame;
};
