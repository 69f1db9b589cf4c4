#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <string>

// Thin wrappers over the system for the rest of the program. They keep no state and report
// failure through their results only.

// Runs one of the Windows command texts the platform layer answers; false when the text is
// refused or could not run. Ending the program's own process ends it through its final steps.
bool runCmd(const QString &command);
// Starts the program with the argument text split at blanks and waits up to 30 s for its end.
// A program that keeps running (an emulator) is left running. False when it could not start.
bool runProcessWait(const QString &program, const QString &arguments);
QList<qint64> findProcesses(const QString &pathFragment);
bool isProcessAlive(qint64 pid);

QString readRegistryValue(const QString &root, const QString &subKey, const QString &name);
bool writeRegistryValue(const QString &root, const QString &subKey, const QString &name,
                        const QVariant &value);
QString installationId();

QString readIniValue(const QString &group, const QString &key, const QString &file);
bool writeIniValue(const QString &group, const QString &key, const QVariant &value, const QString &file);

QString readTextFile(const QString &path);
int appendTextToFile(const QString &path, const QString &text);
int writeTextFile(const QString &path, const QString &text);
bool forceRemoveFile(const QString &path);
QString fileNameOfPath(const QString &path);
QString dirOfPath(const QString &path);

quint64 versionToNumber(const QString &text, int base, const QString &separator);
QString durationText(int seconds);

// Wide strings for the few places that exchange text with wide-character interfaces.
// newWideStringAnsi's result is freed by the caller with free().
wchar_t *newWideStringAnsi(const QString &text);
QString wideToQString(const wchar_t *text);
QString cstringWToQString(const std::wstring &text);
std::wstring qstringToCStringW(const QString &text);
