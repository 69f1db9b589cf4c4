#include "core/servertexts.h"

#include "core/qtool.h"
#include "platform/desktopservices.h"

#include <QRegularExpression>
#include <QTextCodec>
#include <QUrl>

namespace {

const QLatin1Char bar('|');
const QLatin1Char equals('=');

// "<left>=<right>" with both non-empty and no further "="; false otherwise.
bool splitPair(const QString &line, QString *left, QString *right)
{
    const QStringList pieces = line.split(equals, Qt::SkipEmptyParts);
    if (pieces.size() != 2)
        return false;
    *left = pieces.at(0);
    *right = pieces.at(1);
    return true;
}

// The value pieces of a widget alert as integers, 0 for a piece that is no number.
QList<int> alertValues(const QString &values)
{
    QList<int> numbers;
    const QStringList pieces = values.split(QLatin1Char('_'), Qt::SkipEmptyParts);
    for (const QString &piece : pieces)
        numbers.append(QTool::toInt(piece, 0));
    return numbers;
}

// The object names whose widgets hold a stored setting.
bool holdsStoredValue(const QString &objectName)
{
    return objectName.startsWith(QLatin1String("checkBox_")) ||
           objectName.startsWith(QLatin1String("spinBox_")) ||
           objectName.startsWith(QLatin1String("comboBox_")) ||
           objectName == QLatin1String("textEdit_GameAccts");
}

} // namespace

