#pragma once
// The termination requests of the system (SIGTERM at a logout or a `kill`,
// SIGHUP when the session or terminal goes, SIGINT from Ctrl+C) turned into
// an ordinary event of the window thread. The signal handler only marks the
// request and writes the signal's number into a pipe; the event loop reads it
// and emits `received`, where the game can run its exit safely. Once the
// handlers are in place they stay until the process ends, so these signals
// never end the process by themselves.
#include <QObject>

class QSocketNotifier;

namespace platform {

// Puts the handlers in place for the rest of the process (once; later calls
// do nothing). The program does this first of all, so a request that comes
// while the window is still being made waits in the pipe instead of killing
// the process. Returns whether the handlers are in place (false when the pipe
// could not be made; the signals then keep their default effect).
bool catchExitSignals();

// Whether a termination signal has arrived: set by the handler itself, so it
// is true from the moment of the signal, before the event loop has read the
// pipe. Blocking pauses look at it to end early. Cleared when an ExitSignals
// object ends.
bool exitRequested();

// The pipe's reading end, readable while a request waits in it; -1 when the
// handlers are not in place. A sleep of the window thread waits on it too, so
// a signal wakes it whichever thread the kernel runs the handler on.
int exitRequestFd();

class ExitSignals : public QObject {
    Q_OBJECT
public:
    // Catches the signals (if that is not done yet) and reads the requests
    // from the event loop while the object lives, those that came before it
    // included.
    explicit ExitSignals(QObject* parent = nullptr);
    // Stops reading; the handlers stay. The pipe is emptied and the request
    // mark cleared, so a later object starts afresh.
    ~ExitSignals() override;

    bool active() const { return notifier_ != nullptr; }
    // While the exit routine writes the record, a termination request ends
    // the process at once (status 0) instead of waiting in the pipe: a save
    // that hangs (a store on a dead network share) cannot keep the game from
    // ending. Cleared when the object ends.
    void setSaving(bool on);

signals:
    // One request, with its signal number, delivered from the event loop.
    void received(int signal);

private:
    void drain();
    QSocketNotifier* notifier_ = nullptr;
};

} // namespace platform
