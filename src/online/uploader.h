#pragma once

#include "platform/httpclient.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QThread>

// Posts one local file to the service as a multipart form and turns the answer into a result
// code (see uploadResultCode). upload() runs on the caller's thread: the HTTP seam waits in
// real slices of at most 100 ms, processing that thread's events, and measures the 30 s limit
// on the clock seam. uploadSet() posts a text on the uploader's own thread and only logs the
// answer. One upload at a time per uploader.
class Uploader : public QThread
{
    Q_OBJECT
public:
    static constexpr qint64 TimeoutMs = 30000;

    Uploader();
    ~Uploader() override;

    // The uploader of the crash reports, made on first use and kept until the process ends.
    static Uploader *instance();

    // Stores the address and the path and uploads the file at once; the outcome is code().
    // A file that cannot be read sends nothing and gives -1; so does a call while uploadSet()
    // still runs. Always true.
    bool upload(const QString &url, const QString &filePath);
    // The result code of the last upload: 0 before any, else the answer's code or -1.
    int code() const { return m_code; }
    // How the last request ended, for log lines and tests; a default reply when nothing was sent.
    const HttpReply &lastReply() const { return m_lastReply; }

    // The form, with the file's bytes as the file part. False, leaving body and request as they
    // were, when the file cannot be read.
    bool buildNetReq(QByteArray &body, HttpRequest &request, const QString &url, const QString &filePath,
                     const QMap<QString, QString> &fields = {});
    // Posts the form made from a text (its name as the file name) on the uploader's own thread
    // and returns at once; the answer is only logged. False when an upload still runs.
    bool uploadSet(const QString &url, const QString &name, const QString &content,
                   const QMap<QString, QString> &fields = {});

signals:
    void replied();

protected:
    void run() override;

private:
    enum Mode { FileUpload = 1, SetUpload = 2 };
    void replyFinished(const HttpReply &reply);

    int m_code = 0;
    int m_mode = FileUpload;
    QString m_filePath;
    QString m_url;
    HttpRequest m_setRequest;
    HttpReply m_lastReply;
};
