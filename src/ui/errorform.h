#pragma once

#include "platform/crashrecord.h"

#include <QDialog>
#include <QString>
#include <memory>

namespace Ui {
class ErrorForm;
}

// The report of one crash, made at the start after it: it uploads the crash record (already
// renamed to its report name), deletes it when the service took it (result code 500) and tells
// the user what happened in a critical message box over its parent. The form itself is never
// shown.
class ErrorForm : public QDialog
{
    Q_OBJECT
public:
    ErrorForm(const CrashRecord &record, const QString &recordPath, QWidget *parent);
    ~ErrorForm() override;

    // Uploads the record and shows the report; returns once the user has closed the box.
    void writeCrashReport();

    // The box's text: what crashed (the signal and the faulting address, lower-case hex), the
    // upload's result code and the installation's id.
    static QString reportText(const CrashRecord &record, int code, const QString &installation);

private slots:
    void on_pushButton_clicked();
    void replied();

private:
    std::unique_ptr<Ui::ErrorForm> m_ui;
    CrashRecord m_record;
    QString m_recordPath;
};
