#include "world/game/simulatedgame.h"

#include "platform/clock.h"
#include "world/game/gameart.h"

#include <QMutexLocker>

namespace {
const QString kDesktop = QStringLiteral("desktop");
const QString kLoading = QStringLiteral("loading");
const QString kCity = QStringLiteral("city");
const QString kCloud = QStringLiteral("cloud");
const QString kMapLoading = QStringLiteral("mapLoading");
const QString kWorldMap = QStringLiteral("worldMap");
const QString kSinaForm = QStringLiteral("sinaForm");
const QString kEwanForm = QStringLiteral("ewanForm");
const QString kOverride = QStringLiteral("override");
const QString kUnknown = QStringLiteral("unknown");
const QString kInstall = QStringLiteral("install");
const QString kFieldPopup = QStringLiteral("fieldPopup");
const QString kSpacePopup = QStringLiteral("spacePopup");
const QString kEmpty = QStringLiteral("empty"); // the field kind of an empty space
const QString kMarchScreen = QStringLiteral("marchScreen");
const QString kMarchPanel = QStringLiteral("marchPanel");
const QString kSina = QStringLiteral("sina");
const QString kEwan = QStringLiteral("ewan");
const QString kName = QStringLiteral("name");
const QString kPassword = QStringLiteral("password");
const QString kFood = QStringLiteral("food");
const QString kFoodAlert = QStringLiteral("foodAlert");
const QString kCoordForm = QStringLiteral("coordForm");
const QString kGoldConfirm = QStringLiteral("goldConfirm");
const QString kX = QStringLiteral("x");
const QString kY = QStringLiteral("y");

// The shield items of the items panel's four rows, and what a shield bought with gold holds.
constexpr qint64 kShieldItemSeconds[] = {8 * 3600, 24 * 3600, 3 * 24 * 3600, 7 * 24 * 3600};
constexpr int kShieldGoldPrice = 500;
// The status panel's shield bar is this long for 8 hours.
constexpr qint64 kShieldBarPixels = 282;
constexpr qint64 kShieldBarSeconds = 8 * 3600;
// The resource panel's tabs share the screen's width between the kinds the top bar shows.
constexpr int kTabRowWidth = 515;

// The world map brings the own city to the middle of the screen.
const QPoint kScreenMiddle(255, 320);
// The city is three screens wide and two high; a drag that carries this far moves one screen.
constexpr int kCityColumns = 3;
constexpr int kCityRows = 2;
constexpr int kCityDrag = 150;
// Window sides beyond this get no frame.
constexpr int kLargestWindow = 4096;
// The sina client confirms a login on another device twice.
constexpr int kOverrideDialogs = 2;

// Android's key codes the game acts on.
struct KeyCode
{
    int code;
    const char *key;
};
const KeyCode kKeyCodes[] = {{4, "esc"}, {111, "esc"}, {62, "space"}, {66, "enter"}, {67, "back"}};
} // namespace

struct SimulatedGame::Action
{
    QString launch; // a component the launcher starts
};

SimulatedGame::SimulatedGame(const GameSetup &setup, const GameLayout &layout)
    : m_layout(layout), m_renderer(layout), m_setup(setup)
{
    if (setup.loggedIn >= 0 && setup.loggedIn < setup.accounts.size())
        m_loggedIn.insert(setup.accounts.at(setup.loggedIn).client, setup.loggedIn);
    const qint64 now = Clock::instance().msecsSinceEpoch();
    for (int i = 0; i < setup.accounts.size(); ++i)
        if (setup.accounts.at(i).shieldSeconds > 0)
            m_shieldEnds.insert(i, now + setup.accounts.at(i).shieldSeconds * 1000LL);
    for (const GameSetup::Account &account : setup.accounts) {
        const GameSetup::Client *client = setup.client(account.client);
        if (m_rememberedEwan < 0 && client && client->login == kEwan)
            m_rememberedEwan = int(&account - setup.accounts.constData());
    }
    startChoresLocked(now);
}

void SimulatedGame::setDevice(const std::weak_ptr<SimulatedDevice> &device)
{
    QMutexLocker lock(&m_mutex);
    m_device = device;
}

QString SimulatedGame::topLocked() const
{
    if (!inFrontLocked())
        return kDesktop;
    return m_overlays.isEmpty() ? m_base : m_overlays.last();
}

const GameSetup::Client *SimulatedGame::clientLocked() const
{
    return m_setup.client(m_package);
}

