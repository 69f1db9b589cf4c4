// The game's side of a work cycle's chores: side panels, troop information, the activity centre,
// the city status panel's accelerator and its items, pop-ups, the item bar's spells, the alliance
// and its field, march recalls, marches that come home, and transports to an ally.
#include "world/game/simulatedgame.h"

#include "platform/clock.h"

#include <QMutexLocker>

namespace {
const QString kWorldMap = QStringLiteral("worldMap");
const QString kStatusPanel = QStringLiteral("statusPanel");
const QString kMarchScreen = QStringLiteral("marchScreen");
// Where the ally's city must stand for a click at the target city (261, 300) to reach it.
const QRect kAllyCity(QPoint(236, 275), QPoint(285, 324));
// The alliance's field, from the own city.
const QPoint kLeagueFieldOffset(600, -400);

// How long the items of each row keep an accelerator up.
const qint64 kAcceleratorSeconds[GameChores::kAcceleratorRows] = {28800, 86400};
// A time bar is 282 pixels for 8 hours; its first and last column lie that far apart.
constexpr double kBarPixels = 282.0;
constexpr double kBarSeconds = 28800.0;
constexpr int kLongestBar = 283;

// A recalled march's state in the march list, and how long it takes to come home.
const QString kReturning = QString::fromUtf8("返回");
constexpr qint64 kRecallMs = 60000;

// What one transport carries off the chosen resource.
constexpr qint64 kTransportLoad = 5000;

// The columns of a time bar with that long to run, 0 when it has run out.
int barLength(qint64 endMs, qint64 now)
{
    if (endMs <= now)
        return 0;
    const double seconds = (endMs - now) / 1000.0;
    return qMin(kLongestBar, qRound(seconds * kBarPixels / kBarSeconds) + 1);
}

QString remainingText(qint64 endMs, qint64 now)
{
    const qint64 seconds = qMax<qint64>(0, (endMs - now + 999) / 1000);
    return QStringLiteral("%1:%2:%3")
        .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
        .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
        .arg(seconds % 60, 2, 10, QLatin1Char('0'));
}
} // namespace

qint64 GameAmounts::parse(const QString &text)
{
    QString number = text;
    double scale = 1;
    if (number.endsWith(QLatin1Char('M'))) {
        scale = 1000000;
        number.chop(1);
    } else if (number.endsWith(QLatin1Char('K'))) {
        scale = 1000;
        number.chop(1);
    }
    bool ok = false;
    const double value = number.toDouble(&ok);
    return ok && value >= 0 ? qint64(value * scale + 0.5) : 0;
}

QString GameAmounts::format(qint64 value)
{
    if (value < 1000)
        return QString::number(qMax<qint64>(0, value));
    const bool millions = value >= 1000000;
    const qint64 unit = millions ? 1000000 : 1000;
    const qint64 whole = value / unit;
    const qint64 tenth = value % unit * 10 / unit;
    const QString suffix = millions ? QStringLiteral("M") : QStringLiteral("K");
    return tenth ? QStringLiteral("%1.%2%3").arg(whole).arg(tenth).arg(suffix)
                 : QStringLiteral("%1%2").arg(whole).arg(suffix);
}

GameSetup::Account *SimulatedGame::accountDataLocked()
{
    const int index = accountLocked();
    return index >= 0 ? &m_setup.accounts[index] : nullptr;
}

const GameSetup::Account *SimulatedGame::accountDataLocked() const
{
    const int index = accountLocked();
    return index >= 0 ? &m_setup.accounts.at(index) : nullptr;
}

void SimulatedGame::startChoresLocked(qint64 now)
{
    for (GameSetup::Account &account : m_setup.accounts) {
        for (GameSetup::March &march : account.marches)
            if (march.seconds >= 0)
                march.endMs = now + march.seconds * 1000LL;
        GameChores &chores = account.chores;
        chores.acceleratorEndMs =
            chores.acceleratorSeconds > 0 ? now + chores.acceleratorSeconds * 1000LL : 0;
    }
}

