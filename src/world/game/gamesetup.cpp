#include "world/game/gamesetup.h"

#include "world/game/gamelayout.h"
#include "world/game/setupreader.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <QSet>
#include <cmath>

namespace {
constexpr int kMaxShieldSeconds = 30 * 24 * 3600;

using Reader = SetupReader;

// A screen "x,y" of the city: columns 0 to 2, rows 0 and 1.
bool cityScreen(Reader &read, const QJsonObject &object, const char *key, QPoint *out, const QString &where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    static const QRegularExpression screen(QStringLiteral("^([0-2]),([01])$"));
    const QRegularExpressionMatch match = screen.match(value.toString());
    if (!value.isString() || !match.hasMatch())
        return read.fail(
            QStringLiteral("%1: \"%2\" must be a city screen \"x,y\"").arg(where, QLatin1String(key)));
    *out = QPoint(match.captured(1).toInt(), match.captured(2).toInt());
    return true;
}

// Item rows a list names, each from 0 to below rows, none twice.
bool itemRows(Reader &read, const QJsonObject &object, const char *key, int rows, QVector<int> *out,
              const QString &where)
{
    const QJsonValue value = object.value(QLatin1String(key));
    if (value.isUndefined())
        return true;
    out->clear();
    for (const QJsonValue &row : value.toArray()) {
        const int r = row.toInt(-1);
        if (!row.isDouble() || r < 0 || r >= rows || row.toDouble() != r || out->contains(r))
            return read.fail(QStringLiteral("%1: \"%2\" must list rows 0 to %3")
                                 .arg(where, QLatin1String(key))
                                 .arg(rows - 1));
        *out << r;
    }
    return value.isArray() ||
           read.fail(QStringLiteral("%1: \"%2\" must be a list").arg(where, QLatin1String(key)));
}

// The chores' keys of an account.
void readChores(Reader &read, const QJsonObject &object, const GameLayout &layout, GameChores *chores,
                const QString &where)
{
    read.flag(object, "killing", &chores->killing, where);
    read.whole(object, "acceleratorSeconds", 0, 7 * 86400, &chores->acceleratorSeconds, where);
    read.flag(object, "league", &chores->league, where);
    read.flag(object, "leagueField", &chores->leagueField, where);
    read.whole(object, "dispatchLayout2", 0, 100, &chores->dispatchLayout2, where);
    if (read.ok() && object.contains(QLatin1String("transportTarget")))
        read.point(object.value(QLatin1String("transportTarget")), &chores->transportTarget,
                   where + QStringLiteral(": transportTarget"));
    if (read.ok() && object.contains(QLatin1String("troopInfo"))) {
        const QJsonObject troops = object.value(QLatin1String("troopInfo")).toObject();
        const QString at = where + QStringLiteral(": troopInfo");
        read.keysOf(troops, {"layout", "rank", "count", "wounded"}, at);
        read.text(troops, "layout", &chores->troopLayout, at, false);
        if (read.ok() && chores->troopLayout != QLatin1String("A") &&
            chores->troopLayout != QLatin1String("B"))
            read.fail(QStringLiteral("%1: \"layout\" must be \"A\" or \"B\"").arg(at));
        read.text(troops, "rank", &chores->rank, at, false);
        if (read.ok() && !chores->rank.isEmpty())
            read.drawable(layout, "troopInfo", "troopInfo.rankA", chores->rank, at);
        read.text(troops, "count", &chores->count, at, false);
        if (read.ok() && !chores->count.isEmpty())
            read.drawable(layout, "troopInfo", "troopInfo.countA", chores->count, at);
        read.flag(troops, "wounded", &chores->wounded, at);
    }
    if (read.ok() && object.contains(QLatin1String("items"))) {
        const QJsonObject items = object.value(QLatin1String("items")).toObject();
        const QString at = where + QStringLiteral(": items");
        read.keysOf(items, {"pricedAccelerator"}, at);
        itemRows(read, items, "pricedAccelerator", GameChores::kAcceleratorRows,
                 &chores->pricedAcceleratorRows, at);
    }
    if (read.ok() && object.contains(QLatin1String("spells"))) {
        const QJsonObject spells = object.value(QLatin1String("spells")).toObject();
        const QString at = where + QStringLiteral(": spells");
        read.keysOf(spells, {"harvest", "crazy"}, at);
        read.whole(spells, "harvest", 0, 999, &chores->harvestSpells, at);
        read.whole(spells, "crazy", 0, 999, &chores->crazySpells, at);
    }
}

GameSetup::Account account(const QString &name, const QString &password, const QStringList &resources)
{
    GameSetup::Account a;
    a.name = name;
    a.password = password;
    a.client = QStringLiteral("com.hcg.cok.cn1");
    a.resources = resources;
    return a;
}
} // namespace

