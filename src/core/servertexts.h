#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The texts that change the main window at run time: quick-set alerts, widget alerts, widget
// properties, help entries, the tutorial and start-alert keys from the remote data, and the
// tooltips carried under ":/cfg/". Each is read here into plain records; the window applies them.
// Every text comes from outside: nothing read here is trusted to name a widget that exists, a
// property that is harmless, or an address that is safe to open.
namespace ServerTexts {

// Every "\r" removed, split at "\n", empty lines dropped; lines are not trimmed.
QStringList lines(const QString &text);
// The texts carried under ":/cfg/" are GBK; cut at the first NUL as every read text file is.
QString decodeGbk(const QByteArray &bytes);
// An address a remote text may have opened: http or https with a host.
bool isWebAddress(const QString &address);

// Quick-set alerts: "<pattern>=<entry>||<entry>...", an entry being "<type>|<text>". A line that
// does not split at "=" into exactly two non-empty pieces is void; a later line with the same
// pattern replaces the earlier one.
using QuickSetAlerts = QMap<QString, QStringList>;
QuickSetAlerts parseQuickSetAlerts(const QString &text);
// The entries of every pattern found anywhere in the set's name, in ascending pattern order. An
// invalid pattern matches nothing.
QStringList quickSetEntriesFor(const QuickSetAlerts &alerts, const QString &setName);
struct QuickSetEntry
{
    int type = 0; // 1 asks OK/Cancel; any other value informs and ends the walk
    QString text; // may itself hold "|"
};
QuickSetEntry parseQuickSetEntry(const QString &entry);

// Widget-alert content: "<times>|<values>|<url>|<text>", the text running to the end.
struct WidgetAlert
{
    int times = 0; // 0 or less (also a times that is no number): unlimited showings
    QString values;
    QString url;
    QString text;

    // Only "http://" addresses are opened for a widget alert.
    bool opensUrl() const;
};
WidgetAlert parseWidgetAlert(const QString &content);
// Whether a widget's current value (check state 0-2, spin value or combo index) is one of the
// alert's values ("_"-joined integers, "-1" for any). Push buttons match any listed value; other
// widgets never match.
bool widgetAlertValueMatches(const QString &objectName, const QString &values, int currentValue);

// Widget properties: "<object name>|<name>=<value>:<name>=<value>...", names and values trimmed;
// a pair without both is skipped, and so is a line with no object name or no pairs.
struct WidgetProperty
{
    QString name;
    QString value;
};
struct WidgetPropertyLine
{
    QString objectName;
    QList<WidgetProperty> properties;
};
QList<WidgetPropertyLine> parseWidgetProperties(const QString &text);
// Setting widgets and the account list store what they show: a remote text may change only how
// they look there ("text", "toolTip", "visible", "enabled", "styleSheet"), never their value or
// range. Other widgets take any property.
bool isRemotePropertyAllowed(const QString &objectName, const QString &property);

// Help entries: "<title>=<content>", the content running to the end of the line; the row is the
// line's place among the kept lines, so a line without a title leaves its row empty.
struct HelpEntry
{
    int row = 0;
    QString title;
    QString content;
};
QList<HelpEntry> parseHelpEntries(const QString &text);
// A help button's content, trimmed, read as "<text>|<url>": the text as it stands, the url trimmed.
struct HelpAction
{
    QString text;
    QString url;
};
HelpAction parseHelpAction(const QString &content);

// Tutorial: a line starting "focus" switches a tab, a line starting "alert" shows its text, any
// other line is skipped. The argument is everything after the line's first blank, trimmed.
struct TutorialStep
{
    enum Kind { Focus, Alert };
    Kind kind = Alert;
    QString argument;
};
QList<TutorialStep> parseTutorial(const QString &text);
// A focus path "<window>#<tab widget>-><page>"; only tab widgets named "tabWidget..." and pages
// named "tab_..." are taken.
struct FocusPath
{
    bool valid = false;
    QString tabWidget;
    QString page;
};
FocusPath parseFocusPath(const QString &path);

// Tooltips: "<object name>=<tip>", "<BR>" standing for a line break; a line that does not split at
// "=" into exactly two non-empty pieces is skipped.
struct Tooltip
{
    QString objectName;
    QString text;
};
QList<Tooltip> parseTooltips(const QString &text);

// A start alert's key "<name>_<times>" limits its showings over the installation's life. A key
// that is empty, does not split into two pieces or has an empty name is not limited; a limited
// key with times 0 or less (or no number) is never shown.
struct StartAlertKey
{
    bool limited = false;
    QString name;
    int times = 0;
};
StartAlertKey parseStartAlertKey(const QString &key);

} // namespace ServerTexts
