#pragma once

#include "platform/crashrecord.h"

#include <QDialog>
#include <QString>
#include <memory>
#include <vector>

namespace Ui {
class ErrorForm;
}

// The report of one crash, made at the start after it: it uploads the crash record (already
// renamed to its report name) and deletes it when the service took it (result code 500). What
// happened is told in one error box for all the crashes reported at a start. The form
// itself is never shown.
class ErrorForm : public QDialog
{
    Q_OBJECT
public:
    // A crash as the box tells it: the record and the upload's result code.
    struct Sent
    {
        CrashRecord record;
        int code = -1;
    };
    // A record that could not be read whole: its file and the lines that could be read.
    struct Unreadable
    {
        QString path;
        QStringList lines;
    };

    ErrorForm(const QString &recordPath, QWidget *parent);
    ~ErrorForm() override;

    // Uploads the record, deletes it when the service took it; the result code.
    int upload();

    // The box's text: for each crash what crashed (the signal and the faulting address, lower-case
    // hex), the upload's result code and the installation's id; then each record that could not
    // be read whole, with what it holds.
    static QString reportText(const std::vector<Sent> &sent, const std::vector<Unreadable> &unreadable,
                              const QString &installation);
    // Shows the text in the error box over the parent; returns once the user closed it.
    static void showReport(QWidget *parent, const QString &text);

private slots:
    void on_pushButton_clicked();
    void replied();

private:
    std::unique_ptr<Ui::ErrorForm> m_ui;
    QString m_recordPath;
};
