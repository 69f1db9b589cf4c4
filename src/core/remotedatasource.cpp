#include "core/remotedatasource.h"

#include "core/configuration.h"
#include "core/debuglog.h"
#include "core/programversion.h"
#include "core/remotedata.h"
#include "platform/httpclient.h"
#include "platform/wholefile.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStringList>

namespace {
const QString kAddressKey = QStringLiteral("_remoteDataUrl");

void logFailure(const QString &from, const QString &reason)
{
    debugLog(QStringLiteral("remote data from %1 failed: %2").arg(from, reason));
}

// The data's own success code, and the one that says this version can no longer be used (the
// main window sends the user to the download page): every other answer is a failed service.
constexpr int kSuccessCode = 500;
constexpr int kVersionRefusedCode = 361;

// The "code" member as the service wrote it: 404, "500", or none.
QString answeredCode(const QJsonObject &object)
{
    if (!object.contains(QLatin1String("code")))
        return QStringLiteral("no code");
    const QByteArray array =
        QJsonDocument(QJsonArray{object.value(QLatin1String("code"))}).toJson(QJsonDocument::Compact);
    return QStringLiteral("code ") + QString::fromUtf8(array.mid(1, array.size() - 2)).left(40);
}

// The game clients of the simulated game's family, by type: 0 the sina client, 5 the ewan client.
const char *const kDefaultGameClients[] = {
    "0|新浪|0|com.hcg.cok.cn1|com.hcg.cok.cn1/org.cocos2dx.lib.MainActivity",
    "1|官方|0|com.hcg.cok|com.hcg.cok/org.cocos2dx.lib.MainActivity",
    "2|渠道二|0|com.hcg.cok.cn2|com.hcg.cok.cn2/org.cocos2dx.lib.MainActivity",
    "3|渠道三|0|com.hcg.cok.cn3|com.hcg.cok.cn3/org.cocos2dx.lib.MainActivity",
    "4|渠道四|0|com.hcg.cok.cn4|com.hcg.cok.cn4/org.cocos2dx.lib.MainActivity",
    "5|益玩|0|com.hcg.cok.ewan|com.hcg.cok.ewan/org.cocos2dx.lib.MainActivity",
};

// The ewan client's login form (its orange button), shown at every start of that client. The login
// hook of a switching box takes it over; a box that is not switching logs in with what the form
// holds ("enter"). 90 ticks outlast every loading screen of the game. The scene's name is what the
// box logs on entering it, looked up in the scene's catalogue context.
const char kDefaultScenes[] =
    QT_TRANSLATE_NOOP("DynamicScene", "ewan_login") "/90/true/"
                                                    "GetColorNum:141,420,378,451:fe6700-0f0f0f:1.0:4000/"
                                                    "key:enter:1000/ewan_login";
} // namespace

RemoteDataSource::RemoteDataSource()
    : m_address(Configuration::instance().readGlobalIniValue(kAddressKey).trimmed()),
      m_lastGoodPath(lastGoodFilePath())
{}

RemoteDataSource::RemoteDataSource(const QString &address, const QString &lastGoodPath)
    : m_address(address.trimmed()), m_lastGoodPath(lastGoodPath)
{}

QString RemoteDataSource::lastGoodFilePath()
{
    return Configuration::instance().dataRoot() + QStringLiteral("Corvid/remotedata.json");
}

RemoteDataSource::Result RemoteDataSource::obtain() const
{
    Result result;
    if (fromService(&result.object)) {
        result.source = Service;
        debugLog(QStringLiteral("remote data: service"));
    } else if (fromFile(&result.object)) {
        result.source = LastGoodFile;
        debugLog(QStringLiteral("remote data: file %1").arg(m_lastGoodPath));
    } else {
        result.object = builtInDefault();
        result.source = BuiltInDefault;
        debugLog(QStringLiteral("remote data: built-in default"));
    }
    return result;
}

bool RemoteDataSource::fromService(QJsonObject *object) const
{
    if (m_address.isEmpty())
        return false;
    const QUrl url(m_address, QUrl::StrictMode);
    const QString shown = HttpClient::displayAddress(url);
    HttpRequest request;
    request.url = url;
    request.maxBytes = kMaxBytes;
    request.timeoutMs = kTimeoutMs;
    const HttpReply reply = HttpClient::fetch(request, m_stopRequested);
    if (!reply.isOk()) {
        logFailure(shown.isEmpty() ? QStringLiteral("an unreadable address") : shown, reply.failureReason());
        return false;
    }
    QString reason;
    if (!parseObject(reply.body, object, &reason)) {
        logFailure(shown, reason);
        return false;
    }
    const int code = remoteCode(*object);
    if (code != kSuccessCode && code != kVersionRefusedCode) {
        logFailure(shown, QStringLiteral("the service answered ") + answeredCode(*object));
        return false;
    }
    if (code == kSuccessCode) {
        if (!WholeFile::write(m_lastGoodPath, reply.body))
            debugLog(QStringLiteral("remote data file %1 not written").arg(m_lastGoodPath));
    }
    return true;
}

bool RemoteDataSource::fromFile(QJsonObject *object) const
{
    QFile file(m_lastGoodPath);
    if (!file.exists())
        return false;
    if (!file.open(QIODevice::ReadOnly)) {
        logFailure(m_lastGoodPath, file.errorString());
        return false;
    }
    if (file.size() > kMaxBytes) {
        logFailure(m_lastGoodPath, QStringLiteral("too large"));
        return false;
    }
    QString reason;
    if (!parseObject(file.readAll(), object, &reason)) {
        logFailure(m_lastGoodPath, reason);
        return false;
    }
    // Only a success is ever kept; anything else here was put by hand and is no good data.
    if (remoteCode(*object) != kSuccessCode) {
        logFailure(m_lastGoodPath, QStringLiteral("it holds ") + answeredCode(*object));
        return false;
    }
    return true;
}

bool RemoteDataSource::parseObject(const QByteArray &text, QJsonObject *object, QString *reason)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        *reason = QStringLiteral("not a JSON object");
        return false;
    }
    *object = document.object();
    return true;
}

QJsonObject RemoteDataSource::builtInDefault()
{
    QStringList clients;
    for (const char *line : kDefaultGameClients)
        clients << QString::fromUtf8(line);
    QJsonObject data;
    for (const char *key : {"down_url", "update_down_url", "update_log", "RemoteMessages", "QuickSetAlerts",
                            "GantrySet2", "SoftTutorial", "SoftHelp", "deleteCaseFlag", "WidgetActionAlert",
                            "RemoteMainChildScenes", "RemoteWorldMapChildScenes", "RemoteWidgetProps"})
        data.insert(QLatin1String(key), QString());
    data.insert(QStringLiteral("version"), programVersion());
    data.insert(QStringLiteral("soft_name"), QStringLiteral("Corvid"));
    data.insert(QStringLiteral("GameClients"), clients.join(QLatin1Char('\n')));
    data.insert(QStringLiteral("RemoteScenes"), QString::fromUtf8(kDefaultScenes));
    return QJsonObject{{QStringLiteral("code"), 500}, {QStringLiteral("data"), data}};
}
