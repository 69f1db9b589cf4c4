#pragma once

#include <QDialog>
#include <QString>

// The window that downloads a new build of the program. Not there yet: it shows nothing and
// fetches nothing.
class Downloader : public QDialog
{
    Q_OBJECT
public:
    explicit Downloader(QWidget *parent = nullptr);

    void setUrlAndShow(const QString &url, bool startNow);

signals:
    // Sent only after a whole download.
    void downloadCompleted();
};
