#pragma once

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
