#pragma once

#include <QString>

// Symbolic links as they are written, for copies that must keep a link a link.
namespace FileLink {
// The text the link holds, unresolved (a relative target stays relative); false when the path is
// no symbolic link or cannot be read.
bool readTarget(const QString &path, QString *target);
} // namespace FileLink