GameSetup GameSetup::defaults()
{
    GameSetup setup;
    const QString activity = QStringLiteral("org.cocos2dx.lib.MainActivity");
    setup.clients = {{QStringLiteral("com.hcg.cok.cn1"), activity, QStringLiteral("sina")},
                     {QStringLiteral("com.hcg.cok.ewan"), activity, QStringLiteral("ewan")}};
    setup.accounts = {account(QStringLiteral("corvid_one"), QStringLiteral("first pass"),
                              {QStringLiteral("12.5K"), QStringLiteral("88K"), QStringLiteral("1.2M"),
                               QStringLiteral("930")}),
                      account(QStringLiteral("corvid_two"), QStringLiteral("second pass"),
                              {QStringLiteral("12K"), QStringLiteral("8.8K"), QString(), QString()})};
    setup.loggedIn = 0;
    // Enough wood and food around the city for every march of an account, as the game's map has:
    // a search for fields ends within the first ring of views.
    setup.fields = {{QStringLiteral("wood"), QPoint(2120, 1900), false},
                    {QStringLiteral("food"), QPoint(1850, 2100), false},
                    {QStringLiteral("iron"), QPoint(2300, 2050), false},
                    {QStringLiteral("silver"), QPoint(1700, 1850), false},
                    {QStringLiteral("wood"), QPoint(1600, 1550), false},
                    {QStringLiteral("food"), QPoint(2300, 1550), false},
                    {QStringLiteral("wood"), QPoint(1900, 1500), false},
                    {QStringLiteral("empty"), QPoint(2200, 2150), false}};
    return setup;
}

const GameSetup::Client *GameSetup::client(const QString &package) const
{
    for (const Client &c : clients)
        if (c.package == package)
            return &c;
    return nullptr;
}

