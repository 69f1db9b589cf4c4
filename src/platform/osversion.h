#pragma once

#include <QString>

// The Windows version the program's emulator code asks about (the Windows 7 theme check, the
// XP branches, the binding mode of Windows 8 and later).
enum class OsVersion { XP, Win7, Win8, Win10 };

// The version of the system the program runs on. On Linux it is the simulated world's: Windows 10
// unless the world says otherwise. Windows 8.1 counts as Win8.
OsVersion currentOsVersion();
// Set by the simulated world when it loads; thread-safe.
void setCurrentOsVersion(OsVersion version);

// "XP", "7", "8" (also "8.1") and "10"; false for any other text.
bool osVersionFromText(const QString &text, OsVersion *version);
QString osVersionText(OsVersion version);
