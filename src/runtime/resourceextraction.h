#pragma once

#include <QString>
#include <QStringList>

// Copies out of the compiled-in resources what must exist on disk before the boxes start: adb and
// the plug-in into the plug-in folder (kept once there), the assets into the asset folder
// (replaced at every start) and built-in setting sets into the program's "Corvid/case/" folder
// (kept once there). A file is always written beside its target and then renamed over it, so a
// copy that fails half way leaves the old file as it was. No operation reports a failed copy:
// what is missing is missing, and the caller checks the asset folder.
namespace ResourceExtraction {
// Creates the data and plug-in folders, copies the plug-in files that are missing and whose
// resource exists, then extracts the assets and releases the built-in setting sets.
void extractPlugins();
// Creates the asset folder and replaces every asset with the resource's copy.
void extractAssets();
// Copies the built-in setting sets (":/case/*.case", "*.zeq") that are missing; no folder is made
// when the build carries none.
void releaseCases();

// Writes every file of sourceDir (sorted by name, letter case ignored) into targetDir, replacing
// what is there; creates targetDir. False when a file could not be written.
bool replaceFiles(const QString &sourceDir, const QString &targetDir);
// Copies the files of sourceDir matching nameFilters that targetDir lacks; creates targetDir only
// when there is something to copy.
bool copyMissingFiles(const QString &sourceDir, const QStringList &nameFilters, const QString &targetDir);
// Writes the source file's bytes beside target and renames the result over target.
bool writeFileOver(const QString &source, const QString &target);
} // namespace ResourceExtraction
