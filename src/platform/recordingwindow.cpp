#include "platform/recordingwindow.h"

#include "platform/clock.h"
#include "platform/desktop.h"

#include <QMutex>
#include <QMutexLocker>

struct RecordingWindow::Shared
{
    mutable QMutex mutex;
    QImage image;
    int frames = 0;
    QList<Record> records;
    // Held by shared pointers so a call copies a pointer, not the callable, under the lock.
    std::shared_ptr<const FrameProvider> provider;
    std::shared_ptr<const InputForward> forward;
};

RecordingWindow::RecordingWindow(const QImage &image, DesktopWindow::Identity identity)
    : m_shared(std::make_shared<Shared>())
{
    m_shared->image = image;
    if (!identity.clientSize.isValid())
        identity.clientSize = image.size();
    m_window = std::make_shared<DesktopWindow>(identity);

    std::shared_ptr<Shared> shared = m_shared;
    m_window->setFrameSource([shared] {
        std::shared_ptr<const FrameProvider> provider;
        {
            QMutexLocker lock(&shared->mutex);
            ++shared->frames;
            if (!shared->provider)
                return shared->image;
            provider = shared->provider;
        }
        return (*provider)();
    });
    m_window->setInputSink([shared](const WindowInputEvent &event) {
        const qint64 now = Clock::instance().msecsSinceEpoch();
        std::shared_ptr<const InputForward> forward;
        {
            QMutexLocker lock(&shared->mutex);
            shared->records << Record{event, now};
            if (shared->records.size() > kKeptEvents)
                shared->records.removeFirst();
            forward = shared->forward;
        }
        if (forward)
            (*forward)(event);
    });
    Desktop::instance().addWindow(m_window);
}

RecordingWindow::~RecordingWindow()
{
    Desktop::instance().removeWindow(m_window->handle());
}

int RecordingWindow::handle() const
{
    return m_window->handle();
}

void RecordingWindow::setImage(const QImage &image)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->image = image;
}

QImage RecordingWindow::image() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->image;
}

void RecordingWindow::setFrameProvider(FrameProvider provider)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->provider = provider ? std::make_shared<const FrameProvider>(std::move(provider)) : nullptr;
}

void RecordingWindow::setInputForward(InputForward forward)
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->forward = forward ? std::make_shared<const InputForward>(std::move(forward)) : nullptr;
}

int RecordingWindow::frameCount() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->frames;
}

QList<RecordingWindow::Record> RecordingWindow::records() const
{
    QMutexLocker lock(&m_shared->mutex);
    return m_shared->records;
}

QList<WindowInputEvent> RecordingWindow::events() const
{
    QList<WindowInputEvent> result;
    for (const Record &record : records())
        result << record.event;
    return result;
}

QStringList RecordingWindow::describedEvents() const
{
    QStringList result;
    for (const Record &record : records())
        result << record.event.describe();
    return result;
}

void RecordingWindow::clearEvents()
{
    QMutexLocker lock(&m_shared->mutex);
    m_shared->records.clear();
}
