#include "platform/shelltools.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString kCrLf = QStringLiteral("\r\n");

QString padded(const QString &text, int width)
{
    return text.leftJustified(width, QLatin1Char(' '));
}

QString imageNameOf(const QString &exePath)
{
    return QFileInfo(exePath).fileName();
}

ShellResult answered(const QString &text)
{
    ShellResult result;
    result.accepted = true;
    result.ok = true;
    result.output = text.toLocal8Bit();
    return result;
}

ShellResult killByPid(qint64 pid)
{
    if (ProcessTable::kill(pid, 1))
        return answered(QStringLiteral("SUCCESS: The process with PID %1 has been terminated.").arg(pid) +
                        kCrLf);
    return answered(QStringLiteral("ERROR: The process \"%1\" not found.").arg(pid) + kCrLf);
}

ShellResult killByImageName(const QString &imageName)
{
    QString text;
    const qint64 self = ProcessTable::currentProcessId();
    for (const ProcessInfo &process : ProcessTable::list()) {
        if (process.pid == self || !ShellTools::imageNameMatches(imageName, process.exePath))
            continue;
        if (ProcessTable::kill(process.pid, 1))
            text += QStringLiteral("SUCCESS: The process with PID %1 has been terminated.").arg(process.pid) +
                    kCrLf;
    }
    if (text.isEmpty())
        text = QStringLiteral("INFO: No tasks running with the specified criteria.") + kCrLf;
    return answered(text);
}

ShellResult runQuotedAdb(const QString &program, const QString &arguments, int timeoutMs)
{
    const QString base = QFileInfo(program).completeBaseName();
    if (base.compare(QLatin1String("adb"), Qt::CaseInsensitive) != 0)
        return {};
    ProcessRunOptions options;
    options.startTimeoutMs = timeoutMs;
    options.finishTimeoutMs = timeoutMs;
    const ProcessRunResult run = ProcessTable::run(program, ShellTools::splitArguments(arguments), options);
    ShellResult result;
    result.accepted = true;
    result.ok = run.started && run.finished;
    result.output = run.standardOutput + run.standardError;
    return result;
}
} // namespace

ShellResult ShellTools::run(const QString &command, int timeoutMs)
{
    static const QRegularExpression netstat(QStringLiteral("^netstat -ano \\| findstr \"([^\"]*)\"$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression tasklist(QStringLiteral("^tasklist /fi \"pid eq (\\d+)\"$"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression killPid(QStringLiteral("^taskkill /f /pid (\\d+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression killImage(QStringLiteral("^taskkill /f /fi \"imagename eq ([^\"]+)\"$"),
                                              QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression wmic(
        QStringLiteral("^wmic process where processid=(\\d+) get commandline /value$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression quoted(QStringLiteral("^\"([^\"]+)\"(?: (.*))?$"));

    const QString text = command.trimmed();
    QRegularExpressionMatch m;
    if ((m = netstat.match(text)).hasMatch())
        return answered(findstr(netstatText(SocketTable::list()), m.captured(1)));
    if ((m = tasklist.match(text)).hasMatch()) {
        const qint64 pid = m.captured(1).toLongLong();
        QList<ProcessInfo> found;
        for (const ProcessInfo &process : ProcessTable::list())
            if (process.pid == pid)
                found << process;
        return answered(tasklistText(found));
    }
    if ((m = killPid.match(text)).hasMatch())
        return killByPid(m.captured(1).toLongLong());
    if ((m = killImage.match(text)).hasMatch())
        return killByImageName(m.captured(1));
    if ((m = wmic.match(text)).hasMatch()) {
        const qint64 pid = m.captured(1).toLongLong();
        for (const ProcessInfo &process : ProcessTable::list())
            if (process.pid == pid)
                return answered(wmicCommandLineText(process.commandLine));
        return answered(QStringLiteral("No Instance(s) Available.") + kCrLf);
    }
    if ((m = quoted.match(text)).hasMatch())
        return runQuotedAdb(m.captured(1), m.captured(2), timeoutMs);
    return {};
}

QString ShellTools::netstatLine(const SocketEntry &entry)
{
    return QStringLiteral("  ") + padded(QStringLiteral("TCP"), 7) + padded(entry.localAddress, 23) +
           padded(entry.foreignAddress, 23) + padded(entry.state, 16) + QString::number(entry.pid);
}

QString ShellTools::netstatText(const QList<SocketEntry> &entries)
{
    QString text =
        kCrLf + QStringLiteral("Active Connections") + kCrLf + kCrLf +
        QStringLiteral("  Proto  Local Address          Foreign Address        State           PID") + kCrLf;
    for (const SocketEntry &entry : entries)
        text += netstatLine(entry) + kCrLf;
    return text;
}

QString ShellTools::findstr(const QString &text, const QString &needle)
{
    QString result;
    const QStringList lines = text.split(kCrLf);
    for (const QString &line : lines)
        if (!line.isEmpty() && line.contains(needle))
            result += line + kCrLf;
    return result;
}

QString ShellTools::tasklistText(const QList<ProcessInfo> &processes)
{
    if (processes.isEmpty())
        return QStringLiteral("INFO: No tasks are running which match the specified criteria.") + kCrLf;
    QString text =
        kCrLf +
        QStringLiteral("Image Name                     PID Session Name        Session#    Mem Usage") +
        kCrLf +
        QStringLiteral("========================= ======== ================ =========== ============") +
        kCrLf;
    for (const ProcessInfo &process : processes)
        text += padded(imageNameOf(process.exePath), 25) + QString::number(process.pid).rightJustified(9) +
                QStringLiteral(" Console                    1          0 K") + kCrLf;
    return text;
}

QString ShellTools::wmicCommandLineText(const QString &commandLine)
{
    const QString end = QStringLiteral("\r\r\n");
    return end + end + QStringLiteral("CommandLine=") + commandLine + end + end + end;
}

bool ShellTools::imageNameMatches(const QString &imageName, const QString &exePath)
{
    const QString actual = imageNameOf(exePath);
    if (actual.compare(imageName, Qt::CaseInsensitive) == 0)
        return true;
    return (actual + QStringLiteral(".exe")).compare(imageName, Qt::CaseInsensitive) == 0;
}

QStringList ShellTools::splitArguments(const QString &text)
{
    QStringList parts;
    QString current;
    QChar quote; // the quote character of the open group, null when none
    bool hasPart = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quote.isNull() && c == QLatin1Char('\\') && i + 1 < text.size()) {
            // An escaped character belongs to the device shell's text: kept, never a quote.
            current += c;
            current += text.at(++i);
            hasPart = true;
        } else if (quote.isNull() && (c == QLatin1Char('"') || c == QLatin1Char('\''))) {
            quote = c;
            hasPart = true;
            if (c == QLatin1Char('\''))
                current += c;
        } else if (!quote.isNull() && c == quote) {
            if (c == QLatin1Char('\''))
                current += c;
            quote = QChar();
        } else if (c == QLatin1Char(' ') && quote.isNull()) {
            if (hasPart)
                parts << current;
            current.clear();
            hasPart = false;
        } else {
            current += c;
            hasPart = true;
        }
    }
    if (hasPart)
        parts << current;
    return parts;
}
