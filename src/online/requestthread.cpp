#include "online/requestthread.h"

#include "platform/crashcapture.h"

RequestThread::RequestThread(const HttpRequest &request, QObject *parent)
    : QThread(parent), m_request(request)
{}

RequestThread::~RequestThread()
{
    requestStop();
    wait();
}

void RequestThread::run()
{
    CrashCapture::prepareThread();
    HttpRequest request = m_request;
    request.onProgress = [this](qint64 received, qint64 total) {
        emit progress(received, total);
    };
    m_reply = HttpClient::fetch(request, [this] { return m_stop.load(); });
}
