#include "runtime/mirrordisks.h"

#include "core/androidnames.h"
#include "core/gameacct.h"
#include "core/properties.h"
#include "core/systemtools.h"
#include "device/engine.h"
#include "platform/filelink.h"
#include "platform/paths.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const char kRoot[] = "HKEY_LOCAL_MACHINE";
const char kInstallKey[] = "SOFTWARE\\BlueStacks";
const char *const kDiskKeys[] = {"SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\1",
                                 "SOFTWARE\\BlueStacks\\Guests\\Android\\BlockDevice\\2"};
const char kPathValue[] = "Path";

const char kAndroid[] = "\\Android";
const char kInitialData[] = "\\Android\\Data.sparsefs";
const char kInitialCard[] = "\\Android\\SDCard.sparsefs";
const char kMirrorData[] = "\\Android\\Data%1.sparsefs";
const char kMirrorCard[] = "\\Android\\SDCard%1.sparsefs";
// Copies under way: no "sparsefs" in the name, so neither the mirror count nor the accounts' mirror
// marks take a half copy for a mirror.
const char kPartialData[] = "\\Android\\Data%1.partial";
const char kPartialCard[] = "\\Android\\SDCard%1.partial";
const char kPartialPattern[] = "^(Data|SDCard)\\d+\\.partial$";
const char kKeyMappingUserFiles[] = "\\UserData\\InputMapper\\UserFiles";

const char kQuitTool[] = "\\HD-Quit.exe";
const char kLauncherTool[] = "\\HD-StartLauncher.exe";
const char kLauncherArguments[] = " Android";
const char kRunAppTool[] = "\\HD-RunApp.exe";

QString join(const QString &dataDir, const char *relative)
{
    return Paths::joinWindowsPath(dataDir, QLatin1String(relative));
}

QString joinNumbered(const QString &dataDir, const char *relative, int number)
{
    return Paths::joinWindowsPath(dataDir, QString::fromLatin1(relative).arg(number));
}

// Whether anything is at the path, a dangling link included.
bool present(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// How many account slots the box has: mirror n belongs to slot n - 1 whether or not the box
// works through that account now.
int accountCount(const Properties *box)
{
    return box ? box->gameAccts().size() : 0;
}
} // namespace

MirrorDisks::MirrorDisks() : m_writeRegistry(writeRegistryValue) {}

MirrorDisks::Installation MirrorDisks::installation()
{
    Installation found;
    found.version = readRegistryValue(kRoot, kInstallKey, QStringLiteral("Version"));
    found.installDir = readRegistryValue(kRoot, kInstallKey, QStringLiteral("InstallDir"));
    found.dataDir = readRegistryValue(kRoot, kInstallKey, QStringLiteral("DataDir"));
    return found;
}

MirrorDisks::Status MirrorDisks::check(const Installation &installation, QString *reason)
{
    Status status = Done;
    if (installation.version.isEmpty() || installation.installDir.isEmpty()) {
        status = NotInstalled;
        if (reason)
            *reason = tr("BlueStacks is not installed");
    } else {
        // Copies and removals are made from this folder: an empty or relative one would make them
        // from wherever the program runs, the root from the whole file system.
        const QString &dataDir = installation.dataDir;
        const QFileInfo folder(dataDir);
        if (dataDir.isEmpty() || !QDir::isAbsolutePath(dataDir) || !folder.isDir() ||
            folder.canonicalFilePath() == QDir::rootPath()) {
            status = DataDirUnusable;
            if (reason)
                *reason = tr("the BlueStacks data folder \"%1\" cannot hold mirrors").arg(dataDir);
        }
    }
    return status;
}

QString MirrorDisks::androidFolder(const QString &dataDir)
{
    return join(dataDir, kAndroid);
}

QString MirrorDisks::dataDiskFolder(const QString &dataDir, int mirror)
{
    return mirror <= 0 ? join(dataDir, kInitialData) : joinNumbered(dataDir, kMirrorData, mirror);
}

QString MirrorDisks::cardDiskFolder(const QString &dataDir, int mirror)
{
    return mirror <= 0 ? join(dataDir, kInitialCard) : joinNumbered(dataDir, kMirrorCard, mirror);
}

