#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QPair>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

// A web service for tests: an HTTP/1.1 server on 127.0.0.1 (never another address) on a thread
// of its own, answering every request with the reply the test scripted. Each connection serves
// one request and is closed after a whole reply. It keeps every request it got.
class HttpResponder
{
public:
    struct Reply
    {
        enum Ending {
            Whole,    // headers with Content-Length, then the whole body
            CutShort, // Content-Length of the whole body, half of it sent, then the connection closed
            Stall,    // headers with Content-Length, then nothing until the client gives up
            Endless,  // headers without a length, then body bytes for as long as the client reads
            Chunked,  // headers without a length, the whole body in chunked transfer coding
        };
        int status = 200;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;
        Ending ending = Whole;

        static Reply ok(const QByteArray &body) { return withStatus(200, body); }
        static Reply withStatus(int status, const QByteArray &body);
        static Reply redirect(const QByteArray &location);
        static Reply endingWith(Ending ending, const QByteArray &body);
    };

    enum Transport {
        Plain,
        // TLS with a certificate of its own that nobody signed (made with the openssl tool); no
        // verifying client may accept it.
        SelfSignedTls,
    };

    explicit HttpResponder(Transport transport = Plain);
    ~HttpResponder();
    HttpResponder(const HttpResponder &) = delete;
    HttpResponder &operator=(const HttpResponder &) = delete;

    // The reply for every later request (by default 200 with an empty body).
    void setReply(const Reply &reply);
    // A reply made for each later request from the request as it arrived (request line,
    // headers and body), on the responder's thread; it takes the place of setReply's reply.
    void setReplyFor(std::function<Reply(const QByteArray &request)> replyFor);
    // Called on the responder's thread once a stalling reply's headers are out.
    void setOnStall(std::function<void()> onStall);

    // Listening; false when the server or its certificate could not be set up.
    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // The address of a path here ("https" for the TLS responder).
    QUrl url(const QString &path = QStringLiteral("/remote")) const;
    int requestCount() const;
    // Each request as it arrived: request line, headers and body.
    QList<QByteArray> requests() const;
    // Bytes the sockets have handed to the system so far, headers included, on all connections.
    qint64 bytesSent() const;
    // Waits in real time, for the test's own pace: true once count requests have arrived.
    bool waitForRequests(int count, int timeoutMs = 5000) const;

    // A loopback port that nothing listens on.
    static quint16 closedPort();

private:
    class Server;

    Transport m_transport;
    QThread m_thread;
    QTemporaryDir m_certificateDir;
    Server *m_server = nullptr;
    quint16 m_port = 0;
};