int SimulatedGame::accountLocked() const
{
    const GameSetup::Client *client = clientLocked();
    if (!m_running || !client || (client->login == kEwan && !m_ewanLoggedIn))
        return -1;
    return m_loggedIn.value(m_package, -1);
}

void SimulatedGame::startTimedLocked(const QString &screen, qint64 startMs, qint64 durationMs)
{
    m_base = screen;
    m_overlays.clear();
    m_timedEnd = startMs + durationMs;
    m_gestures.reset();
    changedLocked();
}

void SimulatedGame::advanceLocked(qint64 now)
{
    arriveLocked(now);
    advanceMarchesLocked(now);
    GameSetup::Account *playing = playingLocked();
    if (m_city.advance(playing ? &playing->city : nullptr, now))
        changedLocked();
    // Timed screens end in turn, each from the end of the one before, however late the game
    // is looked at.
    while (m_running) {
        const bool timed = m_base == kLoading || m_base == kCloud || m_base == kMapLoading;
        if (!timed || now < m_timedEnd)
            return;
        const qint64 at = m_timedEnd;
        if (m_base == kLoading)
            finishLoadingLocked(at);
        else if (m_base == kCloud)
            startTimedLocked(kMapLoading, at, m_setup.mapLoadingMs);
        else if (m_destination == kWorldMap)
            enterWorldMapLocked();
        else
            enterCityLocked();
    }
}

void SimulatedGame::arriveLocked(qint64 now)
{
    for (int i = m_arrivals.size() - 1; i >= 0; --i) {
        const Arrival arrival = m_arrivals.at(i);
        if (arrival.atMs > now)
            continue;
        if (arrival.field < m_setup.fields.size())
            m_setup.fields[arrival.field].busy = true;
        m_arrivals.removeAt(i);
        changedLocked();
    }
}

void SimulatedGame::finishLoadingLocked(qint64 atMs)
{
    const GameSetup::Client *client = clientLocked();
    const bool ewan = client && client->login == kEwan;
    m_overlays.clear();
    changedLocked();
    if (m_pendingAccount >= 0 && !ewan && m_overridesLeft > 0) {
        m_base = kOverride;
        return;
    }
    if (m_pendingAccount >= 0) {
        m_loggedIn.insert(m_package, m_pendingAccount);
        if (ewan) {
            m_ewanLoggedIn = true;
            m_rememberedEwan = m_pendingAccount;
        }
        m_pendingAccount = -1;
    }
    if (m_setup.unknownScreen || m_pendingUnknown) {
        m_pendingUnknown = false;
        m_base = kUnknown;
    } else if (ewan && !m_ewanLoggedIn) {
        m_base = kEwanForm;
        openFormLocked(QString());
        if (m_rememberedEwan >= 0) {
            m_fieldTexts.insert(kName, m_setup.accounts.at(m_rememberedEwan).name);
            m_fieldTexts.insert(kPassword, m_setup.accounts.at(m_rememberedEwan).password);
        }
    } else if (accountLocked() < 0) {
        m_base = kSinaForm;
        openFormLocked(QString());
    } else {
        m_cityView = QPoint(0, 0);
        enterCityLocked();
        m_sidePanels[0] = m_sidePanels[1] = m_setup.sidePanels;
        if (m_setup.popup == QLatin1String("version"))
            m_overlays << QStringLiteral("versionPrompt");
        else if (!m_setup.popup.isEmpty())
            m_overlays << QStringLiteral("popup") + m_setup.popup;
    }
    Q_UNUSED(atMs)
}

QRect SimulatedGame::fieldAreaLocked(const GameSetup::Field &field) const
{
    // The field's picture, centred on its place on the map.
    const QSize size = GameArt::templateImage(m_layout.fieldTemplate(field.kind)).size();
    return QRect(field.at - m_mapOrigin - QPoint(size.width() / 2, size.height() / 2), size);
}

void SimulatedGame::enterCityLocked()
{
    m_base = kCity;
    m_overlays.clear();
    if (m_pendingPopup > 0)
        m_overlays << QStringLiteral("popup%1").arg(m_pendingPopup);
    m_pendingPopup = 0;
    changedLocked();
}

void SimulatedGame::enterWorldMapLocked()
{
    m_base = kWorldMap;
    m_overlays.clear();
    m_mapOrigin = m_setup.city - kScreenMiddle;
    changedLocked();
}

