#include "runtime/gameparams.h"

#include "core/configuration.h"
#include "core/programversion.h"
#include "core/qtool.h"
#include "core/remotedata.h"
#include "core/remotedatasource.h"
#include "core/systemtools.h"
#include "device/engine.h"
#include "runtime/conflictingsoftware.h"
#include "runtime/remotescenetexts.h"
#include "runtime/resourceextraction.h"

#include <QDebug>
#include <QFileInfo>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

namespace {
const RemoteSceneTexts::Kind kSceneKinds[] = {RemoteSceneTexts::Scenes, RemoteSceneTexts::MainChildScenes,
                                              RemoteSceneTexts::WorldMapChildScenes};

QString dataText(const QJsonObject &object, const char *key)
{
    return remoteText(object, QStringLiteral("data/") + QLatin1String(key));
}

qint64 updateSizeOf(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[0-9]{1,18}$"));
    const qint64 size = decimal.match(text).hasMatch() ? text.toLongLong() : -1;
    return size > 0 ? size : -1;
}

QString sha256Of(const QString &text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]{64}$"));
    return hex.match(text).hasMatch() ? text.toLower() : QString();
}
} // namespace

GameParams *GameParams::instance()
{
    static GameParams *const params = new GameParams;
    return params;
}

GameParams::GameParams() : QObject(nullptr), m_thread(new QThread)
{
    moveToThread(m_thread);
    connect(m_thread, &QThread::started, this, &GameParams::run);
}

GameParams::~GameParams()
{
    stop();
    delete m_thread;
}

void GameParams::stop()
{
    m_stopping = true;
    m_thread->requestInterruption();
    m_thread->quit();
    m_thread->wait();
}

void GameParams::start()
{
    m_thread->start(QThread::InheritPriority);
}

void GameParams::setRemoteUpdate(const QJsonObject &object, const QString &names)
{
    QMutexLocker lock(&m_mutex);
    m_updateObject = object;
    m_updateNames = names;
}

int GameParams::code() const
{
    return held(m_code);
}

int GameParams::status() const
{
    return held(m_status);
}

QString GameParams::conflictingSoftware() const
{
    return held(m_conflictingSoftware);
}

QString GameParams::downUrl() const
{
    return held(m_downUrl);
}

QString GameParams::updateDownUrl() const
{
    return held(m_updateDownUrl);
}

QString GameParams::updateLog() const
{
    return held(m_updateLog);
}

qint64 GameParams::updateSize() const
{
    return held(m_updateSize);
}

QString GameParams::updateSha256() const
{
    return held(m_updateSha256);
}

QString GameParams::version() const
{
    return held(m_version);
}

QString GameParams::softName() const
{
    return held(m_softName);
}

QString GameParams::quickSetAlerts() const
{
    return held(m_quickSetAlerts);
}

QString GameParams::softTutorial() const
{
    return held(m_softTutorial);
}

QString GameParams::softHelp() const
{
    return held(m_softHelp);
}

QString GameParams::remoteWidgetProps() const
{
    return held(m_remoteWidgetProps);
}

QString GameParams::gantrySet2() const
{
    return held(m_gantrySet2);
}

int GameParams::deleteCaseFlag() const
{
    return held(m_deleteCaseFlag);
}

QList<GameNotice> GameParams::notices() const
{
    return held(m_notices);
}

QString GameParams::widgetAlert(const QString &objectName) const
{
    QMutexLocker lock(&m_mutex);
    return m_widgetAlerts.value(objectName);
}

bool GameParams::hasNewVersion() const
{
    return compareVersions(version(), programVersion()) > 0;
}

bool GameParams::checkConflictingSoftware()
{
    const QString name =
        ConflictingSoftware::firstRunning(ConflictingSoftware::readList(), [](const QString &processName) {
            return !findProcesses(processName).isEmpty();
        });
    QMutexLocker lock(&m_mutex);
    m_conflictingSoftware = name;
    return !name.isEmpty();
}

void GameParams::run()
{
    if (checkConflictingSoftware()) {
        emit inited(-1);
        return;
    }

    RemoteDataSource source;
    source.setStopRequested([this] { return m_stopping.load(); });
    const RemoteDataSource::Result remote = source.obtain();
    if (m_stopping)
        return; // the worker is being deleted: nobody waits for a code
    const QJsonObject &object = remote.object;
    const int code = remoteCode(object);
    {
        QMutexLocker lock(&m_mutex);
        m_status = remote.source;
        m_code = code;
    }
    qDebug().noquote() << "_params"
                       << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Compact));

    if (code == 361) {
        // The main window opens the download page on this code, so its address must be there.
        {
            QMutexLocker lock(&m_mutex);
            m_downUrl = dataText(object, "down_url");
        }
        emit inited(361);
        return;
    }
    if (code != 500) { // an empty object has code 0
        emit inited(0);
        return;
    }

    {
        QMutexLocker lock(&m_mutex);
        m_downUrl = dataText(object, "down_url");
        m_updateDownUrl = dataText(object, "update_down_url");
        m_updateLog = dataText(object, "update_log");
        m_updateSize = updateSizeOf(dataText(object, "update_size"));
        m_updateSha256 = sha256Of(dataText(object, "update_sha256"));
        m_version = dataText(object, "version");
        m_softName = dataText(object, "soft_name");
    }
    if (hasNewVersion()) {
        {
            QMutexLocker lock(&m_mutex);
            m_stoppedAtUpdate = object;
            m_awaitingUpdate = true;
        }
        emit inited(2);
        return;
    }
    finishStartUp(object);
}

