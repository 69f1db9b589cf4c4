#pragma once

#include <QString>

// The program's own version, three decimal numbers joined by "." (the project version).
QString programVersion();

// 1 when version a is newer than b, -1 when older, 0 when equal or when either is not a version:
// empty, or without three dot-joined numbers anywhere in it. The whole text is split at "." and
// its first three parts are compared one by one; a part that is not a number counts 0, so
// "v1.2.3" reads 0.2.3 and "1.2.3.4" reads 1.2.3.
int compareVersions(const QString &a, const QString &b);