void SimulatedGame::openFormLocked(const QString &screen)
{
    if (!screen.isEmpty())
        m_overlays << screen;
    m_focus.clear();
    m_fieldTexts.clear();
    m_wrongPassword = false;
    m_verifyCode = false;
    changedLocked();
}

void SimulatedGame::closeTopLocked()
{
    if (m_overlays.isEmpty())
        return;
    const QString closed = m_overlays.takeLast();
    if (closed == kSinaForm || closed == kCoordForm)
        openFormLocked(QString());
    m_selectedField = m_overlays.contains(kFieldPopup) || m_overlays.contains(kSpacePopup) ||
                              m_overlays.contains(kMarchScreen) || m_overlays.contains(kMarchPanel)
                          ? m_selectedField
                          : -1;
    changedLocked();
}

QImage SimulatedGame::frame()
{
    QMutexLocker lock(&m_mutex);
    ++m_frameRequests;
    advanceLocked(Clock::instance().msecsSinceEpoch());
    renderLocked();
    return m_frame;
}

QImage SimulatedGame::windowFrame(QSize clientSize, QPoint offset)
{
    QMutexLocker lock(&m_mutex);
    ++m_frameRequests;
    advanceLocked(Clock::instance().msecsSinceEpoch());
    renderLocked();
    if (clientSize == m_frame.size() && offset.isNull())
        return m_frame;
    if (!clientSize.isValid() || clientSize.width() > kLargestWindow || clientSize.height() > kLargestWindow)
        return QImage(); // no picture is made from a size no window can have
    if (m_windowVersion != m_renderedVersion || m_windowSize != clientSize || m_windowOffset != offset ||
        m_windowFrame.isNull()) {
        m_windowFrame = QImage(clientSize, QImage::Format_RGB32);
        m_windowFrame.fill(0xff000000u);
        const QRect area = QRect(offset, m_frame.size()) & m_windowFrame.rect();
        for (int y = area.top(); y <= area.bottom(); ++y)
            std::copy_n(reinterpret_cast<const QRgb *>(m_frame.constScanLine(y - offset.y())) + area.left() -
                            offset.x(),
                        area.width(), reinterpret_cast<QRgb *>(m_windowFrame.scanLine(y)) + area.left());
        m_windowVersion = m_renderedVersion;
        m_windowSize = clientSize;
        m_windowOffset = offset;
    }
    return m_windowFrame;
}

void SimulatedGame::renderLocked()
{
    if (m_renderedVersion == m_version && !m_frame.isNull())
        return;
    if (!m_frame.isDetached()) {
        m_frame = QImage(); // a frame a caller still holds stays as it was
        m_painted.valid = false;
    }
    const bool front = inFrontLocked();
    const QString base = front ? m_base : kDesktop;
    const QString overlay = front && !m_overlays.isEmpty() ? m_overlays.last() : QString();
    m_renderer.renderInto(m_frame, base, overlay, valuesLocked(), &m_painted);
    m_renderedVersion = m_version;
    ++m_renders;
}

