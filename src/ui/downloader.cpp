#include "ui/downloader.h"

#include "core/debuglog.h"
#include "core/systemtools.h"
#include "online/requestthread.h"
#include "ui_downloader.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

Downloader::Downloader(QWidget *parent) : QDialog(parent), m_ui(new Ui::Downloader)
{
    m_ui->setupUi(this);
    m_progressBar = new QProgressBar(this);
    m_progressBar->hide();
    m_cancelButton = new QPushButton(tr("取消"), this);
    m_cancelButton->setObjectName(QStringLiteral("pushButton_cancel"));
    connect(m_cancelButton, &QPushButton::clicked, this, &Downloader::cancel);
    m_layout = new QVBoxLayout(this);
    auto *row = new QHBoxLayout;
    row->addWidget(m_progressBar, 1);
    row->addWidget(m_cancelButton);
    m_layout->addLayout(row);
    setWindowFlags(Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint);
}

Downloader::~Downloader()
{
    // The request writes into the file from its thread: it ends before the file goes.
    delete m_request;
    m_request = nullptr;
}

QString Downloader::targetPath()
{
    return UpdateHandOff::downloadPath();
}

void Downloader::setUrlAndShow(const QString &url, bool startNow)
{
    show();
    m_url = url;
    if (startNow)
        start();
}

void Downloader::start()
{
    if (m_url.isEmpty())
        return;
    if (m_request) {
        debugLog(QStringLiteral("update download already runs: the new start is ignored"));
        return;
    }
    const QString target = targetPath();
    forceRemoveFile(target);
    m_file.reset(new QSaveFile(target));
    // Unbuffered: each chunk is on disk once written, so a full disk fails the write it cuts. What
    // a buffered file held back would be written while commit() closes it, and a cut there does
    // not fail the commit.
    if (!m_file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        debugLog(
            QStringLiteral("update download: %1 cannot be written (%2)").arg(target, m_file->errorString()));
        emit downloadFailed(
            QStringLiteral("the download cannot be written to %1: %2").arg(target, m_file->errorString()));
        m_file.reset();
        hide();
        return;
    }

    HttpRequest request;
    request.url = QUrl(m_url, QUrl::TolerantMode);
    request.maxBytes = MaxBytes;
    request.timeoutMs = TimeoutMs;
    request.stallMs = StallMs;
    QSaveFile *file = m_file.get();
    request.bodySink = [file](const QByteArray &chunk) {
        return file->write(chunk) == chunk.size();
    };
    m_request = new RequestThread(request, this);
    connect(m_request, &RequestThread::progress, this, &Downloader::onDownloadProgress);
    connect(m_request, &QThread::finished, this, &Downloader::replyFinished);
    m_request->start();

    m_progressBar->setValue(0);
    m_progressBar->show();
}

void Downloader::stop()
{
    if (m_stopped) {
        m_stopped = false;
        start();
        return;
    }
    if (m_request)
        m_request->requestStop();
    m_stopped = true;
}

void Downloader::cancel()
{
    // The request ends within a slice and replyFinished reports it like any failed download.
    if (m_request)
        m_request->requestStop();
}

void Downloader::reject()
{
    if (m_request)
        cancel();
    else
        QDialog::reject();
}

void Downloader::onDownloadProgress(qint64 received, qint64 total)
{
    m_progressBar->setMaximum(int(total));
    m_progressBar->setValue(int(received));
}

void Downloader::replyFinished()
{
    if (!m_request)
        return;
    m_request->wait(); // finished() goes out just before the thread's very end
    const HttpReply reply = m_request->reply();
    m_request->deleteLater();
    m_request = nullptr;
    hide();

    // The sink refuses a chunk not written whole, and commit() fails after any failed write.
    const bool complete = reply.isOk() && m_file->commit();
    QString reason;
    if (!complete) {
        reason = reply.isOk() ? m_file->errorString() : reply.failureReason();
        debugLog(QStringLiteral("update download failed: %1").arg(reason));
        m_file->cancelWriting();
    }
    m_file.reset();
    if (complete)
        emit downloadCompleted();
    else
        emit downloadFailed(QStringLiteral("the download failed: %1").arg(reason));
}
