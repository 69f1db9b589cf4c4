#include "app/quitsignals.h"

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {
constexpr std::array<int, 3> kQuitSignals = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the event loop; -1 when no object is installed.
volatile sig_atomic_t g_writeEnd = -1;
int g_pipe[2] = {-1, -1};
struct sigaction g_previous[kQuitSignals.size()];

void onQuitSignal(int signal)
{
    const int savedErrno = errno;
    const int fd = g_writeEnd;
    if (fd >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        // A full pipe already holds a request to quit: nothing is lost by dropping this one.
        [[maybe_unused]] const ssize_t written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

void closePipe()
{
    for (int &fd : g_pipe) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}
} // namespace

QuitSignals::QuitSignals(std::function<void(int signal)> quit, QObject *parent)
    : QObject(parent), m_quit(std::move(quit))
{
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    g_writeEnd = g_pipe[1];
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &QuitSignals::readPipe);

    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < kQuitSignals.size(); ++i)
        ::sigaction(kQuitSignals[i], &action, &g_previous[i]);
}

QuitSignals::~QuitSignals()
{
    if (!m_notifier)
        return;
    for (size_t i = 0; i < kQuitSignals.size(); ++i)
        ::sigaction(kQuitSignals[i], &g_previous[i], nullptr);
    g_writeEnd = -1;
    delete m_notifier;
    closePipe();
}

void QuitSignals::readPipe()
{
    unsigned char numbers[64];
    ssize_t count = 0;
    int last = 0;
    while ((count = ::read(g_pipe[0], numbers, sizeof numbers)) > 0)
        last = numbers[count - 1];
    // Signals that came together ask for one way out.
    if (last != 0 && m_quit)
        m_quit(last);
}
