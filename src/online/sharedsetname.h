#pragma once

#include <QString>

// Turns the name the service gives a shared set into the file it is stored as, in the case
// folder and nowhere else: the name comes from outside and must not steer the path.
namespace SharedSetName {
constexpr int MaxLength = 64;

// "/", "\", ":" and control characters become "_", leading dots and blanks are dropped, at most
// MaxLength characters are kept (a character pair is never split); an empty result becomes
// "set_<setid>".
QString baseName(const QString &name, int setid);
// caseFolder + baseName + ".zeq"; empty when the file would not lie directly in caseFolder.
QString targetPath(const QString &caseFolder, const QString &name, int setid);
} // namespace SharedSetName
