// Texts from the remote data and the resources that change the window at run time: quick-set
// alerts, widget alerts, widget properties, help entries and tooltips. Every one of them comes
// from outside: boxes show their texts as plain text, only web addresses are opened, and the
// widgets that show a stored setting take no property that would change what they store.

#include "ui/mainwindow.h"

#include "core/configuration.h"
#include "core/debuglog.h"
#include "core/qtool.h"
#include "core/servertexts.h"
#include "core/systemtools.h"
#include "runtime/gameparams.h"
#include "ui/settingsformbinding.h"
#include "ui_mainwindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>

namespace {
// The counters of the alerts' showings, in the program-wide settings.
const QString kShowingCounterPrefix = QStringLiteral("global_");

// The prefixes of the widgets whose use may show an alert, and the signal each fires by.
enum class AlertSignal { Clicked, SpinValue, ComboIndex };
struct AlertPrefix
{
    const char *prefix;
    AlertSignal signal;
};
const AlertPrefix kAlertPrefixes[] = {
    {"checkBox_", AlertSignal::Clicked},
    {"pushButton_", AlertSignal::Clicked},
    {"spinBox_", AlertSignal::SpinValue},
    {"comboBox_", AlertSignal::ComboIndex},
};

// The value an alert's values are compared with: check state, spin value or combo index.
int alertWidgetValue(QWidget *widget)
{
    if (auto *check = qobject_cast<QCheckBox *>(widget))
        return int(check->checkState());
    if (auto *spin = qobject_cast<QSpinBox *>(widget))
        return spin->value();
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentIndex();
    return 0;
}
} // namespace

void MainWindow::openRemoteAddress(const QString &url)
{
    if (ServerTexts::isWebAddress(url))
        QTool::openUrl(url.trimmed());
    else if (!url.trimmed().isEmpty())
        debugLog(QStringLiteral("not opened (no web address): ") + url);
}

int MainWindow::plainMessageBox(int icon, const QString &title, const QString &text, int buttons)
{
    QMessageBox box(QMessageBox::Icon(icon), title, text, QMessageBox::StandardButtons(buttons), this);
    // QMessageBox opens the links of rich text itself, whatever their scheme.
    box.setTextFormat(Qt::PlainText);
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    return box.exec();
}

void MainWindow::parseTooltips()
{
    const QString path = QStringLiteral(":/cfg/tooltips_%1.ini").arg(Configuration::instance().uiLocale());
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    for (const ServerTexts::Tooltip &tip :
         ServerTexts::parseTooltips(ServerTexts::decodeGbk(file.readAll()))) {
        if (auto *widget = findChild<QWidget *>(tip.objectName)) {
            widget->setToolTip(tip.text);
            widget->setToolTipDuration(0);
        }
    }
}

void MainWindow::parseQuickSetAlerts()
{
    quickSetInterceptors = ServerTexts::parseQuickSetAlerts(m_params.quickSetAlerts());
}

QStringList MainWindow::filterAllInterceptors(const QString &name) const
{
    return ServerTexts::quickSetEntriesFor(quickSetInterceptors, name);
}

bool MainWindow::interceptQuickSetWarning(const QString &name)
{
    for (const QString &entry : filterAllInterceptors(name)) {
        const ServerTexts::QuickSetEntry alert = ServerTexts::parseQuickSetEntry(entry);
        if (alert.type == 1) {
            if (plainMessageBox(QMessageBox::Question, tr("are you sure use this setting?"), alert.text,
                                QMessageBox::Ok | QMessageBox::Cancel) != QMessageBox::Ok)
                return true;
            continue;
        }
        plainMessageBox(QMessageBox::Information, tr("info"), alert.text, QMessageBox::Ok);
        return false;
    }
    return false;
}

void MainWindow::buildWidgetAlerts(QWidget *root)
{
    if (!root)
        return;
    for (QObject *child : root->children()) {
        const QString name = child->objectName();
        const AlertPrefix *match = nullptr;
        for (const AlertPrefix &prefix : kAlertPrefixes)
            if (name.startsWith(QLatin1String(prefix.prefix))) {
                match = &prefix;
                break;
            }
        if (!match) {
            if (auto *widget = qobject_cast<QWidget *>(child))
                buildWidgetAlerts(widget);
            continue;
        }
        if (auto *button = qobject_cast<QAbstractButton *>(child);
            button && match->signal == AlertSignal::Clicked)
            connect(button, &QAbstractButton::clicked, this, &MainWindow::widgetAlert);
        else if (auto *spin = qobject_cast<QSpinBox *>(child);
                 spin && match->signal == AlertSignal::SpinValue)
            connect(spin, qOverload<int>(&QSpinBox::valueChanged), this, &MainWindow::widgetAlert);
        else if (auto *combo = qobject_cast<QComboBox *>(child);
                 combo && match->signal == AlertSignal::ComboIndex)
            connect(combo, qOverload<int>(&QComboBox::currentIndexChanged), this, &MainWindow::widgetAlert);
    }
}

