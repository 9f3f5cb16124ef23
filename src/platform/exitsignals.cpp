#include "platform/exitsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The pipe's ends; the handler sees only the writing end.
volatile sig_atomic_t writeEnd = -1;
int readEnd = -1;
struct sigaction previous[3];

extern "C" void onExitSignal(int signal)
{
    // Nothing but write() here: the request waits in the pipe for the event
    // loop. A full pipe already holds a request, so a lost byte loses nothing.
    const int saved = errno;
    const unsigned char code = static_cast<unsigned char>(signal);
    const ssize_t written = ::write(writeEnd, &code, 1);
    (void)written;
    errno = saved;
}

} // namespace

ExitSignals::ExitSignals(QObject* parent)
    : QObject(parent)
{
    if (writeEnd >= 0)
        return;   // one set of handlers per process
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    readEnd = ends[0];
    writeEnd = ends[1];
    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ExitSignals::drain);

    struct sigaction action = {};
    action.sa_handler = onExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &action, &previous[i]);
    active_ = true;
}

ExitSignals::~ExitSignals()
{
    if (!active_)
        return;
    for (int i = 0; i < 3; ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    delete notifier_;
    const int w = writeEnd;
    writeEnd = -1;
    ::close(w);
    ::close(readEnd);
    readEnd = -1;
}

void ExitSignals::drain()
{
    unsigned char codes[16];
    ssize_t n;
    while ((n = ::read(readEnd, codes, sizeof codes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            emit received(codes[i]);
}

} // namespace platform
