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

QString pointText(QPoint p)
{
    return QStringLiteral("%1,%2").arg(p.x()).arg(p.y());
}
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
    for (const GameSetup::Account &account : setup.accounts) {
        const GameSetup::Client *client = setup.client(account.client);
        if (m_lastEwanName.isEmpty() && client && client->login == kEwan)
            m_lastEwanName = account.name;
    }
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
            m_lastEwanName = m_setup.accounts.at(m_pendingAccount).name;
        }
        m_pendingAccount = -1;
    }
    if (m_setup.unknownScreen || m_pendingUnknown) {
        m_pendingUnknown = false;
        m_base = kUnknown;
    } else if (ewan && !m_ewanLoggedIn) {
        m_base = kEwanForm;
        openFormLocked(QString());
        m_fieldTexts.insert(kName, m_lastEwanName);
    } else if (accountLocked() < 0) {
        m_base = kSinaForm;
        openFormLocked(QString());
    } else {
        m_cityView = QPoint(0, 0);
        enterCityLocked();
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
    if (m_overlays.takeLast() == kSinaForm)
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
    advanceLocked(Clock::instance().msecsSinceEpoch());
    renderLocked();
    return m_frame;
}

QImage SimulatedGame::windowFrame(QSize clientSize, QPoint offset)
{
    QMutexLocker lock(&m_mutex);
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
            marches << GameValues::Item{{QStringLiteral("state"), march.state},
                                        {QStringLiteral("time"), march.time}};
        values.lists.insert(QStringLiteral("marches"), marches);
        const bool noRanks = account->marches.size() >= account->marchSlots;
        const bool noSoldiers = account->soldiers <= 0;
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
            {QStringLiteral("centre"), pointText(field.at - m_mapOrigin)},
            {QStringLiteral("corner"), pointText(fieldAreaLocked(field).topLeft())},
            {QStringLiteral("gathering"), field.busy && !camp ? QStringLiteral("1") : QString()},
            {QStringLiteral("camped"), field.busy && camp ? QStringLiteral("1") : QString()}};
    }
    values.lists.insert(QStringLiteral("fields"), fields);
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
            action = clickLocked(gesture->at);
            break;
        case GestureDecoder::Gesture::Kind::Drag:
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
    if (verb == QLatin1String("launch") && !m_setup.clients.isEmpty()) {
        const GameSetup::Client &client = m_setup.clients.first();
        action.launch = client.package + QLatin1Char('/') + client.activity;
    } else if (verb == QLatin1String("toggleMap")) {
        m_destination = m_base == kWorldMap ? kCity : kWorldMap;
        startTimedLocked(kCloud, now, m_setup.cloudMs);
    } else if (verb == QLatin1String("open")) {
        if (hit.target == kSinaForm)
            openFormLocked(kSinaForm);
        else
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
            m_overridesLeft = 0;
            startTimedLocked(kLoading, now, m_setup.loadingMs);
        }
        changedLocked();
    } else if (verb == QLatin1String("install")) {
        m_overlays.clear();
        m_base = kInstall;
        changedLocked();
    }
}

void SimulatedGame::sendMarchLocked()
{
    const int index = accountLocked();
    if (index >= 0) {
        GameSetup::Account &account = m_setup.accounts[index];
        const bool camp = m_selectedField >= 0 && m_selectedField < m_setup.fields.size() &&
                          m_setup.fields.at(m_selectedField).kind == kEmpty;
        if (account.marches.size() < account.marchSlots)
            account.marches << GameSetup::March{camp ? m_layout.newCampState() : m_layout.newMarchState(),
                                                m_layout.newMarchTime()};
    }
    if (m_selectedField >= 0 && m_selectedField < m_setup.fields.size())
        m_setup.fields[m_selectedField].busy = true;
    m_selectedField = -1;
    m_overlays.clear();
    changedLocked();
}

void SimulatedGame::dragLocked(QPoint at, QPoint carried)
{
    Q_UNUSED(at)
    if (!inFrontLocked() || !m_overlays.isEmpty())
        return;
    if (m_base == kCity) {
        // A drag moves the view the other way: the map follows the pointer.
        if (qAbs(carried.x()) >= kCityDrag && qAbs(carried.x()) >= qAbs(carried.y()))
            m_cityView.rx() = qBound(0, m_cityView.x() - (carried.x() > 0 ? 1 : -1), kCityColumns - 1);
        else if (qAbs(carried.y()) >= kCityDrag)
            m_cityView.ry() = qBound(0, m_cityView.y() - (carried.y() > 0 ? 1 : -1), kCityRows - 1);
        changedLocked();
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
    if ((top != kSinaForm && top != kEwanForm) || m_focus.isEmpty())
        return; // nothing has the focus: the text goes nowhere
    m_fieldTexts[m_focus] += QString(text).replace(QStringLiteral("%s"), QStringLiteral(" "));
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
    if (account >= 0)
        s.marches = m_setup.accounts.at(account).marches;
    s.fields = m_setup.fields;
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
    m_overlays << QStringLiteral("popup%1").arg(number);
    m_gestures.reset();
    changedLocked();
    return true;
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

int SimulatedGame::renders() const
{
    QMutexLocker lock(&m_mutex);
    return m_renders;
}
