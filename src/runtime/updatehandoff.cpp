#include "runtime/updatehandoff.h"

#include "core/debuglog.h"
#include "platform/paths.h"
#include "platform/processtable.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

const char UpdateHandOff::kDownloadName[] = "download.temp";
const char UpdateHandOff::kNewBuildName[] = "update.new";
const char UpdateHandOff::kScriptName[] = "update.sh";

namespace {
const char kScriptResource[] = ":/res/update.sh";
// The script is read by the shell, never run by itself.
const char kShell[] = "/bin/sh";

const QFile::Permissions kExecutable = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                       QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                       QFile::ExeOther;

// Removes a file whatever its permissions; true when it is gone.
bool removeFile(const QString &path)
{
    QFile file(path);
    if (!file.exists() && !QFileInfo(path).isSymLink())
        return true;
    file.setPermissions(file.permissions() | QFile::WriteOwner);
    return file.remove();
}
} // namespace

QString UpdateHandOff::downloadPath()
{
    return Paths::programDir() + QLatin1Char('/') + QLatin1String(kDownloadName);
}

UpdateHandOff::UpdateHandOff() : UpdateHandOff(QCoreApplication::applicationFilePath(), downloadPath()) {}

UpdateHandOff::UpdateHandOff(const QString &executablePath, const QString &downloadPath)
    : m_executable(QFileInfo(executablePath).absoluteFilePath()),
      m_folder(QFileInfo(executablePath).absolutePath()),
      m_download(downloadPath.isEmpty() ? m_folder + QLatin1Char('/') + QLatin1String(kDownloadName)
                                        : downloadPath)
{}

void UpdateHandOff::removeStaleUpdateScript(const QString &folder)
{
    for (const char *name : {kScriptName, kNewBuildName})
        removeFile(folder + QLatin1Char('/') + QLatin1String(name));
}

QString UpdateHandOff::checkAnnouncement(qint64 expectedSize, const QString &expectedSha256)
{
    if (expectedSize <= 0 || expectedSha256.size() != 64)
        return tr("the update gives no size or checksum");
    return QString();
}

QString UpdateHandOff::failureText(const QString &reason)
{
    return QCoreApplication::translate("MainWindow", "update_failed %1").arg(reason);
}

QString UpdateHandOff::checkDownload(qint64 expectedSize, const QString &expectedSha256) const
{
    const QString announced = checkAnnouncement(expectedSize, expectedSha256);
    if (!announced.isEmpty())
        return announced;
    QFile download(m_download);
    if (!download.open(QIODevice::ReadOnly))
        return tr("the download cannot be read: %1").arg(download.errorString());
    if (download.size() != expectedSize)
        return tr("the download has %1 bytes, the update %2").arg(download.size()).arg(expectedSize);
    QCryptographicHash sha256(QCryptographicHash::Sha256);
    if (!sha256.addData(&download))
        return tr("the download cannot be read: %1").arg(download.errorString());
    if (QString::fromLatin1(sha256.result().toHex()) != expectedSha256.toLower())
        return tr("the download does not have the checksum of the update");
    return QString();
}

bool UpdateHandOff::refuse(const QString &reason)
{
    m_refusal = reason;
    removeFile(m_download);
    for (const char *name : {kNewBuildName, kScriptName})
        removeFile(m_folder + QLatin1Char('/') + QLatin1String(name));
    debugLog(QStringLiteral("update refused: ") + reason);
    if (m_errorBox)
        m_errorBox(failureText(reason));
    return false;
}

bool UpdateHandOff::handOff(qint64 expectedSize, const QString &expectedSha256)
{
    m_refusal.clear();
    removeStaleUpdateScript(m_folder);
    const QString reason = checkDownload(expectedSize, expectedSha256);
    if (!reason.isEmpty())
        return refuse(reason);

    // The checked bytes themselves become the new build: a rename (a copy when the download
    // lies on another file system).
    const QString newBuild = m_folder + QLatin1Char('/') + QLatin1String(kNewBuildName);
    if (!QFile::rename(m_download, newBuild) || !QFile::setPermissions(newBuild, kExecutable))
        return refuse(tr("the program folder %1 cannot take the new build").arg(m_folder));

    const QString script = m_folder + QLatin1Char('/') + QLatin1String(kScriptName);
    QFile source{QLatin1String(kScriptResource)};
    QFile target(script);
    const QByteArray text = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    if (text.isEmpty() || !target.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        target.write(text) != text.size() || !target.flush()) {
        target.close();
        return refuse(tr("the update script cannot be written to %1").arg(m_folder));
    }
    target.close();

    const QStringList arguments = {script, QString::number(ProcessTable::currentProcessId()), newBuild,
                                   m_executable, QString::number(kWaitSeconds)};
    if (ProcessTable::startDetached(QLatin1String(kShell), arguments) == 0)
        return refuse(tr("the update script cannot be started"));
    debugLog(QStringLiteral("update handed to %1 for %2").arg(script, m_executable));
    return true;
}
