#pragma once

#include <QString>
#include <functional>

// The security programs known to interfere with the emulators. The list is a GBK text, one program a
// line: display name, "|", process names without ".exe" joined by ",".
namespace ConflictingSoftware {
const QString kListPath = QStringLiteral(":/cfg/mutexProcess.ini");

// The list file as text (GBK, whatever the system's code page); empty when it cannot be read.
QString readList(const QString &path = kListPath);
// The display name of the first listed program for which isRunning answers true for one of its
// process names (with ".exe"); empty when none runs. Lines without "|", or with an empty name or
// process list, never match.
QString firstRunning(const QString &listText,
                     const std::function<bool(const QString &processName)> &isRunning);
} // namespace ConflictingSoftware