QStringList MirrorDisks::diskFolders(const QString &dataDir, int mirror)
{
    return {dataDiskFolder(dataDir, mirror), cardDiskFolder(dataDir, mirror)};
}

QStringList MirrorDisks::diskKeys()
{
    return {QLatin1String(kDiskKeys[0]), QLatin1String(kDiskKeys[1])};
}

QString MirrorDisks::setPaths(const QStringList &keys, const QStringList &paths, const QStringList &previous,
                              const PathWriter &write)
{
    for (int i = 0; i < keys.size(); ++i) {
        if (write(keys.at(i), paths.value(i)))
            continue;
        for (int j = 0; j < i; ++j)
            write(keys.at(j), previous.value(j));
        return keys.at(i);
    }
    return {};
}

QString MirrorDisks::writeDiskPaths(const QStringList &folders)
{
    const QStringList keys = diskKeys();
    QStringList previous;
    for (const QString &key : keys)
        previous << readRegistryValue(kRoot, key, QLatin1String(kPathValue));
    // Half a switch would boot the data disk of one account with the SD card of another.
    return setPaths(keys, folders, previous, [this](const QString &key, const QString &path) {
        return m_writeRegistry(kRoot, key, QLatin1String(kPathValue), path);
    });
}

int MirrorDisks::countMirrors()
{
    const Installation found = installation();
    if (check(found) != Done)
        return 0;
    static const QRegularExpression dataDisk(QStringLiteral("Data\\d+"));
    const QStringList names =
        QDir(androidFolder(found.dataDir)).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    int count = 0;
    for (const QString &name : names) {
        if (name.endsWith(QLatin1String("sparsefs")) && name.contains(dataDisk))
            ++count;
    }
    return count;
}

bool MirrorDisks::pairExists(const QString &dataDir, int mirror)
{
    return QFileInfo(dataDiskFolder(dataDir, mirror)).isDir() &&
           QFileInfo(cardDiskFolder(dataDir, mirror)).isDir();
}

bool MirrorDisks::mirrorFilesExist(int mirror)
{
    const Installation found = installation();
    return check(found) == Done && pairExists(found.dataDir, mirror);
}

bool MirrorDisks::copyDirRecursive(const QString &source, const QString &target, QString *error)
{
    if (!QFileInfo(source).isDir()) {
        *error = tr("%1 is not a folder").arg(source);
        return false;
    }
    if (!QDir().mkdir(target)) {
        *error = tr("%1 could not be created").arg(target);
        return false;
    }
    // Hidden and system entries too: on this system "system" covers the pipes, sockets, devices
    // and dangling links that must not go unnoticed.
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : entries) {
        const QString from = entry.filePath();
        const QString to = target + QLatin1Char('/') + entry.fileName();
        if (entry.isSymLink()) {
            QString link;
            if (!FileLink::readTarget(from, &link) || !QFile::link(link, to)) {
                *error = tr("the link %1 could not be copied").arg(from);
                return false;
            }
        } else if (entry.isDir()) {
            if (!copyDirRecursive(from, to, error))
                return false;
        } else if (entry.isFile()) {
            // Only regular files are opened: reading a pipe would wait for a writer forever.
            QFile file(from);
            if (!file.copy(to)) {
                *error = tr("%1 could not be copied: %2").arg(from, file.errorString());
                return false;
            }
        } else {
            *error = tr("%1 is a pipe, socket or device").arg(from);
            return false;
        }
    }
    return true;
}

bool MirrorDisks::removeDirRecursive(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QFileInfo info(path);
    if (info.isSymLink() || (info.exists() && !info.isDir())) {
        // A link goes, never what it points to.
        QFile::remove(path);
    } else if (info.isDir()) {
        QDirIterator entries(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        while (entries.hasNext()) {
            entries.next();
            const QFileInfo entry = entries.fileInfo();
            if (entry.isDir() && !entry.isSymLink())
                removeDirRecursive(entry.filePath());
            else
                QFile::remove(entry.filePath());
        }
        // This folder only: the folders above it stay, even when they become empty.
        QDir().rmdir(path);
    }
    return !present(path);
}

void MirrorDisks::removeLeftovers(const QString &dataDir)
{
    static const QRegularExpression partial{QLatin1String(kPartialPattern)};
    const QString android = androidFolder(dataDir);
    const QStringList names =
        QDir(android).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        if (partial.match(name).hasMatch())
            removeDirRecursive(android + QLatin1Char('/') + name);
    }
}

