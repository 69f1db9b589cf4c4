// A world file's game part: the clients, accounts, city, fields, switches and changes of the screen
// tables that an instance's game is drawn and played with. Checks that a refused part says why,
// and that the game of a taken one draws the screens the part changes at the game's size and takes
// a click on each of their hits, on the virtual clock.
#include "fuzzsupport.h"
#include "platform/virtualclock.h"
#include "platform/windowinputevent.h"
#include "world/game/gamelayout.h"
#include "world/game/gamesetup.h"
#include "world/game/simulatedgame.h"

#include <QJsonDocument>
#include <QSet>

CORVID_FUZZ_FULL_MALLOC_STACKS()

namespace {
// The screens the game shows with nothing under them; every other one is a panel, form or pop-up
// over one of them.
const QStringList kBaseScreens = {"desktop",  "loading",  "city",     "cloud",   "mapLoading", "worldMap",
                                  "sinaForm", "ewanForm", "override", "install", "unknown"};

void click(SimulatedGame &game, QPoint at)
{
    game.input(WindowInputEvent::buttonDown(WindowInputEvent::Button::Left, at));
    game.input(WindowInputEvent::buttonUp(WindowInputEvent::Button::Left, at));
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromRawData(reinterpret_cast<const char *>(data), int(size)));
    if (!document.isObject())
        return 0;
    GameLayout layout = GameLayout::builtIn();
    GameSetup setup;
    QString error;
    if (!GameSetup::parse(document.object(), &layout, &setup, &error)) {
        Fuzz::require(!error.isEmpty(), "a refused game part says why");
        return 0;
    }
    VirtualClock clock;
    ScopedClock installed(clock);
    SimulatedGame game(setup, layout);
    const QString detail = QString::fromUtf8(document.toJson(QJsonDocument::Compact));
    const auto framed = [&](const QString &screen) {
        const QImage frame = game.frame();
        Fuzz::require(frame.size() == layout.size(), "every frame is the game's screen",
                      screen + QLatin1Char(' ') + detail);
    };
    // The client as the player starts it, through its loading to the city or a login form.
    const GameSetup::Client &client = setup.clients.first();
    game.appStarted(client.package + QLatin1Char('/') + client.activity, true);
    framed(QStringLiteral("loading"));
    clock.advance(setup.loadingMs);
    framed(QStringLiteral("after loading"));
    // The screens the game part can change, as the game shows them: a base screen alone, a panel or
    // pop-up over the city and over the world map; a click on each of its hits, whatever the
    // clicks before it opened. Every screen at every input would cost more than it finds.
    QSet<QString> screens = {QStringLiteral("city"), QStringLiteral("worldMap"), QStringLiteral("sinaForm"),
                             QStringLiteral("ewanForm")};
    const QStringList overridden = document.object().value(QLatin1String("overrides")).toObject().keys();
    for (const QString &id : layout.screenIds())
        for (const GameLayout::Element &element : layout.screen(id)->elements)
            if (overridden.contains(element.name))
                screens.insert(id);
    for (const QString &id : layout.screenIds()) {
        if (!screens.contains(id))
            continue;
        const bool base = kBaseScreens.contains(id);
        for (const QString &under : {QStringLiteral("city"), QStringLiteral("worldMap")}) {
            if (base)
                game.show(id);
            else
                game.show(under, {id});
            framed(id);
            for (const GameLayout::Hit &hit : layout.screen(id)->hits)
                click(game, hit.rect.center());
            framed(id + QStringLiteral(" clicked"));
            if (base)
                break;
        }
    }
    return 0;
}
