#include "platform/exitsignals.h"

#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

constexpr int kSignals[] = {SIGTERM, SIGHUP, SIGINT};

// The kernel runs the handler on whichever thread of the process it picks
// (the store's, the sound's), and the marks it sets are read on others:
// they are atomics, which a handler may use only when they take no lock.
static_assert(std::atomic<int>::is_always_lock_free);

// The pipe's ends; the handler sees only the writing end. The reading end
// is set before the writing end is, so a thread that sees the writing end
// sees the reading end too.
std::atomic<int> writeEnd{-1};
std::atomic<int> readEnd{-1};
std::atomic<int> requested{0};
// The exit routine is writing the record: a request now ends the process.
std::atomic<int> saving{0};

extern "C" void onExitSignal(int signal)
{
    // Only async-signal-safe work here: mark the request, then leave it in
    // the pipe for the event loop. A full pipe already holds a request, so a
    // lost byte loses nothing.
    const int saved = errno;
    // Asked again while the exit writes the record (a store that hangs):
    // the process ends at once. The store's commit file keeps both files
    // whole, old or new, whatever moment this is.
    if (saving.load() != 0)
        ::_exit(0);
    requested.store(1);
    const unsigned char code = static_cast<unsigned char>(signal);
    const ssize_t written = ::write(writeEnd.load(), &code, 1);
    (void)written;
    errno = saved;
}

void emptyPipe()
{
    unsigned char codes[16];
    while (::read(readEnd.load(), codes, sizeof codes) > 0) {
    }
}

} // namespace

bool catchExitSignals()
{
    if (writeEnd.load() >= 0)
        return true;
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return false;
    readEnd.store(ends[0]);
    writeEnd.store(ends[1]);
    struct sigaction action = {};
    action.sa_handler = onExitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : kSignals)
        ::sigaction(s, &action, nullptr);
    return true;
}

bool exitRequested() { return requested.load() != 0; }

int exitRequestFd() { return writeEnd.load() >= 0 ? readEnd.load() : -1; }

ExitSignals::ExitSignals(QObject* parent)
    : QObject(parent)
{
    if (!catchExitSignals())
        return;
    notifier_ = new QSocketNotifier(readEnd.load(), QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &ExitSignals::drain);
}

ExitSignals::~ExitSignals()
{
    if (!notifier_)
        return;
    delete notifier_;
    emptyPipe();
    requested.store(0);
    saving.store(0);
}

void ExitSignals::setSaving(bool on)
{
    saving.store(on && notifier_ ? 1 : 0);
}

void ExitSignals::drain()
{
    unsigned char codes[16];
    ssize_t n;
    while ((n = ::read(readEnd.load(), codes, sizeof codes)) > 0)
        for (ssize_t i = 0; i < n; ++i)
            emit received(codes[i]);
}

} // namespace platform