void SimulatedGame::advanceMarchesLocked(qint64 now)
{
    bool timedShown = false;
    const int current = accountLocked();
    for (int a = 0; a < m_setup.accounts.size(); ++a) {
        QVector<GameSetup::March> &marches = m_setup.accounts[a].marches;
        for (int i = marches.size() - 1; i >= 0; --i) {
            const GameSetup::March &march = marches.at(i);
            if (march.endMs <= 0)
                continue;
            if (march.endMs > now) {
                timedShown = timedShown || a == current;
                continue;
            }
            if (march.field >= 0 && march.field < m_setup.fields.size())
                m_setup.fields[march.field].busy = false;
            marches.removeAt(i);
            changedLocked();
        }
    }
    // The march list's times count down while the world map shows them.
    if (timedShown && m_base == kWorldMap && inFrontLocked() && now / 1000 != m_marchSecond) {
        m_marchSecond = now / 1000;
        changedLocked();
    }
}

void SimulatedGame::choreValuesLocked(GameValues &values, qint64 now) const
{
    for (int i = 0; i < 2; ++i)
        if (m_sidePanels[i])
            values.flags << QStringLiteral("sidePanel%1").arg(i + 1);
    if (m_setup.troopInfoHangs)
        values.flags << QStringLiteral("troopInfoHangs");
    const GameSetup::Account *account = accountDataLocked();
    if (!account)
        return;
    const GameChores &chores = account->chores;
    values.texts.insert(QStringLiteral("gold"), QString::number(account->gold));

    const bool layoutA = chores.troopLayout == QLatin1String("A");
    const QString layout = layoutA ? QStringLiteral("A") : QStringLiteral("B");
    values.texts.insert(QStringLiteral("rank"),
                        chores.rank.isEmpty()
                            ? QStringLiteral("%1/%2").arg(account->marches.size()).arg(account->marchSlots)
                            : chores.rank);
    values.texts.insert(QStringLiteral("troopCount"),
                        chores.count.isEmpty() ? QString::number(account->soldiers) : chores.count);
    if (layoutA)
        values.flags << QStringLiteral("troopLayoutA");
    if (account->soldiers <= 0)
        values.flags << QStringLiteral("noSoldiers") + layout;
    if (!chores.wounded)
        values.flags << QStringLiteral("noWounded") + layout;
    if (chores.killing)
        values.flags << QStringLiteral("killing");

    values.texts.insert(QStringLiteral("acceleratorBar"),
                        QString::number(barLength(chores.acceleratorEndMs, now)));
    for (const int row : chores.pricedAcceleratorRows)
        values.flags << QStringLiteral("acceleratorPriced%1").arg(row);
    if (chores.harvestSpells > 0)
        values.flags << QStringLiteral("harvestSpell");
    if (chores.crazySpells > 0)
        values.flags << QStringLiteral("crazySpell");
    if (chores.leagueField)
        values.flags << QStringLiteral("leagueFieldActive");

    for (int i = 0; i < 4; ++i)
        values.texts.insert(QStringLiteral("transport%1").arg(i + 1), account->resources.value(i));
    if (m_selectedResource >= 0)
        values.flags << QStringLiteral("resourceSelected");
    if (m_base == kWorldMap && chores.transportTarget.x() >= 0 &&
        kAllyCity.contains(chores.transportTarget - m_mapOrigin))
        values.flags << QStringLiteral("allyAtCentre");

    // The march list: rows to click and times that count down.
    QVector<GameValues::Item> &items = values.lists[QStringLiteral("marches")];
    for (int i = 0; i < account->marches.size() && i < items.size(); ++i) {
        const GameSetup::March &march = account->marches.at(i);
        values.flags << QStringLiteral("march%1").arg(i);
        if (march.endMs > 0)
            items[i].insert(QStringLiteral("time"), remainingText(march.endMs, now));
    }
}

