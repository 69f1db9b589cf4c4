#include "support/httpresponder.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QMutexLocker>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWaitCondition>
#include <atomic>

namespace {
constexpr int kEndlessChunk = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 404:
        return "Not Found";
    case 500:
        return "Internal Server Error";
    default:
        return "Status";
    }
}

// The length of a complete request at the start of the buffer, 0 while it is incomplete.
int completeRequestLength(const QByteArray &buffer)
{
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return 0;
    qint64 contentLength = 0;
    for (const QByteArray &line : buffer.left(headEnd).split('\n')) {
        const int colon = line.indexOf(':');
        if (colon > 0 && line.left(colon).trimmed().toLower() == "content-length")
            contentLength = line.mid(colon + 1).trimmed().toLongLong();
    }
    const qint64 total = headEnd + 4 + contentLength;
    return buffer.size() >= total ? int(total) : 0;
}

// Hands out connections that speak TLS with the given certificate.
class TlsServer : public QTcpServer
{
public:
    TlsServer(const QSslCertificate &certificate, const QSslKey &key, QObject *parent)
        : QTcpServer(parent), m_certificate(certificate), m_key(key)
    {}

protected:
    void incomingConnection(qintptr descriptor) override
    {
        auto *socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            return;
        }
        socket->setLocalCertificate(m_certificate);
        socket->setPrivateKey(m_key);
        addPendingConnection(socket);
        socket->startServerEncryption();
    }

private:
    QSslCertificate m_certificate;
    QSslKey m_key;
};

bool makeSelfSignedCertificate(const QString &dir, QSslCertificate *certificate, QSslKey *key)
{
    const QString certificatePath = dir + QStringLiteral("/cert.pem");
    const QString keyPath = dir + QStringLiteral("/key.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "1", "-subj", "/CN=127.0.0.1",
                   "-keyout", keyPath, "-out", certificatePath});
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0)
        return false;
    QFile certificateFile(certificatePath);
    QFile keyFile(keyPath);
    if (!certificateFile.open(QIODevice::ReadOnly) || !keyFile.open(QIODevice::ReadOnly))
        return false;
    *certificate = QSslCertificate(&certificateFile, QSsl::Pem);
    *key = QSslKey(&keyFile, QSsl::Rsa, QSsl::Pem);
    return !certificate->isNull() && !key->isNull();
}
} // namespace

class HttpResponder::Server : public QObject
{
public:
    mutable QMutex mutex;
    mutable QWaitCondition arrived;
    Reply reply;
    std::function<Reply(const QByteArray &)> replyFor;
    std::function<void()> onStall;
    QList<QByteArray> requests;
    std::atomic<qint64> bytesSent{0};
    QTcpServer *server = nullptr;