bool GameSetup::parse(const QJsonValue &value, GameLayout *layoutInOut, GameSetup *setup, QString *error)
{
    error->clear();
    GameSetup parsed = defaults();
    if (value.isUndefined()) {
        *setup = parsed;
        return true;
    }
    Reader read(error);
    const QJsonObject game = value.toObject();
    if (!value.isObject())
        return read.fail(QStringLiteral("game must be an object"));
    read.keysOf(game,
                {"clients", "accounts", "loggedIn", "city", "fields", "timings", "switches", "overrides"},
                QStringLiteral("game"));
    GameLayout layout = *layoutInOut;
    if (read.ok() && game.contains(QLatin1String("overrides"))) {
        QString reason;
        if (!game.value(QLatin1String("overrides")).isObject())
            read.fail(QStringLiteral("game: \"overrides\" must be an object"));
        else if (!layout.applyOverrides(game.value(QLatin1String("overrides")).toObject(), &reason))
            read.fail(QStringLiteral("game: ") + reason);
    }

    static const QRegularExpression package(
        QStringLiteral("^[A-Za-z][A-Za-z0-9_]*(\\.[A-Za-z][A-Za-z0-9_]*)+$"));
    static const QRegularExpression activityClass(
        QStringLiteral("^\\.?[A-Za-z_][A-Za-z0-9_$]*(\\.[A-Za-z_][A-Za-z0-9_$]*)*$"));
    if (read.ok() && game.contains(QLatin1String("clients"))) {
        parsed.clients.clear();
        for (const QJsonValue &item : game.value(QLatin1String("clients")).toArray()) {
            const QJsonObject object = item.toObject();
            const QString where = QStringLiteral("game: client %1").arg(parsed.clients.size());
            Client c;
            read.keysOf(object, {"package", "activity", "login"}, where);
            read.text(object, "package", &c.package, where, true);
            read.text(object, "activity", &c.activity, where, true);
            read.text(object, "login", &c.login, where, true);
            if (read.ok() && !package.match(c.package).hasMatch())
                read.fail(QStringLiteral("%1: \"%2\" is not a package name").arg(where, c.package));
            if (read.ok() && !activityClass.match(c.activity).hasMatch())
                read.fail(QStringLiteral("%1: \"%2\" is not an activity class").arg(where, c.activity));
            if (read.ok() && c.login != QLatin1String("sina") && c.login != QLatin1String("ewan"))
                read.fail(QStringLiteral("%1: \"login\" must be \"sina\" or \"ewan\"").arg(where));
            if (read.ok() && parsed.client(c.package))
                read.fail(QStringLiteral("%1: %2 is listed twice").arg(where, c.package));
            parsed.clients << c;
        }
        if (read.ok() && (!game.value(QLatin1String("clients")).isArray() || parsed.clients.isEmpty()))
            read.fail(QStringLiteral("game: \"clients\" must be a list of at least one client"));
    }

    if (read.ok() && game.contains(QLatin1String("accounts"))) {
        parsed.accounts.clear();
        parsed.loggedIn = -1;
        if (!game.value(QLatin1String("accounts")).isArray())
            read.fail(QStringLiteral("game: \"accounts\" must be a list"));
        for (const QJsonValue &item : game.value(QLatin1String("accounts")).toArray()) {
            const QJsonObject object = item.toObject();
            const QString where = QStringLiteral("game: account %1").arg(parsed.accounts.size());
            Account a;
            a.client = parsed.clients.first().package;
            a.resources = QStringList{QStringLiteral("1K"), QStringLiteral("1K"), QString(), QString()};
            QStringList accountKeys = {"name",         "password",   "client",          "verifyCode",
                                       "resources",    "marchSlots", "marches",         "soldiers",
                                       "gold",         "shieldItems", "shield",         "protected",
                                       "attacked",     "troopInfo",  "killing",         "acceleratorSeconds",
                                       "items",        "spells",     "league",          "leagueField",
                                       "transportTarget", "dispatchLayout2"};
            accountKeys += CitySetup::keys();
            read.keysOf(object, QSet<QString>(accountKeys.begin(), accountKeys.end()), where);
            read.text(object, "name", &a.name, where, true);
            read.text(object, "password", &a.password, where, true);
            read.text(object, "client", &a.client, where, false);
            read.flag(object, "verifyCode", &a.verifyCode, where);
            read.whole(object, "marchSlots", 1, kMaxMarches, &a.marchSlots, where);
            read.whole(object, "soldiers", 0, 100000000, &a.soldiers, where);
            read.whole(object, "gold", 0, 100000000, &a.gold, where);
            read.whole(object, "shield", 0, kMaxShieldSeconds, &a.shieldSeconds, where);
            read.flag(object, "attacked", &a.attacked, where);
            if (read.ok())
                read.drawable(layout, "city", "choresHud.gold", QString::number(a.gold),
                              where + QStringLiteral(": gold"));
            readChores(read, object, layout, &a.chores, where);
            if (read.ok() && object.contains(QLatin1String("shieldItems"))) {
                const QJsonArray counts = object.value(QLatin1String("shieldItems")).toArray();
                if (counts.size() != 4)
                    read.fail(QStringLiteral("%1: \"shieldItems\" must hold four counts").arg(where));
                for (int i = 0; read.ok() && i < counts.size(); ++i) {
                    const double d = counts.at(i).toDouble(-1);
                    if (!counts.at(i).isDouble() || d < 0 || d > 1000 || d != std::floor(d))
                        read.fail(QStringLiteral("%1: shield item %2 must be a count from 0 to 1000")
                                      .arg(where)
                                      .arg(i + 1));
                    else
                        a.shieldItems[i] = int(d);
                }
            }
            if (read.ok() && object.contains(QLatin1String("protected"))) {
                const QJsonArray texts = object.value(QLatin1String("protected")).toArray();
                if (texts.size() > 4)
                    read.fail(QStringLiteral("%1: \"protected\" must hold at most four amounts").arg(where));
                for (int i = 0; read.ok() && i < texts.size(); ++i) {
                    a.protectedAmounts << texts.at(i).toString();
                    if (!texts.at(i).isString())
                        read.fail(
                            QStringLiteral("%1: protected amount %2 must be a text").arg(where).arg(i + 1));
                    else
                        read.drawable(layout, "resourcePanel", "resourcePanel.protected",
                                      a.protectedAmounts.last(),
                                      QStringLiteral("%1: protected amount %2").arg(where).arg(i + 1));
                }
            }
            QString cityError;
            if (read.ok() && !CitySetup::parse(object, &a.city, &cityError))
                read.fail(QStringLiteral("%1: %2").arg(where, cityError));
            if (read.ok() && !parsed.client(a.client))
                read.fail(QStringLiteral("%1: no client %2").arg(where, a.client));
            for (const Account &other : qAsConst(parsed.accounts))
                if (read.ok() && other.name == a.name && other.client == a.client)
                    read.fail(QStringLiteral("%1: %2 is listed twice").arg(where, a.name));
            if (read.ok() && object.contains(QLatin1String("resources"))) {
                const QJsonArray texts = object.value(QLatin1String("resources")).toArray();
                if (texts.size() > 4 || texts.size() < 2)
                    read.fail(QStringLiteral("%1: \"resources\" must hold two to four amounts").arg(where));
                a.resources = QStringList{QString(), QString(), QString(), QString()};
                for (int i = 0; read.ok() && i < texts.size(); ++i) {
                    a.resources[i] = texts.at(i).toString();
                    static const char *const amounts[] = {"hud.amount1", "hud.amount2", "hud.amount3",
                                                          "hud.amount4"};
                    if (!texts.at(i).isString() || (i < 2 && a.resources.at(i).isEmpty()))
                        read.fail(
                            QStringLiteral("%1: resource %2 must be an amount text").arg(where).arg(i + 1));
                    else
                        read.drawable(layout, "city", amounts[i], a.resources.at(i),
                                      QStringLiteral("%1: resource %2").arg(where).arg(i + 1));
                }
                if (read.ok() && a.resources.at(2).isEmpty() && !a.resources.at(3).isEmpty())
                    read.fail(QStringLiteral("%1: a fourth resource needs a third").arg(where));
            }
            if (read.ok() && object.contains(QLatin1String("marches"))) {
                const QJsonArray marches = object.value(QLatin1String("marches")).toArray();
                if (marches.size() > a.marchSlots)
                    read.fail(QStringLiteral("%1: more marches than march slots").arg(where));
                for (const QJsonValue &m : marches) {
                    March march;
                    const QString at = QStringLiteral("%1: march %2").arg(where).arg(a.marches.size());
                    read.keysOf(m.toObject(), {"state", "time", "league", "seconds"}, at);
                    read.text(m.toObject(), "state", &march.state, at, true);
                    read.text(m.toObject(), "time", &march.time, at,
                              !m.toObject().contains(QLatin1String("seconds")));
                    read.flag(m.toObject(), "league", &march.league, at);
                    read.whole(m.toObject(), "seconds", 0, 99 * 3600, &march.seconds, at);
                    if (read.ok())
                        read.drawable(layout, "worldMap", "marchList.state", march.state, at);
                    if (read.ok() && !march.time.isEmpty())
                        read.drawable(layout, "worldMap", "marchList.time", march.time, at);
                    a.marches << march;
                }
            }
            parsed.accounts << a;
        }
    }

    if (!game.contains(QLatin1String("accounts"))) {
        // The default accounts stay only with a client they can play on.
        QVector<Account> playable;
        for (const Account &a : qAsConst(parsed.accounts))
            if (parsed.client(a.client))
                playable << a;
        if (playable.size() != parsed.accounts.size())
            parsed.loggedIn = -1;
        parsed.accounts = playable;
    }
    if (game.contains(QLatin1String("accounts")) && !game.contains(QLatin1String("loggedIn"))) {
        // The sina client starts as its first account unless the file says which.
        for (int i = parsed.accounts.size() - 1; i >= 0; --i) {
            const Client *c = parsed.client(parsed.accounts.at(i).client);
            if (c && c->login == QLatin1String("sina"))
                parsed.loggedIn = i;
        }
    }
    if (read.ok() && game.contains(QLatin1String("loggedIn"))) {
        QString name;
        read.text(game, "loggedIn", &name, QStringLiteral("game"), true);
        parsed.loggedIn = -1;
        for (int i = 0; i < parsed.accounts.size(); ++i) {
            const Client *c = parsed.client(parsed.accounts.at(i).client);
            if (parsed.accounts.at(i).name == name && c && c->login == QLatin1String("sina"))
                parsed.loggedIn = i;
        }
        if (read.ok() && parsed.loggedIn < 0)
            read.fail(QStringLiteral("game: \"loggedIn\" names no sina account: %1").arg(name));
    }
    if (read.ok() && game.contains(QLatin1String("city")))
        read.point(game.value(QLatin1String("city")), &parsed.city, QStringLiteral("game: city"));
    if (read.ok() && game.contains(QLatin1String("fields"))) {
        parsed.fields.clear();
        if (!game.value(QLatin1String("fields")).isArray())
            read.fail(QStringLiteral("game: \"fields\" must be a list"));
        for (const QJsonValue &item : game.value(QLatin1String("fields")).toArray()) {
            const QJsonObject object = item.toObject();
            const QString where = QStringLiteral("game: field %1").arg(parsed.fields.size());
            Field f;
            read.keysOf(object, {"kind", "at", "busy"}, where);
            read.text(object, "kind", &f.kind, where, true);
            if (read.ok() && layout.fieldTemplate(f.kind).isEmpty())
                read.fail(QStringLiteral("%1: no field kind \"%2\"").arg(where, f.kind));
            if (read.ok())
                read.point(object.value(QLatin1String("at")), &f.at, where);
            read.flag(object, "busy", &f.busy, where);
            parsed.fields << f;
        }
    }
    if (read.ok() && game.contains(QLatin1String("timings"))) {
        const QJsonObject timings = game.value(QLatin1String("timings")).toObject();
        read.keysOf(timings, {"loading", "cloud", "mapLoading", "march", "home"},
                    QStringLiteral("game: timings"));
        const struct
        {
            const char *key;
            qint64 *ms;
        } items[] = {{"loading", &parsed.loadingMs},
                     {"cloud", &parsed.cloudMs},
                     {"mapLoading", &parsed.mapLoadingMs},
                     {"march", &parsed.marchMs},
                     {"home", &parsed.homeMs}};
        for (const auto &item : items) {
            double seconds = *item.ms / 1000.0;
            read.number(timings, item.key, 0, kMaxSeconds, &seconds, QStringLiteral("game: timings"));
            *item.ms = qRound64(seconds * 1000);
        }
    }
    if (read.ok() && game.contains(QLatin1String("switches"))) {
        const QJsonObject switches = game.value(QLatin1String("switches")).toObject();
        const QString where = QStringLiteral("game: switches");
        read.keysOf(switches,
                    {"hungPanel", "popup", "unknownScreen", "marchRefused", "troopInfoHangs", "sidePanels",
                     "closePopupAt", "attackAt"},
                    where);
        read.flag(switches, "hungPanel", &parsed.hungPanel, where);
        read.flag(switches, "troopInfoHangs", &parsed.troopInfoHangs, where);
        read.flag(switches, "sidePanels", &parsed.sidePanels, where);
        cityScreen(read, switches, "closePopupAt", &parsed.closePopupAt, where);
        cityScreen(read, switches, "attackAt", &parsed.attackAt, where);
        read.flag(switches, "unknownScreen", &parsed.unknownScreen, where);
        read.flag(switches, "marchRefused", &parsed.marchRefused, where);
        const QJsonValue popup = switches.value(QLatin1String("popup"));
        if (popup.isDouble() && popup.toDouble() >= 1 && popup.toDouble() <= 9 &&
            popup.toDouble() == std::floor(popup.toDouble()))
            parsed.popup = QString::number(popup.toInt());
        else if (popup == QJsonValue(QStringLiteral("version")))
            parsed.popup = QStringLiteral("version");
        else if (!popup.isUndefined())
            read.fail(QStringLiteral("%1: \"popup\" must be 1 to 9 or \"version\"").arg(where));
    }
    if (!read.ok())
        return false;
    *setup = parsed;
    *layoutInOut = layout;
    return true;
}
