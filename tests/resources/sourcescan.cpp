#include "sourcescan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

QVector<SourceLiteral> stringLiterals(const QString &source, const QString &file)
{
    QVector<SourceLiteral> literals;
    int line = 1;
    int i = 0;
    const int n = source.size();
    const auto at = [&](int k) {
        return k < n ? source.at(k) : QChar();
    };
    while (i < n) {
        const QChar c = source.at(i);
        if (c == QLatin1Char('\n')) {
            ++line;
            ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('/')) {
            while (i < n && source.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && at(i + 1) == QLatin1Char('*')) {
            i += 2;
            while (i < n && !(source.at(i) == QLatin1Char('*') && at(i + 1) == QLatin1Char('/'))) {
                if (source.at(i) == QLatin1Char('\n'))
                    ++line;
                ++i;
            }
            i += 2;
        } else if (c == QLatin1Char('\'')) {
            // A character literal (or a digit separator, which the next quote closes harmlessly).
            ++i;
            while (i < n && source.at(i) != QLatin1Char('\'') && source.at(i) != QLatin1Char('\n'))
                i += source.at(i) == QLatin1Char('\\') ? 2 : 1;
            ++i;
        } else if (c == QLatin1Char('"')) {
            const int startLine = line;
            QString text;
            ++i;
            while (i < n && source.at(i) != QLatin1Char('"') && source.at(i) != QLatin1Char('\n')) {
                if (source.at(i) == QLatin1Char('\\') && i + 1 < n) {
                    text += source.at(i);
                    ++i;
                }
                text += source.at(i);
                ++i;
            }
            ++i;
            literals.append({file, startLine, text});
        } else {
            ++i;
        }
    }
    return literals;
}

void forEachSourceFile(const QString &folder,
                       const std::function<void(const QString &, const QString &)> &visit)
{
    QDirIterator it(folder, {QStringLiteral("*.h"), QStringLiteral("*.cpp")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            visit(path, QString::fromUtf8(file.readAll()));
    }
}

QVector<SourceLiteral> sourceLiterals(const QString &folder)
{
    QVector<SourceLiteral> literals;
    forEachSourceFile(
        folder, [&](const QString &path, const QString &text) { literals += stringLiterals(text, path); });
    return literals;
}

QStringList templateNamesIn(const QString &literal)
{
    static const QRegularExpression name(QStringLiteral("^([A-Za-z][A-Za-z0-9_]*\\.bmp)(-[0-9.]+)?$"));
    QStringList names;
    for (const QString &part : literal.split(QLatin1Char('|'), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch match = name.match(part.trimmed());
        if (match.hasMatch())
            names.append(match.captured(1));
    }
    return names;
}

QStringList colourPatternsIn(const QString &literal)
{
    static const QRegularExpression separators(QStringLiteral("[|,]"));
    static const QRegularExpression pattern(QStringLiteral("^[0-9a-fA-F]{6}-[0-9a-fA-F]{6}$"));
    QStringList patterns;
    for (const QString &part : literal.split(separators, Qt::SkipEmptyParts)) {
        if (pattern.match(part.trimmed()).hasMatch())
            patterns.append(part.trimmed().toLower());
    }
    return patterns;
}

QMap<QString, QString> treeFiles(const QString &root)
{
    QMap<QString, QString> files;
    const QDir base(root);
    const auto add = [&](const QString &path) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            files.insert(base.relativeFilePath(path), QString::fromUtf8(file.readAll()));
    };
    add(base.filePath(QStringLiteral("CMakeLists.txt")));
    for (const char *folder : {"src", "tools", "resources", "tests", "bench", "cmake"}) {
        QDirIterator it(base.filePath(QLatin1String(folder)),
                        {QStringLiteral("*.h"), QStringLiteral("*.cpp"), QStringLiteral("CMakeLists.txt"),
                         QStringLiteral("*.cmake")},
                        QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            add(it.next());
    }
    return files;
}

namespace {
bool under(const QString &path, const char *folder)
{
    return path.startsWith(QLatin1String(folder) + QLatin1Char('/'));
}
} // namespace

QString withoutComments(const QString &source)
{
    QString out = source;
    for (int i = 0; i < out.size(); ++i) {
        if (out.at(i) == QLatin1Char('"')) {
            for (++i; i < out.size() && out.at(i) != QLatin1Char('"') && out.at(i) != QLatin1Char('\n'); ++i)
                if (out.at(i) == QLatin1Char('\\'))
                    ++i;
        } else if (out.midRef(i, 2) == QLatin1String("//")) {
            for (; i < out.size() && out.at(i) != QLatin1Char('\n'); ++i)
                out[i] = QLatin1Char(' ');
        } else if (out.midRef(i, 2) == QLatin1String("/*")) {
            for (; i < out.size() && out.midRef(i, 2) != QLatin1String("*/"); ++i)
                if (out.at(i) != QLatin1Char('\n'))
                    out[i] = QLatin1Char(' ');
            if (i < out.size())
                out[i] = out[i + 1] = QLatin1Char(' ');
        }
    }
    return out;
}

QVector<LayerBreach> worldLayerBreaches(const QMap<QString, QString> &files)
{
    static const QRegularExpression include(QStringLiteral("^\\s*#\\s*include\\s*[<\"]([^>\"]+)[>\"]"));
    static const QRegularExpression worldTarget(QStringLiteral("\\bcorvid_world\\b"));
    QVector<LayerBreach> breaches;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        const QString &path = it.key();
        const bool world = under(path, "src/world");
        const bool mayUseWorld =
            world || under(path, "src/app") || under(path, "tests") || under(path, "bench");
        const bool cmake =
            path.endsWith(QLatin1String("CMakeLists.txt")) || path.endsWith(QLatin1String(".cmake"));
        const QStringList originals = it.value().split(QLatin1Char('\n'));
        const QStringList lines = cmake ? originals : withoutComments(it.value()).split(QLatin1Char('\n'));
        for (int i = 0; i < lines.size(); ++i) {
            bool breach = false;
            if (cmake) {
                const QString code = lines.at(i).section(QLatin1Char('#'), 0, 0);
                breach = !mayUseWorld && worldTarget.match(code).hasMatch();
            } else if (const QRegularExpressionMatch match = include.match(lines.at(i)); match.hasMatch()) {
                const QString target = match.captured(1);
                const auto starts = [&](const char *folder) {
                    return target.startsWith(QLatin1String(folder) + QLatin1Char('/'));
                };
                breach = (!mayUseWorld && starts("world")) ||
                         (world && (starts("core") || starts("device") || starts("runtime")));
            }
            if (breach)
                breaches.append({path, i + 1, originals.value(i).trimmed()});
        }
    }
    return breaches;
}
