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
volatile sig_atomic_t requested = 0;
// The exit routine is writing the record: a request now ends the process.
volatile sig_atomic_t saving = 0;

extern "C" void onExitSignal(int signal)
{
    // Only async-signal-safe work here: mark the request, then leave it in
    // the pipe for the event loop. A full pipe already holds a request, so a
    // lost byte loses nothing.
    const int saved = errno;
    // Asked again while the exit writes the record (a store that hangs):
    // the process ends at once. The store's commit file keeps both files
    // whole, old or new, whatever moment this is.
    if (saving)
        ::_exit(0);
    requested = 1;
    const unsigned char code = static_cast<unsigned char>(signal);
    const ssize_t written = ::write(writeEnd, &code, 1);
    (void)written;
    errno = saved;
}

void emptyPipe()
{
    unsigned char codes[16];
    while (::read(readEnd, codes, sizeof codes) > 0) {
    }
}

} // namespace

bool catchExitSignals()
{
    if (writeEnd >= 0)
        return true;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    readEnd = ends[0];
    writeEnd = ends[1];
    struct sigaction action = {};
    action.sa_handler = onExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
    return true;
}

bool exitRequested() { return requested != 0; }

int exitRequestFd() { return writeEnd >= 0 ? readEnd : -1; }

ExitSignals::ExitSignals(QObject* parent)
    : QObject(parent)
{
    if (!catchExitSignals())
        return;
    notifier_ = new QSocketNotifier(readEnd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ExitSignals::drain);
}

ExitSignals::~ExitSignals()
{
    if (!notifier_)
        return;
    delete notifier_;
    emptyPipe();
    requested = 0;
    saving = 0;
}

void ExitSignals::setSaving(bool on)
{
    saving = on && notifier_ ? 1 : 0;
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