GameValues SimulatedGame::valuesLocked() const
{
    GameValues values;
    const int index = accountLocked();
    const GameSetup::Account *account = index >= 0 ? &m_setup.accounts.at(index) : nullptr;
    if (account) {
        for (int i = 0; i < 4; ++i)
            values.texts.insert(QStringLiteral("amount%1").arg(i + 1), account->resources.value(i));
        values.texts.insert(kName, account->name);
        if (!account->resources.value(2).isEmpty())
            values.flags << QStringLiteral("resource3");
        if (!account->resources.value(3).isEmpty())
            values.flags << QStringLiteral("resource4");
        QVector<GameValues::Item> marches;
        for (const GameSetup::March &march : account->marches)
            marches << GameValues::Item{
                {QStringLiteral("state"), march.state},
                {QStringLiteral("time"), march.time},
                {QStringLiteral("league"), march.league ? QStringLiteral("1") : QString()}};
        values.lists.insert(QStringLiteral("marches"), marches);
        const bool noRanks = account->marches.size() >= account->marchSlots;
        const bool noSoldiers = account->soldiers <= 0;
        const qint64 now = Clock::instance().msecsSinceEpoch();
        const qint64 shieldLeft = qMax<qint64>(0, shieldEndLocked(index) - now);
        // From its first column to its last the bar spans 282 pixels for 8 hours.
        const qint64 span = shieldLeft / 1000 * kShieldBarPixels / kShieldBarSeconds;
        values.texts.insert(QStringLiteral("shieldBar"),
                            QString::number(shieldLeft > 0 ? qMin(kShieldBarPixels, span + 1) : 0));
        const bool attackShown =
            m_setup.attackAt.x() < 0 || (m_base == kCity && m_cityView == m_setup.attackAt);
        if (account->attacked && shieldLeft == 0 && attackShown)
            values.flags << QStringLiteral("attacked");
        for (int row = 0; row < account->shieldItems.size(); ++row)
            if (account->shieldItems.at(row) <= 0)
                values.flags << QStringLiteral("price%1").arg(row);
        values.texts.insert(QStringLiteral("protected"), account->protectedAmounts.value(m_resourceTab));
        if (noRanks)
            values.flags << QStringLiteral("noRanks");
        if (noSoldiers)
            values.flags << QStringLiteral("noSoldiers");
        if (!noRanks && !noSoldiers)
            values.flags << QStringLiteral("hasSoldiers");
    }
    if (m_base == kCity && m_cityView == QPoint(0, 0))
        values.flags << QStringLiteral("atTopLeft");
    if (m_base == kCity && m_cityView.y() == 1)
        values.flags << QStringLiteral("row1");
    if (m_setup.hungPanel || m_panelsHung)
        values.flags << QStringLiteral("hungPanel");
    if (m_setup.marchRefused)
        values.flags << QStringLiteral("marchRefused");
    if (m_wrongPassword)
        values.flags << QStringLiteral("wrongPassword");
    if (m_verifyCode)
        values.flags << QStringLiteral("verifyCode");
    QVector<GameValues::Item> fields;
    for (const GameSetup::Field &field : m_setup.fields) {
        const bool camp = field.kind == kEmpty;
        fields << GameValues::Item{
            {QStringLiteral("template"), m_layout.fieldTemplate(field.kind)},
            {QStringLiteral("centre"), GameValues::pointText(field.at - m_mapOrigin)},
            {QStringLiteral("corner"), GameValues::pointText(fieldAreaLocked(field).topLeft())},
            {QStringLiteral("gathering"), field.busy && !camp ? QStringLiteral("1") : QString()},
            {QStringLiteral("camped"), field.busy && camp ? QStringLiteral("1") : QString()}};
    }
    values.lists.insert(QStringLiteral("fields"), fields);
    choreValuesLocked(values, Clock::instance().msecsSinceEpoch());
    m_city.addValues(values, account ? &account->city : nullptr, inFrontLocked() ? m_base : kDesktop,
                     m_overlays, m_cityView, Clock::instance().msecsSinceEpoch());
    return values;
}

void SimulatedGame::input(const WindowInputEvent &event)
{
    Action action;
    {
        QMutexLocker lock(&m_mutex);
        advanceLocked(Clock::instance().msecsSinceEpoch());
        const std::optional<GestureDecoder::Gesture> gesture = m_gestures.feed(event);
        if (!gesture)
            return;
        switch (gesture->kind) {
        case GestureDecoder::Gesture::Kind::Click:
            recordInputLocked(&gesture->at, nullptr);
            action = clickLocked(gesture->at);
            break;
        case GestureDecoder::Gesture::Kind::Drag:
            if (!cityDragLocked(*gesture))
                dragLocked(gesture->at, gesture->carried);
            break;
        case GestureDecoder::Gesture::Kind::Key:
            keyLocked(gesture->key);
            break;
        }
    }
    runAction(action);
}

void SimulatedGame::runAction(const Action &action)
{
    if (action.launch.isEmpty())
        return;
    std::shared_ptr<SimulatedDevice> device;
    {
        QMutexLocker lock(&m_mutex);
        device = m_device.lock();
    }
    if (device)
        device->startApp(action.launch);
}

SimulatedGame::Action SimulatedGame::clickLocked(QPoint at)
{
    Action action;
    const GameLayout::Screen *screen = m_layout.screen(topLocked());
    if (!screen)
        return action;
    const GameValues values = valuesLocked();
    for (const GameLayout::Hit &hit : screen->hits) {
        if (hit.rect.contains(at) && GameRenderer::holds(hit.when, values, nullptr)) {
            hitLocked(hit, at, action);
            break;
        }
    }
    return action;
}

