#pragma once

#include "platform/processtable.h"
#include "platform/sockettable.h"

#include <QByteArray>
#include <QList>
#include <QString>

struct ShellResult
{
    bool accepted = false; // the command text is one the layer answers
    bool ok = false;       // it ran to its end (a refused command has no output, one cut short
                           // what it printed before)
    QByteArray output;     // what the Windows tool would print, CR LF line ends
};

// The Windows command texts the program runs ("netstat -ano | findstr ...", "tasklist /fi ...",
// "taskkill ...", "wmic process ... get commandline /value"), answered from the process and
// socket tables in the Windows tools' own output format, so the program's parsers work as
// designed. A quoted adb path followed by its arguments runs adb with an argument list.
// No text ever reaches a shell; anything else is refused.
class ShellTools
{
public:
    static ShellResult run(const QString &command, int timeoutMs);

    // Output formats of the Windows tools, kept pure for tests.
    static QString netstatLine(const SocketEntry &entry);
    static QString netstatText(const QList<SocketEntry> &entries);
    static QString findstr(const QString &text, const QString &needle);
    static QString tasklistText(const QList<ProcessInfo> &processes);
    static QString wmicCommandLineText(const QString &commandLine);
    // Windows image names carry ".exe"; a Linux executable matches with or without it.
    static bool imageNameMatches(const QString &imageName, const QString &exePath);
    // Splits argument text at blanks, dropping empty parts. Double quotes group a part and are
    // removed, as a Windows command line reads them; single quotes group a part and are kept,
    // since they are meant for the device's shell that adb hands a shell command to. Outside
    // quotes a backslash and the character after it are kept as they stand, for the same shell.
    static QStringList splitArguments(const QString &text);
};
