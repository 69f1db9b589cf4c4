#pragma once

#include "platform/httpclient.h"

#include <QThread>
#include <atomic>

// One service request on a thread of its own, for windows that must stay responsive while it
// runs. The owner connects QThread::finished (delivered on its own thread) and then reads
// reply(). Deleting a running request stops it and waits for its thread, which takes at most
// one wait slice of the HTTP seam.
class RequestThread : public QThread
{
    Q_OBJECT
public:
    explicit RequestThread(const HttpRequest &request, QObject *parent = nullptr);
    ~RequestThread() override;

    // The answer; valid once the thread has finished.
    const HttpReply &reply() const { return m_reply; }
    // Ends the request within a slice; it then finishes as Stopped.
    void requestStop() { m_stop = true; }

signals:
    // Bytes received so far and the announced length (-1 when none), from the request's thread.
    void progress(qint64 received, qint64 total);

protected:
    void run() override;

private:
    HttpRequest m_request;
    HttpReply m_reply;
    std::atomic<bool> m_stop{false};
};