void MainWindow::widgetAlert()
{
    auto *widget = qobject_cast<QWidget *>(sender());
    if (!widget || !ui)
        return;
    // Values the window shows or fills in are not the user's doing: they neither show nor count.
    if (m_changingOnItsOwn || m_settings->isShowing())
        return;
    const QString name = widget->objectName();
    debugLog(QStringLiteral("objName  ") + name);
    const QString content = m_params.widgetAlert(name);
    debugLog(QStringLiteral("alertContent  ") + content);
    if (content.isEmpty())
        return;
    const ServerTexts::WidgetAlert alert = ServerTexts::parseWidgetAlert(content);
    // Counted before the value test: a firing that shows nothing still uses one showing.
    if (!consumeAlertQuota(name, alert.times))
        return;
    if (alert.text.isEmpty() && alert.url.isEmpty())
        return;
    if (!isValidValue(widget, alert.values))
        return;
    if (!alert.text.isEmpty())
        plainMessageBox(QMessageBox::Information, tr("info"), alert.text, QMessageBox::Ok);
    if (alert.opensUrl())
        QTool::openUrl(alert.url);
}

bool MainWindow::consumeShowing(const QString &name, int times)
{
    Configuration &configuration = Configuration::instance();
    const QString counter = kShowingCounterPrefix + name;
    const int count = configuration.intValue(counter);
    if (count >= times)
        return false;
    configuration.setValue(counter, count + 1);
    return true;
}

bool MainWindow::consumeAlertQuota(const QString &name, int times)
{
    return times <= 0 || consumeShowing(name, times);
}

bool MainWindow::isValidValue(QWidget *widget, const QString &values) const
{
    if (values == QLatin1String("-1"))
        return true;
    if (!widget)
        return false;
    return ServerTexts::widgetAlertValueMatches(widget->objectName(), values, alertWidgetValue(widget));
}

void MainWindow::parseRemoteWidgetProps()
{
    for (const ServerTexts::WidgetPropertyLine &line :
         ServerTexts::parseWidgetProperties(m_params.remoteWidgetProps())) {
        auto *widget = findChild<QWidget *>(line.objectName);
        if (!widget)
            continue;
        for (const ServerTexts::WidgetProperty &property : line.properties) {
            if (!ServerTexts::isRemotePropertyAllowed(line.objectName, property.name)) {
                debugLog(
                    QStringLiteral("remote property %1 of %2 not applied: the widget shows a stored setting")
                        .arg(property.name, line.objectName));
                continue;
            }
            changeOnItsOwn(
                [&] { widget->setProperty(property.name.toLocal8Bit().constData(), property.value); });
        }
    }
}

void MainWindow::parseSoftHelp()
{
    // A refresh can come while a help box is open: the clicked button goes once that box is closed.
    for (auto it = helpItems.cbegin(); it != helpItems.cend(); ++it) {
        ui->gridLayout_helpItems->removeWidget(it.key());
        it.key()->hide();
        it.key()->deleteLater();
    }
    helpItems.clear();
    for (const ServerTexts::HelpEntry &entry : ServerTexts::parseHelpEntries(m_params.softHelp())) {
        auto *button = new QPushButton(entry.title);
        button->setFlat(true);
        button->setFixedSize(500, 40);
        button->setStyleSheet(QStringLiteral("text-align:left;"));
        connect(button, &QPushButton::clicked, this, &MainWindow::onHelpItemClicked);
        helpItems.insert(button, entry.content);
        ui->gridLayout_helpItems->addWidget(button, entry.row, 0);
    }
}

void MainWindow::onHelpItemClicked()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button || !helpItems.contains(button))
        return;
    const QString content = helpItems.value(button).trimmed();
    if (content.isEmpty())
        return;
    debugLog(content);
    const ServerTexts::HelpAction action = ServerTexts::parseHelpAction(content);
    if (!action.text.isEmpty())
        plainMessageBox(QMessageBox::Information, tr("info"), action.text, QMessageBox::Ok);
    openRemoteAddress(action.url);
}
