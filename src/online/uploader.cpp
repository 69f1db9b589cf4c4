#include "online/uploader.h"

#include "core/debuglog.h"
#include "core/jsontool.h"
#include "core/systemtools.h"
#include "online/uploadreply.h"
#include "platform/clock.h"
#include "platform/crashcapture.h"

#include <QFile>
#include <QRandomGenerator>

namespace {
const QByteArray kCrLf = "\r\n";
const QByteArray kEightBit = "Content-Transfer-Encoding: 8bit\r\n";

// 27 hyphens and three numbers drawn from a generator seeded with the second of the upload, so
// two uploads within one second share their boundary.
QByteArray boundaryOfSecond(qint64 second)
{
    QRandomGenerator generator{quint32(quint64(second))};
    const quint32 r1 = generator.generate() & 0x7fffffff;
    const quint32 r2 = generator.generate() & 0x7fffffff;
    const quint32 r3 = generator.generate() & 0x7fffffff;
    return QByteArray(27, '-') + QByteArray::number(r3) + QByteArray::number(r2) + QByteArray::number(r1);
}

QByteArray delimiter(const QByteArray &boundary)
{
    return kCrLf + "--" + boundary + kCrLf;
}

QByteArray disposition(const QString &name)
{
    return QStringLiteral("Content-Disposition: form-data; name=\"%1\"\r\n").arg(name).toLatin1();
}

// The parts "name", one per field in key order, "visibility" and "file"; fileHead is the file
// part's Content-Disposition line as it goes out.
QByteArray multipartBody(const QByteArray &boundary, const QString &name,
                         const QMap<QString, QString> &fields, const QByteArray &fileHead,
                         const QByteArray &content)
{
    QByteArray body = delimiter(boundary) + disposition(QStringLiteral("name")) + kEightBit + kCrLf;
    body += name.toUtf8();
    for (auto field = fields.constBegin(); field != fields.constEnd(); ++field)
        body += delimiter(boundary) + disposition(field.key()) + kEightBit + kCrLf + field.value().toUtf8();
    body += delimiter(boundary) + disposition(QStringLiteral("visibility")) + kEightBit + kCrLf + "0";
    body += delimiter(boundary) + fileHead + kEightBit + kCrLf + content;
    body += kCrLf + "--" + boundary + "--" + kCrLf;
    return body;
}

const char kFileHead[] = "Content-Disposition: form-data; name=\"file\"; filename=\"";

HttpRequest postRequest(const QString &url, const QByteArray &boundary, const QByteArray &body)
{
    HttpRequest request;
    request.url = QUrl(url, QUrl::TolerantMode);
    request.method = "POST";
    request.headers << qMakePair(QByteArray("Content-Type"), "multipart/form-data; boundary=" + boundary)
                    << qMakePair(QByteArray("Content-Length"), QByteArray::number(body.size()));
    request.body = body;
    request.timeoutMs = Uploader::TimeoutMs;
    return request;
}
} // namespace

Uploader::Uploader() = default;

Uploader::~Uploader()
{
    requestInterruption();
    wait();
}

Uploader *Uploader::instance()
{
    static Uploader *uploader = new Uploader;
    return uploader;
}

bool Uploader::upload(const QString &url, const QString &filePath)
{
    m_url = url;
    m_filePath = filePath;
    if (isRunning()) {
        debugLog(QStringLiteral("upload refused: an upload still runs"));
        m_code = -1;
        return true;
    }
    m_mode = FileUpload;
    run();
    return true;
}

bool Uploader::buildNetReq(QByteArray &body, HttpRequest &request, const QString &url,
                           const QString &filePath, const QMap<QString, QString> &fields)
{
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return false;
    const QByteArray boundary = boundaryOfSecond(Clock::instance().secsSinceEpoch());
    const QByteArray fileHead = (QLatin1String(kFileHead) + filePath + QStringLiteral("\"\r\n")).toLatin1();
    body = multipartBody(boundary, fileNameOfPath(filePath), fields, fileHead, content);
    request = postRequest(url, boundary, body);
    return true;
}

bool Uploader::uploadSet(const QString &url, const QString &name, const QString &content,
                         const QMap<QString, QString> &fields)
{
    if (isRunning())
        return false;
    const QByteArray boundary = boundaryOfSecond(Clock::instance().secsSinceEpoch());
    const QByteArray fileHead = QByteArray(kFileHead) + name.toUtf8() + "\"" + kCrLf;
    const QByteArray body = multipartBody(boundary, name, fields, fileHead, content.toLatin1());
    m_setRequest = postRequest(url, boundary, body);
    m_mode = SetUpload;
    start();
    return true;
}

void Uploader::run()
{
    if (QThread::currentThread() == this)
        CrashCapture::prepareThread();
    if (m_mode == SetUpload) {
        replyFinished(HttpClient::fetch(m_setRequest));
        return;
    }
    m_code = 0;
    m_lastReply = HttpReply();
    QByteArray body;
    HttpRequest request;
    if (!buildNetReq(body, request, m_url, m_filePath)) {
        // An unreadable file is no upload: nothing goes out.
        m_lastReply.errorText = QStringLiteral("unreadable file");
        m_code = -1;
        debugLog(QStringLiteral("upload code -1 (the file cannot be read)"));
        return;
    }
    replyFinished(HttpClient::fetch(request));
}

void Uploader::replyFinished(const HttpReply &reply)
{
    m_lastReply = reply;
    if (m_mode == SetUpload) {
        debugLog(QStringLiteral("uploadset ") +
                 (reply.isOk() ? JsonTool::stringUntilNul(reply.body) : reply.failureReason()));
        return;
    }
    UploadReply answer;
    answer.finished = reply.outcome == HttpReply::Finished;
    answer.error = answer.finished ? QNetworkReply::NoError : QNetworkReply::UnknownNetworkError;
    answer.httpStatus = reply.status;
    answer.body = reply.body;
    m_code = uploadResultCode(answer);
    const QString reason = reply.failureReason();
    debugLog(QStringLiteral("upload code %1%2")
                 .arg(m_code)
                 .arg(reason.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(reason)));
}
