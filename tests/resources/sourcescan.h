#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QVector>
#include <functional>

// The string literals of the program's C++ sources, so that the tests can check every template
// name and colour pattern the code uses against the resource tree.
struct SourceLiteral
{
    QString file;
    int line;
    QString text; // the literal's characters between the quotes, escapes left as written
};

// The literals of one source text; comments and character literals are skipped.
QVector<SourceLiteral> stringLiterals(const QString &source, const QString &file);

// Calls visit(path, text) for every .h and .cpp file under a folder, recursively.
void forEachSourceFile(const QString &folder,
                       const std::function<void(const QString &, const QString &)> &visit);

// The literals of every .h and .cpp file under a folder, recursively.
QVector<SourceLiteral> sourceLiterals(const QString &folder);

// The template names in a literal: its "|"-joined parts that are a file name ending ".bmp",
// with a "-similarity" suffix dropped ("ab_a.bmp|ab_b.bmp-0.6" gives both names).
QStringList templateNamesIn(const QString &literal);

// The colour patterns in a literal: its parts, split at "|" and ",", of the form "RRGGBB-RRGGBB".
QStringList colourPatternsIn(const QString &literal);

// One place where a file reaches across the layers of the program.
struct LayerBreach
{
    QString file; // relative to the tree's root, with "/"
    int line;
    QString text; // the line as written
};

// A C++ text with its comments blanked, line breaks kept, so that lines still count.
QString withoutComments(const QString &source);

// The program's source and build files under a root (its src, tools, resources, tests, bench and
// cmake folders and the top CMakeLists.txt), by path relative to the root.
QMap<QString, QString> treeFiles(const QString &root);

// Where a tree breaks the simulated world's place in the layering: only the program entry
// (src/app), the tests and the benchmarks may include "world/" or link corvid_world (besides the
// world itself, src/world), and the world reaches nothing above the platform: no include of
// "core/", "device/" or "runtime/" in src/world. Comments do not count.
QVector<LayerBreach> worldLayerBreaches(const QMap<QString, QString> &files);
