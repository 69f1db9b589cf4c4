#pragma once

#include <QString>

// Copies the files of a resource folder (":/res/asset") into a folder, made when missing, as the
// start-up thread extracts them; files already there stay.
void copyResourceFiles(const QString &resourceFolder, const QString &targetFolder);
