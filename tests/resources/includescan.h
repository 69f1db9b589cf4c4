#pragma once

#include <QString>
#include <QVector>

// One project include of a source file: #include "folder/...".
struct SourceInclude
{
    QString file; // the including file, relative to the scanned folder
    int line;
    QString target; // the included path as written
};

// The quoted includes of one source text; commented-out lines are skipped.
QVector<SourceInclude> quotedIncludes(const QString &source, const QString &file);

// The quoted includes of every .h and .cpp file under a folder, recursively, with file names
// relative to that folder.
QVector<SourceInclude> sourceIncludes(const QString &folder);

// The layer rank of a top folder of src/ (ui and online side by side at the top of the program
// proper, the entry above all); -1 for a folder outside the ranks (world has rules of its own).
int layerRank(const QString &folder);

// The includes that reach a folder above the including file's own: "core/x.h" may include
// "platform/y.h", never "device/z.h".
QVector<SourceInclude> upwardIncludes(const QVector<SourceInclude> &includes);