void SimulatedGame::hitLocked(const GameLayout::Hit &hit, QPoint at, Action &action)
{
    const QString &verb = hit.action;
    const qint64 now = Clock::instance().msecsSinceEpoch();
    if (CityGame::handles(verb)) {
        cityHitLocked(hit, at);
        return;
    }
    if (verb == QLatin1String("launch") && !m_setup.clients.isEmpty()) {
        const GameSetup::Client &client = m_setup.clients.first();
        action.launch = client.package + QLatin1Char('/') + client.activity;
    } else if (verb == QLatin1String("toggleMap")) {
        m_destination = m_base == kWorldMap ? kCity : kWorldMap;
        startTimedLocked(kCloud, now, m_setup.cloudMs);
    } else if (verb == QLatin1String("open")) {
        if (hit.target == kSinaForm || hit.target == kCoordForm)
            openFormLocked(hit.target);
        else
            m_overlays << hit.target;
        changedLocked();
    } else if (verb == QLatin1String("switch")) {
        // The panel takes the place of the one it was opened from: one back closes both.
        if (!m_overlays.isEmpty())
            m_overlays.removeLast();
        m_overlays << hit.target;
        changedLocked();
    } else if (verb == QLatin1String("close")) {
        closeTopLocked();
    } else if (verb == QLatin1String("focus")) {
        m_focus = hit.target;
    } else if (verb == QLatin1String("submit")) {
        submitSinaLocked();
    } else if (verb == QLatin1String("field")) {
        // A click on a field or an empty space of the world map opens its pop-up.
        for (int i = 0; i < m_setup.fields.size(); ++i) {
            if (fieldAreaLocked(m_setup.fields.at(i)).contains(at)) {
                m_selectedField = i;
                m_overlays << (m_setup.fields.at(i).kind == kEmpty ? kSpacePopup : kFieldPopup);
                // An account's first food field warns that food is short-lived; once.
                const int account = accountLocked();
                if (m_setup.fields.at(i).kind == kFood && account >= 0 &&
                    !m_foodAlertSeen.contains(account)) {
                    m_foodAlertSeen.insert(account);
                    m_overlays << kFoodAlert;
                }
                changedLocked();
                break;
            }
        }
    } else if (verb == QLatin1String("occupy")) {
        m_overlays.removeLast();
        m_overlays << kMarchScreen;
        changedLocked();
    } else if (verb == QLatin1String("march")) {
        const GameValues values = valuesLocked();
        if (values.flags.contains(QStringLiteral("hasSoldiers")) && !m_setup.marchRefused) {
            m_overlays.removeLast();
            m_overlays << kMarchPanel;
            changedLocked();
        }
    } else if (verb == QLatin1String("sendMarch")) {
        sendMarchLocked();
    } else if (verb == QLatin1String("confirm")) {
        if (--m_overridesLeft <= 0) {
            // The last confirmation takes the account over: the client plays as it from now on,
            // while the city loads and after any restart.
            m_overridesLeft = 0;
            if (m_pendingAccount >= 0)
                m_loggedIn.insert(m_package, m_pendingAccount);
            m_pendingAccount = -1;
            startTimedLocked(kLoading, now, m_setup.loadingMs);
        }
        changedLocked();
    } else if (verb == QLatin1String("item")) {
        useShieldItemLocked(hit.target.toInt(), now);
    } else if (verb == QLatin1String("buyShield")) {
        buyShieldLocked(now);
    } else if (verb == QLatin1String("resourceTab")) {
        chooseResourceTabLocked(at);
    } else if (verb == QLatin1String("jump")) {
        jumpLocked();
    } else if (verb == QLatin1String("install")) {
        m_overlays.clear();
        m_base = kInstall;
        changedLocked();
    } else {
        choreHitLocked(hit, now);
    }
}

void SimulatedGame::useShieldItemLocked(int row, qint64 now)
{
    const int index = accountLocked();
    if (index < 0 || row < 0 || row >= 4)
        return;
    GameSetup::Account &account = m_setup.accounts[index];
    if (account.shieldItems.value(row) > 0) {
        --account.shieldItems[row];
        m_shieldEnds.insert(index, now + kShieldItemSeconds[row] * 1000);
    } else if (row == 0) {
        m_overlays << kGoldConfirm; // the first row's shield may be bought with gold
    }
    changedLocked();
}