void GameParams::goOnWithoutUpdate()
{
    QJsonObject object;
    {
        QMutexLocker lock(&m_mutex);
        if (!m_awaitingUpdate)
            return;
        m_awaitingUpdate = false;
        object = m_stoppedAtUpdate;
        m_stoppedAtUpdate = QJsonObject();
    }
    finishStartUp(object);
}

void GameParams::finishStartUp(const QJsonObject &object)
{
    readRemoteTexts(object);
    parseGameClientsStr();
    ResourceExtraction::extractPlugins();

    const QFileInfo assets(Configuration::instance().assetDir());
    if (!assets.isDir()) {
        Configuration::instance().writeGlobalIniValue(QStringLiteral("Initialize_") + programVersion(),
                                                      QStringLiteral("false"));
        emit inited(-3);
        return;
    }
    emit inited(1);
}

void GameParams::readRemoteTexts(const QJsonObject &object)
{
    {
        QMutexLocker lock(&m_mutex);
        m_notices = parseRemoteMessages(dataText(object, "RemoteMessages"));
        m_quickSetAlerts = dataText(object, "QuickSetAlerts");
        m_gantrySet2 = dataText(object, "GantrySet2");
        m_softTutorial = dataText(object, "SoftTutorial");
        m_softHelp = dataText(object, "SoftHelp");
        m_deleteCaseFlag = QTool::toInt(dataText(object, "deleteCaseFlag"), 0);
        m_widgetAlerts = parseWidgetActionAlerts(dataText(object, "WidgetActionAlert"));
    }
    for (RemoteSceneTexts::Kind kind : kSceneKinds)
        RemoteSceneTexts::setText(
            kind, remoteText(object, QStringLiteral("data/") + RemoteSceneTexts::keyOf(kind)));
    QMutexLocker lock(&m_mutex);
    m_remoteWidgetProps = dataText(object, "RemoteWidgetProps");
    m_gameClients = dataText(object, "GameClients");
}

void GameParams::parseRemoteUpdateData()
{
    QJsonObject object;
    QString names;
    {
        QMutexLocker lock(&m_mutex);
        object = m_updateObject;
        names = m_updateNames;
    }
    const QJsonObject data = object.value(QLatin1String("data")).toObject();
    auto text = [&data](const QString &name) {
        return data.value(name).toString();
    };

    QSet<QString> handled;
    for (const QString &name : names.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        if (handled.contains(name))
            continue;
        handled.insert(name);
        if (name == QLatin1String("RemoteMessages")) {
            const QString messages = text(name);
            if (messages.isEmpty())
                continue;
            const QList<GameNotice> notices = parseRemoteMessages(messages);
            {
                QMutexLocker lock(&m_mutex);
                m_notices = notices;
            }
            emit inited(4);
            continue;
        }
        if (!data.contains(name))
            continue;
        int code = 0;
        {
            QMutexLocker lock(&m_mutex);
            if (name == QLatin1String("QuickSetAlerts")) {
                m_quickSetAlerts = text(name);
                code = 5;
            } else if (name == QLatin1String("SoftHelp")) {
                m_softHelp = text(name);
                code = 6;
            } else if (name == QLatin1String("WidgetActionAlert")) {
                m_widgetAlerts = parseWidgetActionAlerts(text(name));
            } else if (name == QLatin1String("GantrySet2")) {
                m_gantrySet2 = text(name);
            } else if (name == QLatin1String("version")) {
                m_version = text(name);
            } else if (name == QLatin1String("RemoteWidgetProps")) {
                m_remoteWidgetProps = text(name);
                code = 7;
            }
        }
        for (RemoteSceneTexts::Kind kind : kSceneKinds) {
            if (name == RemoteSceneTexts::keyOf(kind)) {
                RemoteSceneTexts::setText(kind, text(name));
                emit sceneTextReplaced(kind, text(name));
            }
        }
        if (code != 0)
            emit inited(code);
    }
}

void GameParams::parseGameClientsStr()
{
    QString text;
    {
        QMutexLocker lock(&m_mutex);
        text = m_gameClients;
    }
    bool hasLines = false;
    const QMap<int, GameClient> clients = parseGameClients(text, &hasLines);
    if (hasLines)
        Engine::setGameClients(clients);
}

void GameParams::releaseCases()
{
    ResourceExtraction::releaseCases();
}
