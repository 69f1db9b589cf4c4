#include "ui/settingsformbinding.h"

#include "core/configuration.h"
#include "core/debuglog.h"
#include "core/gameacct.h"
#include "core/properties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QScopedValueRollback>
#include <QSpinBox>

SettingsFormBinding::SettingsFormBinding(QWidget *form, std::function<int()> currentIndex,
                                         std::function<Properties *()> currentBox, QObject *parent)
    : QObject(parent), m_form(form), m_currentIndex(std::move(currentIndex)),
      m_currentBox(std::move(currentBox))
{}

void SettingsFormBinding::showBoxSettings(int box, const QList<SettingItem> &items)
{
    const bool current = m_currentIndex() == box;
    for (const SettingItem &item : items)
        showAndBind(item.key(), item.kind(), item.value(), current);
}

void SettingsFormBinding::showAccount(int index)
{
    if (index == -1)
        return;
    debugLog(QStringLiteral("on_tabWidget_acctSet_currentChanged %1").arg(index));
    m_currentAcctTab = index;
    Properties *box = m_currentBox();
    const QList<GameAcct *> accts = box ? box->gameAccts() : QList<GameAcct *>();
    if (index < 0 || index >= accts.size())
        return;
    const GameAcct *acct = accts.at(index);
    const Configuration &configuration = Configuration::instance();
    for (const QString &key : configuration.keysOfScope(SettingScope::Acct))
        showAndBind(key, configuration.itemKind(key), acct->setting(key), true);
}

template <typename Widget, typename Signal, typename Set>
void SettingsFormBinding::showAndBindIn(const QString &name, const QString &key, Signal changed,
                                        void (SettingsFormBinding::*writeSlot)(), bool show, Set set)
{
    auto *widget = m_form->findChild<Widget *>(name);
    if (!widget)
        return;
    if (show)
        set(widget);
    if (m_settingWidgets.contains(widget))
        return;
    m_settingWidgets.insert(widget, key);
    connect(widget, changed, this, writeSlot);
}

void SettingsFormBinding::showAndBind(const QString &key, SettingKind kind, const QVariant &value, bool show)
{
    // Whatever a widget emits while it is being set is the form's doing, not the user's.
    QScopedValueRollback<bool> showing(m_showing, true);
    switch (kind) {
    case SettingKind::Check:
        showAndBindIn<QCheckBox>(
            QStringLiteral("checkBox_") + key, key, &QCheckBox::clicked,
            &SettingsFormBinding::on_settingsCheckBox_clicked, show,
            [&](QCheckBox *check) { check->setCheckState(value.toBool() ? Qt::Checked : Qt::Unchecked); });
        break;
    case SettingKind::Spin:
        showAndBindIn<QSpinBox>(QStringLiteral("spinBox_") + key, key,
                                qOverload<int>(&QSpinBox::valueChanged),
                                &SettingsFormBinding::on_settingsSpinBox_valueChanged, show,
                                [&](QSpinBox *spin) { spin->setValue(value.toInt()); });
        break;
    case SettingKind::Combo:
        showAndBindIn<QComboBox>(QStringLiteral("comboBox_") + key, key,
                                 qOverload<int>(&QComboBox::currentIndexChanged),
                                 &SettingsFormBinding::on_settingsComboBox_changed, show,
                                 [&](QComboBox *combo) { combo->setCurrentIndex(value.toInt()); });
        break;
    default:
        break;
    }
}

void SettingsFormBinding::on_settingsCheckBox_clicked()
{
    writeBack(sender());
}

void SettingsFormBinding::on_settingsSpinBox_valueChanged()
{
    writeBack(sender());
}

void SettingsFormBinding::on_settingsComboBox_changed()
{
    writeBack(sender());
}

void SettingsFormBinding::writeBack(QObject *sender)
{
    auto *widget = qobject_cast<QWidget *>(sender);
    if (m_showing || !widget || !m_settingWidgets.contains(widget))
        return;
    const QString key = m_settingWidgets.value(widget);
    QVariant value;
    if (auto *check = qobject_cast<QCheckBox *>(widget))
        value = check->checkState() == Qt::Checked;
    else if (auto *spin = qobject_cast<QSpinBox *>(widget))
        value = spin->value();
    else if (auto *combo = qobject_cast<QComboBox *>(widget))
        value = combo->currentIndex();
    Configuration &configuration = Configuration::instance();
    const SettingScope scope = configuration.item(key).scope();
    if (scope == SettingScope::Global) {
        configuration.setValue(key, value);
        return;
    }
    Properties *box = m_currentBox();
    if (!box)
        return;
    if (scope == SettingScope::Acct)
        box->setAcctValue(m_currentAcctTab, key, value);
    else
        box->setValue(key, value, true);
}