void SimulatedGame::choreHitLocked(const GameLayout::Hit &hit, qint64 now)
{
    const QString &verb = hit.action;
    GameSetup::Account *account = accountDataLocked();
    const int row = hit.target.toInt();
    changedLocked();
    if (verb == QLatin1String("closeSidePanel")) {
        m_sidePanels[qBound(0, row - 1, 1)] = false;
    } else if (!account) {
        return;
    } else if (verb == QLatin1String("useAccelerator")) {
        if (!account->chores.pricedAcceleratorRows.contains(row))
            account->chores.acceleratorEndMs = now + kAcceleratorSeconds[qBound(0, row, 1)] * 1000;
    } else if (verb == QLatin1String("selectSpell")) {
        m_selectedSpell = hit.target;
    } else if (verb == QLatin1String("useSpell")) {
        GameChores &chores = account->chores;
        if (m_selectedSpell == QLatin1String("harvest") && chores.harvestSpells > 0) {
            --chores.harvestSpells;
            closeTopLocked();
        } else if (m_selectedSpell == QLatin1String("crazy") && chores.crazySpells > 0) {
            --chores.crazySpells;
            m_overlays.removeLast();
            m_overlays << QStringLiteral("crazyDialog1");
        }
        m_selectedSpell.clear();
    } else if (verb == QLatin1String("league")) {
        if (account->chores.league)
            m_overlays << QStringLiteral("leagueWindow");
        else
            m_overlays << QStringLiteral("leagueJoin") << QStringLiteral("noLeague");
    } else if (verb == QLatin1String("gotoLeagueField")) {
        enterWorldMapLocked();
        m_mapOrigin += kLeagueFieldOffset;
        m_overlays = QStringList{QStringLiteral("leagueFieldPopup")};
    } else if (verb == QLatin1String("leagueCollect")) {
        m_overlays.removeLast();
        m_overlays << kMarchScreen;
        m_selectedField = kLeagueField;
    } else if (verb == QLatin1String("marchRow")) {
        m_selectedMarch = row;
        m_overlays << QStringLiteral("marchDetail");
    } else if (verb == QLatin1String("recall")) {
        // A recalled march turns home: it stays in the list until it is back.
        if (m_selectedMarch >= 0 && m_selectedMarch < account->marches.size()) {
            GameSetup::March &march = account->marches[m_selectedMarch];
            if (march.field >= 0 && march.field < m_setup.fields.size())
                m_setup.fields[march.field].busy = false;
            march.field = -1;
            march.state = kReturning;
            march.endMs = now + kRecallMs;
        }
        m_selectedMarch = -1;
        closeTopLocked();
    } else if (verb == QLatin1String("dispatch")) {
        GameChores &chores = account->chores;
        m_overlays.removeLast();
        if (account->marches.size() >= account->marchSlots) {
            m_overlays << QStringLiteral("dispatchFull");
        } else if (chores.dispatchLayout2 > 0) {
            --chores.dispatchLayout2;
            m_overlays << QStringLiteral("dispatch2");
        } else {
            m_overlays << QStringLiteral("dispatch1");
            m_selectedResource = -1;
        }
    } else if (verb == QLatin1String("selectResource")) {
        m_selectedResource = qBound(0, row, 3);
    } else if (verb == QLatin1String("transportSend")) {
        if (m_selectedResource >= 0 && m_selectedResource < account->resources.size()) {
            QString &amount = account->resources[m_selectedResource];
            if (!amount.isEmpty())
                amount = GameAmounts::format(qMax<qint64>(0, GameAmounts::parse(amount) - kTransportLoad));
        }
        ++account->chores.transports;
        m_selectedResource = -1;
        m_overlays.clear(); // the view stays on the target
    }
}

void SimulatedGame::setMarchHome(int march, qint64 inMs)
{
    QMutexLocker lock(&m_mutex);
    GameSetup::Account *account = accountDataLocked();
    if (!account || march < 0 || march >= account->marches.size())
        return;
    account->marches[march].endMs = Clock::instance().msecsSinceEpoch() + inMs;
    changedLocked();
}

void SimulatedGame::choreDragLocked(QPoint carried)
{
    // The city status panel scrolls up to its accelerator.
    if (!m_overlays.isEmpty() && m_overlays.last() == kStatusPanel && carried.y() <= -100) {
        m_overlays.last() = QStringLiteral("statusScrolled");
        changedLocked();
    }
}

void SimulatedGame::recordInputLocked(const QPoint *click, const QString *typed)
{
    if (click) {
        if (m_clicks.size() >= kKeptInput)
            m_clicks.removeFirst();
        m_clicks << *click;
    }
    if (typed) {
        if (m_typed.size() >= kKeptInput)
            m_typed.removeFirst();
        m_typed << *typed;
    }
}

void SimulatedGame::cityViewChangedLocked()
{
    if (m_cityView == m_setup.closePopupAt && !m_closePopupShown) {
        m_closePopupShown = true;
        m_overlays << QStringLiteral("closablePopup");
        changedLocked();
    }
}