namespace ServerTexts {

QStringList lines(const QString &text)
{
    QString normalised = text;
    normalised.remove(QLatin1Char('\r'));
    return normalised.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QString decodeGbk(const QByteArray &bytes)
{
    const int nul = bytes.indexOf('\0');
    const QByteArray text = nul < 0 ? bytes : bytes.left(nul);
    QTextCodec *codec = QTextCodec::codecForName("GBK");
    return codec != nullptr ? codec->toUnicode(text) : QString::fromLatin1(text);
}

bool isWebAddress(const QString &address)
{
    return DesktopServices::isOpenableUrl(QUrl(address.trimmed(), QUrl::TolerantMode));
}

QuickSetAlerts parseQuickSetAlerts(const QString &text)
{
    QuickSetAlerts alerts;
    for (const QString &line : lines(text)) {
        QString pattern;
        QString entries;
        if (splitPair(line, &pattern, &entries))
            alerts.insert(pattern, entries.split(QStringLiteral("||"), Qt::SkipEmptyParts));
    }
    return alerts;
}

QStringList quickSetEntriesFor(const QuickSetAlerts &alerts, const QString &setName)
{
    QStringList entries;
    for (auto it = alerts.cbegin(); it != alerts.cend(); ++it) {
        // The backtracking limit of the expression engine keeps a hostile pattern from hanging
        // the window: a search that hits it counts as no match.
        const QRegularExpression pattern(it.key());
        if (pattern.isValid() && pattern.match(setName).hasMatch())
            entries += it.value();
    }
    return entries;
}

QuickSetEntry parseQuickSetEntry(const QString &entry)
{
    QuickSetEntry parsed;
    parsed.type = QTool::toInt(entry.section(bar, 0, 0), 0);
    parsed.text = entry.section(bar, 1);
    return parsed;
}

bool WidgetAlert::opensUrl() const
{
    return url.startsWith(QLatin1String("http://")) && isWebAddress(url);
}

WidgetAlert parseWidgetAlert(const QString &content)
{
    WidgetAlert alert;
    alert.times = QTool::toInt(content.section(bar, 0, 0), 0);
    alert.values = content.section(bar, 1, 1);
    alert.url = content.section(bar, 2, 2);
    alert.text = content.section(bar, 3);
    return alert;
}

bool widgetAlertValueMatches(const QString &objectName, const QString &values, int currentValue)
{
    if (values.isEmpty())
        return false;
    if (values == QLatin1String("-1"))
        return true;
    if (objectName.startsWith(QLatin1String("pushButton_")))
        return true;
    if (objectName.startsWith(QLatin1String("checkBox_")) ||
        objectName.startsWith(QLatin1String("spinBox_")) || objectName.startsWith(QLatin1String("comboBox_")))
        return alertValues(values).contains(currentValue);
    return false;
}

QList<WidgetPropertyLine> parseWidgetProperties(const QString &text)
{
    QList<WidgetPropertyLine> parsed;
    for (const QString &line : lines(text)) {
        WidgetPropertyLine widget;
        widget.objectName = line.section(bar, 0, 0);
        const QString pairs = line.section(bar, 1, 1);
        if (widget.objectName.isEmpty() || pairs.isEmpty())
            continue;
        const QStringList pieces = pairs.split(QLatin1Char(':'));
        for (const QString &piece : pieces) {
            WidgetProperty property;
            property.name = piece.section(equals, 0, 0).trimmed();
            property.value = piece.section(equals, 1, 1).trimmed();
            if (!property.name.isEmpty() && !property.value.isEmpty())
                widget.properties.append(property);
        }
        if (!widget.properties.isEmpty())
            parsed.append(widget);
    }
    return parsed;
}

bool isRemotePropertyAllowed(const QString &objectName, const QString &property)
{
    if (!holdsStoredValue(objectName))
        return true;
    static const QStringList looks = {QStringLiteral("text"), QStringLiteral("toolTip"),
                                      QStringLiteral("visible"), QStringLiteral("enabled"),
                                      QStringLiteral("styleSheet")};
    return looks.contains(property);
}

QList<HelpEntry> parseHelpEntries(const QString &text)
{
    QList<HelpEntry> entries;
    const QStringList kept = lines(text);
    for (int row = 0; row < kept.size(); ++row) {
        HelpEntry entry;
        entry.row = row;
        entry.title = kept.at(row).section(equals, 0, 0);
        entry.content = kept.at(row).section(equals, 1);
        if (!entry.title.isEmpty())
            entries.append(entry);
    }
    return entries;
}

HelpAction parseHelpAction(const QString &content)
{
    const QStringList pieces = content.trimmed().split(bar);
    HelpAction action;
    action.text = pieces.value(0);
    if (pieces.size() >= 2)
        action.url = pieces.at(1).trimmed();
    return action;
}

QList<TutorialStep> parseTutorial(const QString &text)
{
    QList<TutorialStep> steps;
    for (const QString &line : lines(text)) {
        TutorialStep step;
        if (line.startsWith(QLatin1String("focus")))
            step.kind = TutorialStep::Focus;
        else if (line.startsWith(QLatin1String("alert")))
            step.kind = TutorialStep::Alert;
        else
            continue;
        step.argument = line.section(QLatin1Char(' '), 1).trimmed();
        steps.append(step);
    }
    return steps;
}

FocusPath parseFocusPath(const QString &path)
{
    static const QRegularExpression tabPath(QStringLiteral("^tabWidget.*->tab_.+$"));
    const QString rest = path.section(QLatin1Char('#'), 1);
    FocusPath focus;
    if (!tabPath.match(rest).hasMatch())
        return focus;
    const QString arrow = QStringLiteral("->");
    focus.valid = true;
    focus.tabWidget = rest.section(arrow, 0, 0);
    focus.page = rest.section(arrow, 1);
    return focus;
}

QList<Tooltip> parseTooltips(const QString &text)
{
    QList<Tooltip> tooltips;
    for (const QString &line : lines(text)) {
        Tooltip tooltip;
        if (!splitPair(line, &tooltip.objectName, &tooltip.text))
            continue;
        tooltip.text.replace(QStringLiteral("<BR>"), QStringLiteral("\n"));
        tooltips.append(tooltip);
    }
    return tooltips;
}

StartAlertKey parseStartAlertKey(const QString &key)
{
    StartAlertKey parsed;
    const QStringList pieces = key.split(QLatin1Char('_'));
    if (key.isEmpty() || pieces.size() != 2 || pieces.at(0).isEmpty())
        return parsed;
    parsed.limited = true;
    parsed.name = pieces.at(0);
    parsed.times = QTool::toInt(pieces.at(1), 0);
    return parsed;
}

} // namespace ServerTexts
