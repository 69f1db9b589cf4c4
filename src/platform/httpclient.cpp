#include "platform/httpclient.h"

#include "platform/clock.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThread>
#include <QTimer>

namespace {
const QString kLocalhost = QStringLiteral("localhost");

bool isLoopbackHost(const QString &host)
{
    if (host.compare(kLocalhost, Qt::CaseInsensitive) == 0)
        return true;
    QHostAddress address;
    if (!address.setAddress(host))
        return false;
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        return (address.toIPv4Address() >> 24) == 127;
    return address == QHostAddress(QHostAddress::LocalHostIPv6);
}

bool hasUserPart(const QUrl &url)
{
    return !url.userInfo(QUrl::FullyEncoded).isEmpty() ||
           url.authority(QUrl::FullyEncoded).contains(QLatin1Char('@'));
}
} // namespace

QString HttpReply::failureReason() const
{
    switch (outcome) {
    case Finished:
        return status == 200 ? QString() : QStringLiteral("HTTP status %1").arg(status);
    case AddressRefused:
        return QStringLiteral("address refused");
    case TimedOut:
        return QStringLiteral("time-out");
    case Stalled:
        return QStringLiteral("stalled");
    case TooLarge:
        return QStringLiteral("too large");
    case Incomplete:
        return QStringLiteral("incomplete");
    case Stopped:
        return QStringLiteral("stopped");
    case NetworkError:
        break;
    }
    return errorText.isEmpty() ? QStringLiteral("network error") : errorText;
}

bool HttpClient::isAllowedAddress(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty() || hasUserPart(url))
        return false;
    const QString scheme = url.scheme();
    if (scheme == QLatin1String("https"))
        return true;
    return scheme == QLatin1String("http") && isLoopbackHost(url.host());
}

QString HttpClient::displayAddress(const QUrl &url)
{
    return url.toString(QUrl::RemoveUserInfo);
}

HttpReply HttpClient::fetch(const HttpRequest &request, const std::function<bool()> &stopRequested)
{
    HttpReply result;
    if (!isAllowedAddress(request.url)) {
        result.outcome = HttpReply::AddressRefused;
        return result;
    }

    QUrl url = request.url;
    const bool loopback = url.scheme() == QLatin1String("http");
    // "localhost" is taken at its word: the connection goes to the loopback address, never to
    // whatever a name lookup might answer.
    if (url.host().compare(kLocalhost, Qt::CaseInsensitive) == 0)
        url.setHost(QStringLiteral("127.0.0.1"));

    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    if (loopback)
        manager.setProxy(QNetworkProxy::NoProxy);

    QNetworkRequest networkRequest(url);
    networkRequest.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                                QNetworkRequest::ManualRedirectPolicy);
    networkRequest.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    if (!loopback) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        networkRequest.setSslConfiguration(tls);
    }
    for (const auto &header : request.headers)
        networkRequest.setRawHeader(header.first, header.second);

    // The time limit starts before the request leaves, so no answer can come before it starts.
    const qint64 started = Clock::instance().msecsSinceEpoch();
    const qint64 deadline = started + request.timeoutMs;
    qint64 lastByte = started;
    QNetworkReply *reply = request.method == "GET" && request.body.isEmpty()
                               ? manager.get(networkRequest)
                               : manager.sendCustomRequest(networkRequest, request.method, request.body);
    reply->setReadBufferSize(kReadBufferBytes);
    QEventLoop loop;
    QTimer slice;
    slice.setSingleShot(true);
    QObject::connect(&slice, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, &QEventLoop::quit);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);

    auto failWith = [&](HttpReply::Outcome outcome) {
        reply->abort();
        result.outcome = outcome;
        result.body.clear();
        return result;
    };

    qint64 received = 0;
    while (true) {
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const qint64 announced = length.toLongLong();
        if (received > request.maxBytes || announced > request.maxBytes)
            return failWith(HttpReply::TooLarge);
        if (!chunk.isEmpty()) {
            lastByte = Clock::instance().msecsSinceEpoch();
            if (!request.bodySink)
                result.body += chunk;
            else if (!request.bodySink(chunk))
                return failWith(HttpReply::Stopped);
            if (request.onProgress)
                request.onProgress(received, length.isValid() ? announced : -1);
        }
        if (reply->isFinished())
            break;
        // A thread told to end is stopped as well: its event loops no longer wait.
        if ((stopRequested && stopRequested()) || QThread::currentThread()->isInterruptionRequested())
            return failWith(HttpReply::Stopped);
        const qint64 now = Clock::instance().msecsSinceEpoch();
        if (now >= deadline)
            return failWith(HttpReply::TimedOut);
        if (request.stallMs > 0 && now - lastByte >= request.stallMs)
            return failWith(HttpReply::Stalled);
        slice.start(kSliceMs);
        loop.exec();
        slice.stop();
    }

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.headers = reply->rawHeaderPairs();
    if (!status.isValid()) {
        result.outcome = HttpReply::NetworkError;
        result.errorText = reply->errorString();
        result.body.clear();
        return result;
    }
    result.status = status.toInt();
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    if (announced.isValid() && announced.toLongLong() != received) {
        result.outcome = HttpReply::Incomplete;
        return result;
    }
    // An error after a status line and a whole body is an HTTP error status, which the status
    // already tells; any other error means the body did not arrive whole.
    const QNetworkReply::NetworkError error = reply->error();
    const bool statusError = error >= QNetworkReply::ContentAccessDenied &&
                             error <= QNetworkReply::UnknownServerError && result.status != 200;
    if (error != QNetworkReply::NoError && !statusError) {
        result.outcome = HttpReply::NetworkError;
        result.errorText = reply->errorString();
        return result;
    }
    result.outcome = HttpReply::Finished;
    return result;
}
