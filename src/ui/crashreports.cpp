#include "ui/crashreports.h"

#include "core/debuglog.h"
#include "core/systemtools.h"
#include "platform/crashrecord.h"
#include "platform/osversion.h"
#include "platform/paths.h"
#include "ui/errorform.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <vector>

namespace {
const QString kRecordSuffix = QStringLiteral(".rec");
const QString kUnfinishedSuffix = QStringLiteral(".part");
const QString kBadSuffix = QStringLiteral(".bad");

// Qt's number of a Windows version (QSysInfo::WinVersion).
int windowsVersionNumber(OsVersion version)
{
    switch (version) {
    case OsVersion::XP:
        return 0x30;
    case OsVersion::Win7:
        return 0x90;
    case OsVersion::Win8:
        return 0xa0;
    case OsVersion::Win10:
        break;
    }
    return 0xc0;
}

// A text read from a file becomes part of a file name: only letters, digits, ".", "-" and "_"
// stay, so no separator can lead the name out of the crash folder.
QString fileNamePart(const QString &text)
{
    QString part = text;
    for (QChar &c : part) {
        const bool plain = (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
                           (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                           (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || c == QLatin1Char('.') ||
                           c == QLatin1Char('-') || c == QLatin1Char('_');
        if (!plain)
            c = QLatin1Char('_');
    }
    return part;
}

// Renames the record to ".bad", so it is never read again; what it holds goes to the report.
ErrorForm::Unreadable setAside(const QString &path)
{
    const QFileInfo info(path);
    const QString bad = info.path() + QLatin1Char('/') + info.completeBaseName() + kBadSuffix;
    ErrorForm::Unreadable unreadable{path, CrashRecord::readableLinesOfFile(path)};
    if (!QFile::rename(path, bad)) {
        debugLog(QStringLiteral("crash record %1 is not readable and could not be set aside").arg(path));
    } else {
        debugLog(QStringLiteral("crash record %1 is not readable: kept as %2").arg(path, bad));
        unreadable.path = bad;
    }
    return unreadable;
}

struct PendingRecord
{
    QString path;
    CrashRecord record;
};

struct Pending
{
    std::vector<PendingRecord> readable; // oldest first
    std::vector<ErrorForm::Unreadable> unreadable;
};

// The readable records, oldest first; the rest are set aside.
Pending pendingRecords(const QString &folder)
{
    const QDir dir(folder);
    Pending pending;
    for (const QString &name : dir.entryList({QLatin1Char('*') + kUnfinishedSuffix}, QDir::Files))
        pending.unreadable.push_back(setAside(dir.filePath(name)));
    for (const QString &name : dir.entryList({QLatin1Char('*') + kRecordSuffix}, QDir::Files)) {
        PendingRecord entry;
        entry.path = dir.filePath(name);
        if (CrashRecord::readFile(entry.path, &entry.record))
            pending.readable.push_back(entry);
        else
            pending.unreadable.push_back(setAside(entry.path));
    }
    std::stable_sort(pending.readable.begin(), pending.readable.end(),
                     [](const PendingRecord &a, const PendingRecord &b) {
                         return a.record.timeMs != b.record.timeMs ? a.record.timeMs < b.record.timeMs
                                                                   : a.record.pid < b.record.pid;
                     });
    return pending;
}
} // namespace

QString CrashReports::folder()
{
    return Paths::programDir() + QStringLiteral("/Corvid/err/");
}

QString CrashReports::reportPath(const QString &folder, const CrashRecord &record,
                                 const QString &installation)
{
    return QStringLiteral("%1/%2_%3_%4_%5.err")
        .arg(folder, fileNamePart(record.programVersion),
             QString::number(windowsVersionNumber(currentOsVersion())), fileNamePart(installation),
             QDateTime::fromMSecsSinceEpoch(record.timeMs).toString(QStringLiteral("yyyyMMddHHmmss.zzz")));
}

void CrashReports::reportPending(QWidget *window)
{
    const QString crashFolder = folder();
    if (!QFileInfo(crashFolder).isDir())
        return;
    const QString installation = installationId();
    const Pending pending = pendingRecords(crashFolder);
    std::vector<ErrorForm::Sent> sent;
    for (const PendingRecord &record : pending.readable) {
        const QString reportFile = reportPath(crashFolder, record.record, installation);
        if (!QFile::rename(record.path, reportFile)) {
            debugLog(
                QStringLiteral("crash record %1 could not be renamed to %2").arg(record.path, reportFile));
            continue;
        }
        ErrorForm form(reportFile, window);
        sent.push_back({record.record, form.upload()});
    }
    if (sent.empty() && pending.unreadable.empty())
        return;
    ErrorForm::showReport(window, ErrorForm::reportText(sent, pending.unreadable, installation));
}

void CrashReports::reportPendingLater(QWidget *window)
{
    QTimer::singleShot(0, window, [window] { reportPending(window); });
}
