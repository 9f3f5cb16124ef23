#pragma once
// The termination requests of the system (SIGTERM at a logout or a `kill`,
// SIGHUP when the session or terminal goes, SIGINT from Ctrl+C) turned into
// an ordinary event of the window thread. The signal handler only writes the
// signal's number into a pipe; the event loop reads it and emits `received`,
// where the game can run its exit safely. While an object of this class
// lives, these signals no longer end the process by themselves.
#include <QObject>

class QSocketNotifier;

namespace platform {

class ExitSignals : public QObject {
    Q_OBJECT
public:
    explicit ExitSignals(QObject* parent = nullptr);
    // Puts the handlers that were in place before back.
    ~ExitSignals() override;

    // Whether the handlers are in place (false when the pipe could not be
    // made; the signals then keep their default effect).
    bool active() const { return active_; }

signals:
    // One request, with its signal number, delivered from the event loop.
    void received(int signal);

private:
    void drain();
    QSocketNotifier* notifier_ = nullptr;
    bool active_ = false;
};

} // namespace platform
