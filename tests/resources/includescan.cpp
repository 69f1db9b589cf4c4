#include "includescan.h"

#include "sourcescan.h"

#include <QDir>
#include <QMap>
#include <QRegularExpression>

QVector<SourceInclude> quotedIncludes(const QString &source, const QString &file)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*\"([^\"]+)\""));
    QVector<SourceInclude> includes;
    const QStringList lines = withoutComments(source).split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = include.match(lines.at(i));
        if (match.hasMatch())
            includes.append({file, i + 1, match.captured(1)});
    }
    return includes;
}

QVector<SourceInclude> sourceIncludes(const QString &folder)
{
    QVector<SourceInclude> includes;
    const QDir root(folder);
    forEachSourceFile(folder, [&](const QString &path, const QString &text) {
        includes += quotedIncludes(text, root.relativeFilePath(path));
    });
    return includes;
}

int layerRank(const QString &folder)
{
    static const QMap<QString, int> ranks{
        {QStringLiteral("platform"), 0}, {QStringLiteral("core"), 1},  {QStringLiteral("device"), 2},
        {QStringLiteral("runtime"), 3},  {QStringLiteral("tasks"), 4}, {QStringLiteral("ui"), 5},
        {QStringLiteral("online"), 5},   {QStringLiteral("app"), 6},
    };
    return ranks.value(folder, -1);
}

QVector<SourceInclude> upwardIncludes(const QVector<SourceInclude> &includes)
{
    QVector<SourceInclude> upward;
    for (const SourceInclude &include : includes) {
        const int own = layerRank(include.file.section(QLatin1Char('/'), 0, 0));
        const QString targetFolder = include.target.section(QLatin1Char('/'), 0, 0);
        // "ui_enginelist.h" and other names without a folder are the file's own neighbours.
        if (!include.target.contains(QLatin1Char('/')))
            continue;
        const int target = layerRank(targetFolder);
        if (own >= 0 && target > own)
            upward.append(include);
    }
    return upward;
}
