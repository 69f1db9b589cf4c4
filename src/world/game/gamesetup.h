#pragma once

#include "world/game/citysetup.h"
#include "world/game/gamechores.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QVector>

class GameLayout;

// What the game of one emulator instance holds at the start: its clients, accounts, the world
// map's fields, its timings and switches, and the instance's changes to the screen tables. Read
// from an instance's "game" object of the world file:
//   "clients"   [{"package", "activity" (class of package/class), "login": "sina" | "ewan"}]
//   "accounts"  [{"name", "password", "client" (a client's package), "verifyCode" (the login asks
//                 for a code: refused), "resources" (up to four amount texts of the top bar, such as
//                 "12.5K"; an empty text hides that kind), "marchSlots" (1 to 5), "marches"
//                 [{"state", "time", "league" (at the alliance's field)}: march-list texts],
//                 "soldiers", "gold", "shieldItems" (owned shield items of the four rows: 8 h,
//                 24 h, 3 days, 7 days), "shield" (seconds the city's shield still holds),
//                 "protected" (up to four amount texts of the resource panel), "attacked" (the
//                 city is under attack while no shield holds), the chores' keys of GameChores
//                 and the city's "facilities", "builders", "bubbles", "panels" and "hangs"
//                 (CitySetup)}]; a march may also give "seconds" in place of its "time": it comes
//                 home that long after the start, its time counting down
//   "loggedIn"  the account the sina client is logged in as at the start; the ewan client asks at
//               every start, its form holding the name and password of the last ewan account
//               that logged in (at first the first ewan account), as that client remembers them;
//               a change of the name forgets the password
//   "city"      [x, y], the own city on the world map; "fields" [{"kind", "at": [x, y], "busy"}]
//   "timings"   seconds: "loading" 8, "cloud" 3, "mapLoading" 2, "march" 30 (until a march sent
//               to a field reaches it and the field shows its marker), "home" 0 (a march sent
//               comes home that long after; 0: it stays out)
//   "switches"  "hungPanel" (the info panel never opens), "popup" (1 to 9 or "version": shown
//               on entering the city), "unknownScreen" (shown instead of the city),
//               "marchRefused" (the march screen refuses to march), and for the chores:
//               "troopInfoHangs" (the troop information never opens), "sidePanels" (both side
//               panels are open on entering the city), "closePopupAt" ("x,y": a pop-up with a
//               close button shows the first time a slide brings the city view to that screen),
//               "attackAt" ("x,y": an attacked city shows the attack only on that screen)
//   "overrides" changes of named elements of the screen tables (GameLayout::applyOverrides)
// Every key is optional; an unknown key refuses the file. Without a "game" object an instance
// runs the default game: the sina client "com.hcg.cok.cn1", the ewan client "com.hcg.cok.ewan"
// and two sina accounts, the first logged in.
struct GameSetup
{
    struct Client
    {
        QString package;
        QString activity; // the activity class, as "am start package/class" names it
        QString login;    // "sina" or "ewan"
    };
    struct March
    {
        QString state; // the march list's texts, as its dictionaries draw them
        QString time;
        bool league = false; // at the alliance's field
        int seconds = -1;    // world file: comes home that long after the start; -1 stays out
        qint64 endMs = 0;    // while the game runs: when it comes home, 0 never
        int field = -1;      // the field it went to, -1 none
    };
    struct Account
    {
        QString name;
        QString password;
        QString client; // package
        bool verifyCode = false;
        QStringList resources; // four amount texts, "" for a kind not shown
        int marchSlots = 5;
        QVector<March> marches;
        int soldiers = 5000;
        int gold = 0;
        QVector<int> shieldItems = QVector<int>(4, 0);
        int shieldSeconds = 0;
        QStringList protectedAmounts;
        bool attacked = false;
        GameChores chores;
        CitySetup city = CitySetup::defaults();
    };
    struct Field
    {
        QString
            kind;  // a field kind of the layout ("wood", "food", "iron", "silver"; "empty": a space to camp)
        QPoint at; // the field's centre on the world map
        bool busy = false;
    };

    static constexpr int kMaxMarches = 5;
    static constexpr int kMaxSeconds = 3600;

    QVector<Client> clients;
    QVector<Account> accounts;
    int loggedIn = -1; // account index
    QPoint city{2000, 2000};
    QVector<Field> fields;
    qint64 loadingMs = 8000;
    qint64 cloudMs = 3000;
    qint64 mapLoadingMs = 2000;
    qint64 marchMs = 30000;
    bool hungPanel = false;
    QString popup; // "", "1" to "9" or "version"
    bool unknownScreen = false;
    bool marchRefused = false;
    // The chores' timing and switches.
    qint64 homeMs = 0;
    bool troopInfoHangs = false;
    bool sidePanels = false;
    QPoint closePopupAt{-1, -1};
    QPoint attackAt{-1, -1};

    static GameSetup defaults();
    // Reads a "game" object over the defaults of what it leaves out. The layout comes in as the
    // screen tables and goes out with the object's overrides applied; every text is checked
    // against the layout it will be drawn with. False, with the reason and both outputs
    // unchanged, on a bad object.
    static bool parse(const QJsonValue &value, GameLayout *layout, GameSetup *setup, QString *error);

    const Client *client(const QString &package) const;
};
