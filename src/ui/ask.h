#pragma once

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class Ask;
}

// The modal prompt for the name of a setting-set file. Callers read text() after it closes:
// the name confirmed with OK, or empty after Cancel or Esc. The line edit keeps what was typed,
// so the prompt shows the last text each time it opens.
class Ask : public QDialog
{
    Q_OBJECT
public:
    explicit Ask(QWidget *parent = nullptr);
    ~Ask() override;

    // Centres the prompt over the anchor (when there is one) and runs it modally. The result is
    // always 0, since both buttons end the run by hiding the prompt: read text() instead.
    int execCentredOn(QWidget *anchor);
    QString text() const { return m_enteredName; }

public slots:
    void on_ok_click();
    void on_cancel_click();
    // Esc and the window's close: like Cancel, so an earlier name is never taken as confirmed.
    void reject() override;

private:
    std::unique_ptr<Ui::Ask> m_ui;
    QString m_enteredName;
};
