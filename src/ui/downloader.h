#pragma once

#include "runtime/updatehandoff.h"

#include <QDialog>
#include <QString>
#include <memory>

class QProgressBar;
class QPushButton;
class QSaveFile;
class QVBoxLayout;
class RequestThread;
namespace Ui {
class Downloader;
}

// The update download: a small frameless window with a progress bar that fetches the new build
// into UpdateHandOff::downloadPath() and then sends downloadCompleted(). The file only
// appears when the whole answer arrived: status 200, as many bytes as announced, every byte
// written; anything else leaves no file and sends downloadFailed() with the reason, and the
// window hides either way. A download that receives nothing for StallMs, or that the user
// cancels (its Cancel button, Esc), ends the same way: failed, told once.
class Downloader : public QDialog
{
    Q_OBJECT
public:
    // Answers longer than this are cut off as failed: an endless answer must not fill the disk.
    static constexpr qint64 MaxBytes = 256LL * 1024 * 1024;
    // The whole download, on the clock seam.
    static constexpr qint64 TimeoutMs = 60LL * 60 * 1000;
    // No byte for this long ends the download long before TimeoutMs, on the clock seam.
    static constexpr qint64 StallMs = 60LL * 1000;

    explicit Downloader(QWidget *parent = nullptr);
    ~Downloader() override;

    // Shows the window, keeps the address and starts the download when startNow is true.
    void setUrlAndShow(const QString &url, bool startNow);
    bool isDownloading() const { return m_request != nullptr; }
    // The full path of the downloaded file.
    static QString targetPath();

signals:
    // UpdateHandOff::downloadPath() is closed and holds the whole answer.
    void downloadCompleted();
    // The download ended without a whole file (or could not begin); the reason, for the user.
    void downloadFailed(const QString &reason);

public slots:
    // Starts the download of the kept address; ignored while one runs or without an address.
    void start();
    // Aborts the running download, or, after an abort, starts again.
    void stop();
    // Ends the running download as failed; nothing when none runs.
    void cancel();
    // Esc cancels a running download rather than hiding a window that goes on downloading.
    void reject() override;

private slots:
    void onDownloadProgress(qint64 received, qint64 total);
    void replyFinished();

private:
    std::unique_ptr<Ui::Downloader> m_ui;
    QVBoxLayout *m_layout;
    QProgressBar *m_progressBar;
    QPushButton *m_cancelButton;
    QString m_url;
    std::unique_ptr<QSaveFile> m_file;
    RequestThread *m_request = nullptr;
    bool m_stopped = false;
};