bool MirrorDisks::createMirror(const QString &dataDir, int mirror, const std::function<void()> &onReplacing,
                               QString *error)
{
    const QString copies[] = {joinNumbered(dataDir, kPartialData, mirror),
                              joinNumbered(dataDir, kPartialCard, mirror)};
    const QString sources[] = {dataDiskFolder(dataDir, 0), cardDiskFolder(dataDir, 0)};
    const QString targets[] = {dataDiskFolder(dataDir, mirror), cardDiskFolder(dataDir, mirror)};
    const auto dropCopies = [&copies] {
        for (const QString &copy : copies)
            removeDirRecursive(copy);
    };

    dropCopies();
    for (int i = 0; i < 2; ++i) {
        if (!copyDirRecursive(sources[i], copies[i], error)) {
            dropCopies();
            return false;
        }
    }
    if (present(targets[0]) || present(targets[1])) {
        if (onReplacing)
            onReplacing();
        for (const QString &old : targets) {
            if (!removeDirRecursive(old)) {
                *error = tr("the old data %1 could not be removed").arg(old);
                dropCopies();
                return false;
            }
        }
    }
    for (int i = 0; i < 2; ++i) {
        if (!QDir().rename(copies[i], targets[i])) {
            *error = tr("%1 could not be renamed to %2").arg(copies[i], targets[i]);
            dropCopies();
            return false;
        }
    }
    return true;
}

QString MirrorDisks::toolPath(const Installation &installation, const char *tool)
{
    return Paths::joinWindowsPath(installation.installDir, QLatin1String(tool));
}

void MirrorDisks::quitBlueStacks(const Installation &installation)
{
    runProcessWait(toolPath(installation, kQuitTool), QString());
}

MirrorDisks::Status MirrorDisks::begin(Installation *found)
{
    m_error.clear();
    *found = installation();
    return check(*found, &m_error);
}

MirrorDisks::Status MirrorDisks::fail(Status status, const QString &text)
{
    m_error = text;
    return status;
}

MirrorDisks::Status MirrorDisks::startMirror(int mirror, const Properties *box)
{
    Installation found;
    const Status usable = begin(&found);
    if (usable != Done)
        return usable;
    if (mirror >= 1 && !pairExists(found.dataDir, mirror))
        return fail(NoSuchMirror, tr("mirror %1 does not exist").arg(mirror));

    // What to start is settled before anything changes: a client with bad names leaves the
    // emulator as it is.
    const char *tool = kLauncherTool;
    QString arguments = QLatin1String(kLauncherArguments);
    const int account = mirror - 1;
    if (account >= 0 && account < accountCount(box)) {
        const int type = box->gameAccts().at(account)->settingInt(QStringLiteral("GameClientType"));
        RunAppTarget target;
        if (!runAppTarget(Engine::gameClient(type), &target))
            return fail(ClientRefused,
                        tr("the game client %1 of account %2 has no valid package and activity")
                            .arg(type)
                            .arg(mirror));
        tool = kRunAppTool;
        arguments = QStringLiteral(" -p ") + target.package + QStringLiteral(" -a ") + target.activityClass;
    }

    if (!writeDiskPaths(diskFolders(found.dataDir, mirror)).isEmpty())
        return fail(SettingsNotWritten, tr("the disk settings of BlueStacks could not be written"));

    quitBlueStacks(found);
    runProcessWait(toolPath(found, tool), arguments);
    return Done;
}

MirrorDisks::Status MirrorDisks::repairKeyMappings()
{
    Installation found;
    const Status usable = begin(&found);
    if (usable != Done)
        return usable;
    quitBlueStacks(found);
    const QString userFiles = join(found.dataDir, kKeyMappingUserFiles);
    if (!removeDirRecursive(userFiles))
        return fail(NotRemoved, tr("%1 could not be removed").arg(userFiles));
    return Done;
}
