#include "runtime/resourceextraction.h"

#include "core/configuration.h"
#include "platform/paths.h"
#include "platform/wholefile.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ResourceExtraction {
namespace {
// adb with its two libraries, and the plug-in with its loader, in the order they are copied.
const char *const kPluginFiles[] = {"adb.exe", "AdbWinApi.dll", "AdbWinUsbApi.dll", "dm.dll", "DmReg.dll"};
} // namespace

bool writeFileOver(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = in.readAll();
    if (bytes.size() != in.size() || !WholeFile::write(target, bytes))
        return false;
    // A copy of a resource would be read-only; the user (or the next start) may replace it.
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                      QFileDevice::ReadOther);
    return true;
}

bool replaceFiles(const QString &sourceDir, const QString &targetDir)
{
    QDir().mkpath(targetDir);
    const QDir source(sourceDir);
    bool allWritten = true;
    for (const QString &name : source.entryList(QDir::Files | QDir::Hidden, QDir::Name | QDir::IgnoreCase)) {
        qDebug().noquote().nospace() << "filename   " << name;
        allWritten = writeFileOver(source.filePath(name), QDir(targetDir).filePath(name)) && allWritten;
    }
    return allWritten;
}

bool copyMissingFiles(const QString &sourceDir, const QStringList &nameFilters, const QString &targetDir)
{
    const QDir source(sourceDir);
    const QStringList names = source.entryList(nameFilters, QDir::Files | QDir::Hidden, QDir::Name);
    if (names.isEmpty())
        return true;
    QDir().mkpath(targetDir);
    bool allWritten = true;
    for (const QString &name : names) {
        const QString target = QDir(targetDir).filePath(name);
        if (QFileInfo::exists(target))
            continue;
        qDebug().noquote().nospace() << "release " << name;
        allWritten = writeFileOver(source.filePath(name), target) && allWritten;
    }
    return allWritten;
}

void extractPlugins()
{
    const Configuration &configuration = Configuration::instance();
    QDir().mkpath(configuration.dataRoot() + QStringLiteral("Corvid/"));
    const QString pluginDir = configuration.pluginDir();
    QDir().mkpath(pluginDir);
    for (const char *file : kPluginFiles) {
        const QString name = QString::fromLatin1(file);
        const QString resource = QStringLiteral(":/res/") + name;
        // This build carries none of them: adb is the system's and the plug-in is built in.
        if (QFileInfo::exists(resource) && !QFileInfo::exists(pluginDir + name))
            writeFileOver(resource, pluginDir + name);
    }
    extractAssets();
    releaseCases();
}

void extractAssets()
{
    replaceFiles(QStringLiteral(":/res/asset/"), Configuration::instance().assetDir());
}

void releaseCases()
{
    copyMissingFiles(QStringLiteral(":/case"), {QStringLiteral("*.case"), QStringLiteral("*.zeq")},
                     Paths::programDir() + QStringLiteral("/Corvid/case/"));
}
} // namespace ResourceExtraction