void SimulatedGame::buyShieldLocked(qint64 now)
{
    const int index = accountLocked();
    if (index >= 0 && m_setup.accounts.at(index).gold >= kShieldGoldPrice) {
        m_setup.accounts[index].gold -= kShieldGoldPrice;
        m_shieldEnds.insert(index, now + kShieldItemSeconds[0] * 1000);
    }
    closeTopLocked();
}

void SimulatedGame::chooseResourceTabLocked(QPoint at)
{
    const int index = accountLocked();
    if (index < 0)
        return;
    const QStringList &resources = m_setup.accounts.at(index).resources;
    const int kinds = 2 + (resources.value(2).isEmpty() ? 0 : 1) + (resources.value(3).isEmpty() ? 0 : 1);
    m_resourceTab = qBound(0, at.x() / (kTabRowWidth / kinds), kinds - 1);
    changedLocked();
}

void SimulatedGame::jumpLocked()
{
    // The map brings the typed world place to the middle of the screen.
    bool xRead = false;
    bool yRead = false;
    const int x = m_fieldTexts.value(kX).toInt(&xRead);
    const int y = m_fieldTexts.value(kY).toInt(&yRead);
    closeTopLocked();
    if (xRead && yRead && m_base == kWorldMap)
        m_mapOrigin = QPoint(x, y) - kScreenMiddle;
    changedLocked();
}

void SimulatedGame::sendMarchLocked()
{
    const int index = accountLocked();
    if (index >= 0) {
        GameSetup::Account &account = m_setup.accounts[index];
        const bool camp = m_selectedField >= 0 && m_selectedField < m_setup.fields.size() &&
                          m_setup.fields.at(m_selectedField).kind == kEmpty;
        if (account.marches.size() < account.marchSlots) {
            GameSetup::March march{camp ? m_layout.newCampState() : m_layout.newMarchState(),
                                   m_layout.newMarchTime()};
            march.league = m_selectedField == kLeagueField;
            march.field = m_selectedField >= 0 ? m_selectedField : -1;
            if (m_setup.homeMs > 0)
                march.endMs = Clock::instance().msecsSinceEpoch() + m_setup.homeMs;
            account.marches << march;
        }
    }
    // The field shows its marker once the march gets there.
    if (m_selectedField >= 0 && m_selectedField < m_setup.fields.size())
        m_arrivals << Arrival{m_selectedField, Clock::instance().msecsSinceEpoch() + m_setup.marchMs};
    m_selectedField = -1;
    m_overlays.clear();
    // The map goes back to the own city as the march sets off.
    if (m_base == kWorldMap)
        m_mapOrigin = m_setup.city - kScreenMiddle;
    changedLocked();
}

void SimulatedGame::dragLocked(QPoint at, QPoint carried)
{
    Q_UNUSED(at)
    if (!inFrontLocked())
        return;
    if (!m_overlays.isEmpty()) {
        choreDragLocked(carried);
        return;
    }
    if (m_base == kCity) {
        // A drag moves the view the other way: the map follows the pointer.
        if (qAbs(carried.x()) >= kCityDrag && qAbs(carried.x()) >= qAbs(carried.y()))
            m_cityView.rx() = qBound(0, m_cityView.x() - (carried.x() > 0 ? 1 : -1), kCityColumns - 1);
        else if (qAbs(carried.y()) >= kCityDrag)
            m_cityView.ry() = qBound(0, m_cityView.y() - (carried.y() > 0 ? 1 : -1), kCityRows - 1);
        changedLocked();
        cityViewChangedLocked();
    } else if (m_base == kWorldMap) {
        m_mapOrigin -= carried;
        changedLocked();
    }
}

void SimulatedGame::keyLocked(const QString &key)
{
    if (!inFrontLocked())
        return;
    const QString top = topLocked();
    const bool form = top == kSinaForm || top == kEwanForm;
    if (key == QLatin1String("esc") || key == QLatin1String("space")) {
        closeTopLocked();
    } else if (key == QLatin1String("back")) {
        if (form && !m_focus.isEmpty() && !m_fieldTexts.value(m_focus).isEmpty()) {
            m_fieldTexts[m_focus].chop(1);
            forgetEwanPasswordLocked();
            changedLocked();
        }
    } else if (key == QLatin1String("enter")) {
        if (top == kSinaForm)
            submitSinaLocked();
        else if (top == kEwanForm)
            submitEwanLocked();
    }
}

