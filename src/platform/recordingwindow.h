#pragma once

#include "platform/desktopwindow.h"

#include <QImage>
#include <QList>
#include <QStringList>
#include <functional>
#include <memory>

// A plain window on the simulated desktop that shows a picture and keeps the latest input it got,
// with the clock time of its arrival. Tests and tools use it wherever a real program's window
// would be; the simulated emulators give it a frame provider (what their screen shows) and an
// input forward (where their input goes). It is on the desktop from construction to destruction.
class RecordingWindow
{
public:
    struct Record
    {
        WindowInputEvent event;
        qint64 atMs = 0; // Clock::instance() time when the event arrived
    };

    // How many of the latest events a window keeps: an emulator's window lives as long as the
    // emulator runs, so it must not keep everything it was ever sent.
    static constexpr int kKeptEvents = 1024;

    // Gives what the window shows now, instead of the picture.
    using FrameProvider = std::function<QImage()>;
    // Receives every input event after it was recorded.
    using InputForward = std::function<void(const WindowInputEvent &)>;

    // An identity without a client size takes the picture's size.
    explicit RecordingWindow(const QImage &image, DesktopWindow::Identity identity = {});
    ~RecordingWindow();
    RecordingWindow(const RecordingWindow &) = delete;
    RecordingWindow &operator=(const RecordingWindow &) = delete;

    int handle() const;
    std::shared_ptr<DesktopWindow> window() const { return m_window; }

    void setImage(const QImage &image);
    QImage image() const;
    // Frames come from the provider while one is set (an empty one restores the picture). The
    // provider and the forward are called outside the window's lock, so they may call back in.
    void setFrameProvider(FrameProvider provider);
    void setInputForward(InputForward forward);
    // How many times a frame was taken from the window.
    int frameCount() const;

    // The latest kKeptEvents events, oldest first.
    QList<Record> records() const;
    QList<WindowInputEvent> events() const;
    // The events in their readable form (WindowInputEvent::describe), in order of arrival.
    QStringList describedEvents() const;
    void clearEvents();

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared; // also held by the window's callbacks
    std::shared_ptr<DesktopWindow> m_window;
};
