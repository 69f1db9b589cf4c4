#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>

// One request of the program to a web service.
struct HttpRequest
{
    QUrl url;
    QByteArray method = "GET";
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    qint64 maxBytes = 4 * 1024 * 1024; // a longer body fails the request
    qint64 timeoutMs = 15000; // from the start of the request to the end of the body, on the clock seam
    // When above 0: this long without a body byte, from the start of the request or from the
    // last byte, ends the request as Stalled (on the clock seam), however far off timeoutMs is.
    qint64 stallMs = 0;
    // When set, the body goes to the sink chunk by chunk as it arrives (HttpReply::body stays
    // empty), so a long download never sits in memory; a sink that answers false (a failed
    // write) ends the request as Stopped. Called on the fetching thread.
    std::function<bool(const QByteArray &chunk)> bodySink;
    // When set, told after each chunk the bytes received so far and the announced length
    // (-1 when the answer announced none). Called on the fetching thread.
    std::function<void(qint64 received, qint64 total)> onProgress;
};

struct HttpReply
{
    enum Outcome {
        Finished,       // the server answered with a status and a whole body (see status)
        AddressRefused, // the address rule refused the address; nothing was sent
        NetworkError,   // no answer, or the connection broke (errorText says how)
        TimedOut,
        Stalled, // no body byte for HttpRequest::stallMs
        TooLarge,
        Incomplete, // the body ended before its announced length
        Stopped,    // the caller asked the request to stop
    };

    Outcome outcome = NetworkError;
    int status = 0; // the HTTP status when the server answered, else 0
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    QString errorText; // Qt's words for a network error

    // A finished request with status 200: the only reply a caller may use.
    bool isOk() const { return outcome == Finished && status == 200; }
    // Why the reply cannot be used, for log lines: "HTTP status 500", "time-out", "stalled", "too large",
    // "incomplete", "address refused", "stopped" or Qt's error text; empty for a usable reply.
    QString failureReason() const;
};

// The one way the program talks to web services. Addresses must pass the address rule
// (isAllowedAddress); redirects are never followed (a 3xx is a finished reply with that status);
// TLS peers are verified. The call blocks its thread: it waits for the socket in real slices of
// at most 100 ms, processing that thread's events, and measures the request's time limit on the
// clock seam, so a test moves a VirtualClock past the limit instead of waiting for it.
class HttpClient
{
public:
    static constexpr int kSliceMs = 100;
    // What the network thread holds unread at most: beyond it the sender waits for the reader, so
    // an endless or fast answer neither piles up in memory nor keeps that thread busy past the end.
    static constexpr qint64 kReadBufferBytes = 1024 * 1024;

    // https to any host, or http to a literal loopback address (127.0.0.0/8, ::1) or "localhost",
    // decided from the text alone (no name lookup); never a user name or password in the address.
    static bool isAllowedAddress(const QUrl &url);
    // The address as log lines may show it: without its user part.
    static QString displayAddress(const QUrl &url);

    // stopRequested is asked between slices; when it answers true the request ends as Stopped.
    static HttpReply fetch(const HttpRequest &request, const std::function<bool()> &stopRequested = {});
};