void SimulatedGame::submitSinaLocked()
{
    m_wrongPassword = false;
    m_verifyCode = false;
    changedLocked();
    int found = -1;
    for (int i = 0; i < m_setup.accounts.size(); ++i) {
        const GameSetup::Account &account = m_setup.accounts.at(i);
        if (account.client == m_package && account.name == m_fieldTexts.value(kName))
            found = i;
    }
    if (found < 0 || m_setup.accounts.at(found).password != m_fieldTexts.value(kPassword)) {
        m_wrongPassword = true;
        return;
    }
    if (m_setup.accounts.at(found).verifyCode) {
        m_verifyCode = true;
        return;
    }
    m_pendingAccount = found;
    m_overridesLeft = kOverrideDialogs;
    openFormLocked(QString());
    startTimedLocked(kLoading, Clock::instance().msecsSinceEpoch(), m_setup.loadingMs);
}

void SimulatedGame::forgetEwanPasswordLocked()
{
    // The remembered password belongs to the remembered name: a changed name asks for its own.
    if (topLocked() == kEwanForm && m_focus == kName)
        m_fieldTexts.remove(kPassword);
}

void SimulatedGame::submitEwanLocked()
{
    for (int i = 0; i < m_setup.accounts.size(); ++i) {
        const GameSetup::Account &account = m_setup.accounts.at(i);
        if (account.client == m_package && account.name == m_fieldTexts.value(kName) &&
            account.password == m_fieldTexts.value(kPassword) && !account.verifyCode) {
            m_pendingAccount = i;
            openFormLocked(QString());
            startTimedLocked(kLoading, Clock::instance().msecsSinceEpoch(), m_setup.loadingMs);
            return;
        }
    }
}

void SimulatedGame::appStarted(const QString &component, bool stoppedFirst)
{
    QMutexLocker lock(&m_mutex);
    const qint64 now = Clock::instance().msecsSinceEpoch();
    advanceLocked(now);
    const QString package = component.section(QLatin1Char('/'), 0, 0);
    if (!m_setup.client(package)) {
        // Another app is in front of the game.
        m_inFront = false;
        changedLocked();
        return;
    }
    if (m_running && m_package == package && !stoppedFirst) {
        m_inFront = true; // resumed as it was
        changedLocked();
        return;
    }
    m_running = true;
    m_inFront = true;
    m_package = package;
    m_ewanLoggedIn = false;
    m_panelsHung = false;
    m_pendingAccount = -1;
    m_overridesLeft = 0;
    m_selectedField = -1;
    m_cityView = QPoint(0, 0);
    openFormLocked(QString());
    startTimedLocked(kLoading, now, m_setup.loadingMs);
}

void SimulatedGame::appStopped(const QString &package)
{
    QMutexLocker lock(&m_mutex);
    if (!m_running || package != m_package)
        return;
    m_running = false;
    m_inFront = false;
    m_overlays.clear();
    m_gestures.reset();
    changedLocked();
}

void SimulatedGame::homePressed()
{
    QMutexLocker lock(&m_mutex);
    advanceLocked(Clock::instance().msecsSinceEpoch());
    m_inFront = false;
    m_gestures.reset();
    changedLocked();
}

void SimulatedGame::deviceReset()
{
    QMutexLocker lock(&m_mutex);
    m_running = false;
    m_inFront = false;
    m_overlays.clear();
    m_gestures.reset();
    changedLocked();
}

void SimulatedGame::textTyped(const QString &text)
{
    QMutexLocker lock(&m_mutex);
    advanceLocked(Clock::instance().msecsSinceEpoch());
    const QString top = topLocked();
    if ((top != kSinaForm && top != kEwanForm && top != kCoordForm) || m_focus.isEmpty())
        return; // nothing has the focus: the text goes nowhere
    if (top == kCoordForm)
        recordInputLocked(nullptr, &text); // coordinates only: the login forms take secrets
    m_fieldTexts[m_focus] += QString(text).replace(QStringLiteral("%s"), QStringLiteral(" "));
    forgetEwanPasswordLocked();
    changedLocked();
}

void SimulatedGame::keyEvent(int code)
{
    for (const KeyCode &entry : kKeyCodes) {
        if (entry.code == code) {
            QMutexLocker lock(&m_mutex);
            advanceLocked(Clock::instance().msecsSinceEpoch());
            keyLocked(QLatin1String(entry.key));
            return;
        }
    }
}

