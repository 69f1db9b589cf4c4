#include "core/systemtools.h"

#include "core/adbrunner.h"
#include "core/jsontool.h"
#include "platform/inifilecheck.h"
#include "platform/processtable.h"
#include "platform/registry.h"
#include "platform/shelltools.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <cstdlib>
#include <cwchar>
#include <limits>

namespace {
constexpr int kStartTimeoutMs = 30000;
constexpr int kFinishTimeoutMs = 30000;

bool ensureFolderOf(const QString &path)
{
    const QString dir = dirOfPath(path);
    return dir.isEmpty() || QDir().mkpath(dir);
}
} // namespace

bool runCmd(const QString &command)
{
    const ShellResult result = runSystemTool(command, kStartTimeoutMs + kFinishTimeoutMs);
    return result.accepted && result.ok;
}

bool runProcessWait(const QString &program, const QString &arguments)
{
    const QStringList parts = arguments.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const qint64 pid = ProcessTable::startDetached(program, parts);
    if (pid == 0)
        return false;
    // A launcher ends quickly; an emulator started this way keeps running after the wait.
    ProcessTable::waitForExit(pid, kFinishTimeoutMs);
    return true;
}

QList<qint64> findProcesses(const QString &pathFragment)
{
    QList<qint64> pids;
    for (const ProcessInfo &process : ProcessTable::list()) {
        if (process.exePath.contains(pathFragment) && !pids.contains(process.pid))
            pids << process.pid;
    }
    return pids;
}

bool isProcessAlive(qint64 pid)
{
    return ProcessTable::isAlive(pid);
}

QString readRegistryValue(const QString &root, const QString &subKey, const QString &name)
{
    return Registry::readValue(root, subKey, name).toString();
}

bool writeRegistryValue(const QString &root, const QString &subKey, const QString &name,
                        const QVariant &value)
{
    return Registry::writeValue(root, subKey, name, value);
}

QString installationId()
{
    static const QString kRoot = QStringLiteral("HKEY_CURRENT_USER");
    static const QString kKey = QStringLiteral("Software\\Microsoft\\Windows\\CurrentVersion\\Themes");
    static const QString kName = QStringLiteral("__OpenID__");
    QString id = readRegistryValue(kRoot, kKey, kName);
    if (id.isEmpty()) {
        id = randomString(12);
        writeRegistryValue(kRoot, kKey, kName, id);
    }
    return id;
}

QString readIniValue(const QString &group, const QString &key, const QString &file)
{
    QSettings ini(file, QSettings::IniFormat);
    return ini.value(group + QLatin1Char('/') + key).toString();
}

bool writeIniValue(const QString &group, const QString &key, const QVariant &value, const QString &file)
{
    ensureFolderOf(file);
    const auto fill = [&](QSettings &ini) {
        ini.beginGroup(group);
        ini.setValue(key, value);
        ini.endGroup();
    };
    return IniFileCheck::write(file, fill) == QSettings::NoError;
}

QString readTextFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0)
        bytes.truncate(nul);
    QString text = QString::fromLocal8Bit(bytes);
    text.remove(QLatin1Char('\r'));
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return text;
}

int appendTextToFile(const QString &path, const QString &text)
{
    ensureFolderOf(path);
    QFile file(path);
    // Unbuffered, so that a full disk refuses the text at the write and nothing of it is left in a
    // buffer for the close to try again.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
        return -1;
    const qint64 before = file.size();
    const QByteArray bytes = text.toLocal8Bit();
    if (file.write(bytes) != bytes.size()) {
        // A disk that fills part way through takes the bytes that fit. The caller writes the whole
        // text again: what reached the file goes, or it would stand twice, the first time cut off.
        file.resize(before);
        return -1;
    }
    file.close();
    return file.error() == QFileDevice::NoError ? 1 : -1;
}

int writeTextFile(const QString &path, const QString &text)
{
    ensureFolderOf(path);
    QFile file(path);
    if (file.exists())
        file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    QString windowsText = text;
    windowsText.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    const QByteArray bytes = windowsText.toLocal8Bit();
    return file.write(bytes) == bytes.size() ? 1 : -1;
}

bool forceRemoveFile(const QString &path)
{
    QFile file(path);
    file.setPermissions(file.permissions() | QFileDevice::WriteOwner);
    return file.remove();
}

QString fileNameOfPath(const QString &path)
{
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = normal.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? normal : normal.mid(slash + 1);
}

QString dirOfPath(const QString &path)
{
    QString normal = path;
    normal.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const int slash = normal.lastIndexOf(QLatin1Char('/'));
    return slash < 0 ? QString() : normal.left(slash + 1);
}

quint64 versionToNumber(const QString &text, int base, const QString &separator)
{
    const QStringList parts = text.split(separator, Qt::KeepEmptyParts);
    const int n = parts.size();
    double sum = 0;
    double weight = 1;
    for (int i = n - 1; i >= 0; --i) {
        sum += parts.at(i).toInt() * weight;
        weight *= base;
    }
    // Long version texts would overflow the result: saturate instead.
    constexpr double kLimit = 18446744073709551616.0; // 2^64
    if (!(sum < kLimit))
        return std::numeric_limits<quint64>::max();
    if (!(sum > 0))
        return 0;
    return static_cast<quint64>(sum);
}

QString durationText(int seconds)
{
    return QCoreApplication::translate("QObject", "%1d %2:%3:%4")
        .arg(seconds / 86400)
        .arg(seconds % 86400 / 3600)
        .arg(seconds % 3600 / 60)
        .arg(seconds % 60);
}

wchar_t *newWideStringAnsi(const QString &text)
{
    const QString local = QString::fromLocal8Bit(text.toLocal8Bit());
    const int length = local.size();
    auto *wide = static_cast<wchar_t *>(std::calloc(static_cast<size_t>(length) + 1, sizeof(wchar_t)));
    if (!wide)
        return nullptr;
    local.toWCharArray(wide);
    return wide;
}

QString wideToQString(const wchar_t *text)
{
    if (!text)
        return {};
    return QString::fromLocal8Bit(QString::fromWCharArray(text).toLocal8Bit());
}

QString cstringWToQString(const std::wstring &text)
{
    return QString::fromStdWString(text.c_str());
}

std::wstring qstringToCStringW(const QString &text)
{
    return text.toStdWString();
}
