#pragma once

#include "core/settingitem.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <functional>

class Properties;
class QWidget;

// Ties the settings form's widgets to the settings: a setting of kind Check, Spin or Combo is
// shown in the form's QCheckBox "checkBox_" + key, QSpinBox "spinBox_" + key or QComboBox
// "comboBox_" + key (found among all descendants of the form by name and class), and a change
// the user makes there is stored by the setting's scope: Global in Configuration, Share and Game
// as the current box's values, Acct on the current box's account of the selected account tab.
// Text settings and prefixed widgets without a registered key of their kind are never bound.
//
// A widget is bound the first time a value is shown in it, and its change signal is then
// connected once for the window's life. Only user edits are stored: showing a value (which a
// spin box may clamp to its range, or a combo box turn into -1 when it has no such item) stores
// nothing, so a stored value the form cannot show is kept as it is.
//
// GUI thread only.
class SettingsFormBinding : public QObject
{
    Q_OBJECT
public:
    // The form's widgets are searched under form; currentIndex and currentBox name the box the
    // form shows (currentBox may answer nullptr before there are boxes).
    SettingsFormBinding(QWidget *form, std::function<int()> currentIndex,
                        std::function<Properties *()> currentBox, QObject *parent = nullptr);

    // Shows a box's settings list in the form when box is the current box; binds the widgets of
    // its keys whatever box it came from.
    void showBoxSettings(int box, const QList<SettingItem> &items);
    // Selects account tab index: the account widgets show that account of the current box (the
    // registered default where it stores no value). -1 (no tab) does nothing.
    void showAccount(int index);

    int currentAcctTab() const { return m_currentAcctTab; }
    // Every bound widget and its key.
    const QMap<QWidget *, QString> &settingWidgets() const { return m_settingWidgets; }

public slots:
    // Stores the sender's value (a bound widget) by its key's scope; ignored while showing.
    void on_settingsCheckBox_clicked();
    void on_settingsSpinBox_valueChanged();
    void on_settingsComboBox_changed();

private:
    // Finds the widget of a key's kind; shows the value when show is set; binds it on first sight.
    void showAndBind(const QString &key, SettingKind kind, const QVariant &value, bool show);
    template <typename Widget, typename Signal, typename Set>
    void showAndBindIn(const QString &name, const QString &key, Signal changed,
                       void (SettingsFormBinding::*writeSlot)(), bool show, Set set);
    void writeBack(QObject *sender);

    QWidget *m_form;
    std::function<int()> m_currentIndex;
    std::function<Properties *()> m_currentBox;
    QMap<QWidget *, QString> m_settingWidgets;
    int m_currentAcctTab = 0;
    bool m_showing = false;
};
