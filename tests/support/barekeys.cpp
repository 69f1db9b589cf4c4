#include "support/barekeys.h"

#include <QRegularExpression>

namespace BareKeys {

bool isBareKey(const QString &message)
{
    static const QRegularExpression key(
        QStringLiteral("^(?:[A-Za-z][A-Za-z0-9*%]*(?:_+[A-Za-z0-9*%]+)+_*(?: [-+]?\\d+(?:\\.\\d+)?)*"
                       "|(?:\\[[-+]?\\d+\\])+)$"));
    return key.match(message.trimmed()).hasMatch();
}

QStringList linesOf(const QString &logText)
{
    static const QRegularExpression prefix(
        QStringLiteral("^\\[\\d+-\\d+\\]\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d "));
    QStringList found;
    for (const QString &line :
         logText.split(QRegularExpression(QStringLiteral("\r?\n")), Qt::SkipEmptyParts)) {
        const QRegularExpressionMatch head = prefix.match(line);
        if (isBareKey(head.hasMatch() ? line.mid(head.capturedLength()) : line))
            found << line;
    }
    return found;
}

} // namespace BareKeys