    quint16 listen(const QString &certificateDir)
    {
        if (certificateDir.isEmpty()) {
            server = new QTcpServer(this);
        } else {
            QSslCertificate certificate;
            QSslKey key;
            if (!makeSelfSignedCertificate(certificateDir, &certificate, &key))
                return 0;
            server = new TlsServer(certificate, key, this);
        }
        if (!server->listen(QHostAddress::LocalHost, 0))
            return 0;
        QObject::connect(server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = server->nextPendingConnection())
                serve(socket);
        });
        return server->serverPort();
    }

    void serve(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::bytesWritten, socket,
                         [this](qint64 bytes) { bytesSent += bytes; });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            const int length = completeRequestLength(*buffer);
            if (length == 0)
                return;
            Reply scripted;
            std::function<Reply(const QByteArray &)> made;
            std::function<void()> stalled;
            const QByteArray request = buffer->left(length);
            {
                QMutexLocker lock(&mutex);
                requests << request;
                scripted = reply;
                made = replyFor;
                stalled = onStall;
                arrived.wakeAll();
            }
            if (made)
                scripted = made(request);
            buffer->clear();
            QObject::disconnect(socket, &QTcpSocket::readyRead, socket, nullptr);
            answer(socket, scripted, stalled);
        });
    }

    static void answer(QTcpSocket *socket, const Reply &scripted, const std::function<void()> &stalled)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(scripted.status) + ' ' +
                          reasonPhrase(scripted.status) + "\r\nConnection: close\r\n";
        for (const auto &header : scripted.headers)
            head += header.first + ": " + header.second + "\r\n";
        if (scripted.ending == Reply::Chunked)
            head += "Transfer-Encoding: chunked\r\n";
        else if (scripted.ending != Reply::Endless)
            head += "Content-Length: " + QByteArray::number(scripted.body.size()) + "\r\n";
        head += "\r\n";
        socket->write(head);
        switch (scripted.ending) {
        case Reply::Whole:
            socket->write(scripted.body);
            socket->disconnectFromHost();
            break;
        case Reply::CutShort:
            socket->write(scripted.body.left(scripted.body.size() / 2));
            socket->flush();
            socket->disconnectFromHost();
            break;
        case Reply::Chunked: {
            constexpr int kChunk = 1000;
            for (int at = 0; at < scripted.body.size(); at += kChunk) {
                const QByteArray chunk = scripted.body.mid(at, kChunk);
                socket->write(QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n");
            }
            socket->write("0\r\n\r\n");
            socket->disconnectFromHost();
            break;
        }
        case Reply::Stall:
            socket->flush();
            if (stalled)
                stalled();
            break;
        case Reply::Endless: {
            const QByteArray chunk(kEndlessChunk, 'x');
            QObject::connect(socket, &QTcpSocket::bytesWritten, socket, [socket, chunk] {
                if (socket->state() == QAbstractSocket::ConnectedState &&
                    socket->bytesToWrite() < kEndlessChunk)
                    socket->write(chunk);
            });
            socket->write(chunk);
            break;
        }
        }
    }
};

HttpResponder::Reply HttpResponder::Reply::withStatus(int status, const QByteArray &body)
{
    Reply reply;
    reply.status = status;
    reply.body = body;
    return reply;
}

HttpResponder::Reply HttpResponder::Reply::redirect(const QByteArray &location)
{
    Reply reply = withStatus(302, QByteArray());
    reply.headers << qMakePair(QByteArray("Location"), location);
    return reply;
}

HttpResponder::Reply HttpResponder::Reply::endingWith(Ending ending, const QByteArray &body)
{
    Reply reply = ok(body);
    reply.ending = ending;
    return reply;
}

HttpResponder::HttpResponder(Transport transport) : m_transport(transport)
{
    m_server = new Server;
    m_server->moveToThread(&m_thread);
    m_thread.start();
    const QString certificateDir = transport == SelfSignedTls ? m_certificateDir.path() : QString();
    QMetaObject::invokeMethod(
        m_server, [this, certificateDir] { m_port = m_server->listen(certificateDir); },
        Qt::BlockingQueuedConnection);
}

HttpResponder::~HttpResponder()
{
    // The server and its sockets belong to the responder's thread and end there.
    QMetaObject::invokeMethod(
        m_server, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void HttpResponder::setReply(const Reply &reply)
{
    QMutexLocker lock(&m_server->mutex);
    m_server->reply = reply;
}

void HttpResponder::setReplyFor(std::function<Reply(const QByteArray &request)> replyFor)
{
    QMutexLocker lock(&m_server->mutex);
    m_server->replyFor = std::move(replyFor);
}

void HttpResponder::setOnStall(std::function<void()> onStall)
{
    QMutexLocker lock(&m_server->mutex);
    m_server->onStall = std::move(onStall);
}

QUrl HttpResponder::url(const QString &path) const
{
    const QString scheme = m_transport == SelfSignedTls ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(m_port).arg(path));
}

int HttpResponder::requestCount() const
{
    QMutexLocker lock(&m_server->mutex);
    return m_server->requests.size();
}

QList<QByteArray> HttpResponder::requests() const
{
    QMutexLocker lock(&m_server->mutex);
    return m_server->requests;
}

qint64 HttpResponder::bytesSent() const
{
    return m_server->bytesSent.load();
}

bool HttpResponder::waitForRequests(int count, int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    QMutexLocker lock(&m_server->mutex);
    while (m_server->requests.size() < count) {
        if (!m_server->arrived.wait(&m_server->mutex, deadline))
            return m_server->requests.size() >= count;
    }
    return true;
}

quint16 HttpResponder::closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}
