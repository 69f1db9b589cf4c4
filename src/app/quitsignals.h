#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

// The signals that ask the program to end (SIGTERM from a shutdown or a logout, SIGINT from
// Ctrl-C, SIGHUP when the terminal or the session goes) reach the event loop instead of ending
// the process where it stands: the handler only writes the signal's number into a pipe, and the
// event loop reads it and calls quit, so the program leaves the way its own close does.
//
// One object at a time; the previous handlers come back when it goes. When the pipe cannot be
// made, the signals keep their previous handling.
class QuitSignals : public QObject
{
    Q_OBJECT
public:
    explicit QuitSignals(std::function<void(int signal)> quit, QObject *parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals &) = delete;
    QuitSignals &operator=(const QuitSignals &) = delete;

private:
    void readPipe();

    std::function<void(int)> m_quit;
    QSocketNotifier *m_notifier = nullptr;
};
