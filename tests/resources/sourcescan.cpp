#include "sourcescan.h"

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