SimulatedGame::Snapshot SimulatedGame::snapshot()
{
    QMutexLocker lock(&m_mutex);
    advanceLocked(Clock::instance().msecsSinceEpoch());
    Snapshot s;
    s.running = m_running;
    s.inFront = inFrontLocked();
    s.package = m_running ? m_package : QString();
    s.base = s.inFront ? m_base : kDesktop;
    s.overlays = s.inFront ? m_overlays : QStringList();
    s.screen = topLocked();
    s.cityView = m_cityView;
    s.mapOrigin = m_mapOrigin;
    const int account = accountLocked();
    s.account = account >= 0 ? m_setup.accounts.at(account).name : QString();
    s.focus = m_focus;
    s.fieldTexts = m_fieldTexts;
    if (account >= 0) {
        s.marches = m_setup.accounts.at(account).marches;
        s.gold = m_setup.accounts.at(account).gold;
        s.shieldItems = m_setup.accounts.at(account).shieldItems;
        s.shieldEndMs = shieldEndLocked(account);
        s.resources = m_setup.accounts.at(account).resources;
        s.chores = m_setup.accounts.at(account).chores;
        s.city = m_setup.accounts.at(account).city;
    }
    s.fields = m_setup.fields;
    s.sidePanels[0] = m_sidePanels[0];
    s.sidePanels[1] = m_sidePanels[1];
    s.clicks = m_clicks;
    s.typed = m_typed;
    return s;
}

void SimulatedGame::show(const QString &base, const QStringList &overlays)
{
    QMutexLocker lock(&m_mutex);
    const qint64 now = Clock::instance().msecsSinceEpoch();
    m_cityView = QPoint(0, 0);
    if (base == kLoading || base == kCloud || base == kMapLoading) {
        m_destination = kWorldMap;
        startTimedLocked(base, now,
                         base == kLoading ? m_setup.loadingMs
                         : base == kCloud ? m_setup.cloudMs
                                          : m_setup.mapLoadingMs);
    } else if (base == kWorldMap) {
        enterWorldMapLocked();
    } else {
        m_base = base;
        if (base == kEwanForm || base == kSinaForm)
            openFormLocked(QString());
    }
    m_overlays = overlays;
    if (overlays.contains(kSinaForm))
        openFormLocked(QString());
    changedLocked();
}

void SimulatedGame::hangPanels()
{
    QMutexLocker lock(&m_mutex);
    m_panelsHung = true;
    changedLocked();
}

bool SimulatedGame::showPopup(int number)
{
    QMutexLocker lock(&m_mutex);
    advanceLocked(Clock::instance().msecsSinceEpoch());
    if (!inFrontLocked() || m_base != kCity) {
        m_pendingPopup = number;
        return false;
    }
    addPopupLocked(number);
    return true;
}

bool SimulatedGame::coverWithPopup(int number)
{
    QMutexLocker lock(&m_mutex);
    advanceLocked(Clock::instance().msecsSinceEpoch());
    if (!inFrontLocked())
        return false;
    addPopupLocked(number);
    return true;
}

void SimulatedGame::addPopupLocked(int number)
{
    m_overlays << QStringLiteral("popup%1").arg(number);
    m_gestures.reset();
    changedLocked();
}

bool SimulatedGame::showUnknownScreen()
{
    QMutexLocker lock(&m_mutex);
    advanceLocked(Clock::instance().msecsSinceEpoch());
    if (!m_running || m_base == kLoading || m_base == kOverride) {
        m_pendingUnknown = true;
        return false;
    }
    m_base = kUnknown;
    m_overlays.clear();
    m_gestures.reset();
    changedLocked();
    return true;
}

void SimulatedGame::bootWithDataDisk(int account)
{
    QMutexLocker lock(&m_mutex);
    const int disk = account >= 0 && account < m_setup.accounts.size() ? account : -1;
    if (disk == m_disk)
        return;
    // Each data disk keeps its clients' logins: the emulator's own as the game started, an
    // account's copy logged in as that account.
    m_diskLogins.insert(m_disk, m_loggedIn);
    m_disk = disk;
    if (m_diskLogins.contains(disk)) {
        m_loggedIn = m_diskLogins.value(disk);
    } else {
        m_loggedIn.clear();
        m_loggedIn.insert(m_setup.accounts.at(disk).client, disk);
    }
    changedLocked();
}

int SimulatedGame::renders() const
{
    QMutexLocker lock(&m_mutex);
    return m_renders;
}

int SimulatedGame::frameRequests() const
{
    QMutexLocker lock(&m_mutex);
    return m_frameRequests;
}
