// A whole reply of the remote data service, read as the start-up thread reads it: the strict
// JSON object, its code, every text and the records parsed from them.
#include "core/programversion.h"
#include "core/remotedata.h"
#include "core/remotedatasource.h"
#include "fuzzsupport.h"

#include <QByteArray>

CORVID_FUZZ_FULL_MALLOC_STACKS()

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), int(size));
    QJsonObject object;
    QString reason;
    if (!RemoteDataSource::parseObject(reply, &object, &reason)) {
        Fuzz::require(!reason.isEmpty(), "a refused reply says why", Fuzz::text(data, size));
        return 0;
    }
    remoteCode(object);
    const QString version = remoteText(object, QStringLiteral("data/version"));
    const int newer = compareVersions(version, programVersion());
    Fuzz::require(newer == -compareVersions(programVersion(), version), "version comparison is antisymmetric",
                  version);
    Fuzz::require(compareVersions(version, version) == 0, "a version equals itself", version);
    parseRemoteMessages(remoteText(object, QStringLiteral("data/RemoteMessages")));
    parseWidgetActionAlerts(remoteText(object, QStringLiteral("data/WidgetActionAlert")));
    parseGameClients(remoteText(object, QStringLiteral("data/GameClients")));
    return 0;
}
