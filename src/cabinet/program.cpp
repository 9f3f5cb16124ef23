#include "cabinet/program.h"
#include "cabinet/dezeriv.h"
#include "platform/exitsignals.h"
#include "toolkit/runtime.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QSessionManager>

#include <cstdio>
#include <cstdlib>

namespace cabinet {

namespace {

// The window whose record an unexpected end of the process must still save.
dezeriv* liveWindow = nullptr;

// Qt's X11 back end ends the process with exit() when the display connection
// breaks (the X server ended, the session went). The exit handlers run on the
// window thread, from inside the event loop: the exit routine runs there
// without the display (no sound, no display-mode request, no window closed),
// writes the record once, and the process ends at once, before the other exit
// handlers tear the libraries down under the still-running threads.
void saveOnProcessExit()
{
    dezeriv* window = liveWindow;
    if (!window)
        return;
    liveWindow = nullptr;
    window->quitgame(dezeriv::ExitCause::DisplayLost);
    std::fflush(nullptr);
    std::_Exit(1);
}

} // namespace

int runprogram(platform::StoreLock& lock, const std::function<platform::Services()>& services)
{
    // A logout or a kill (SIGTERM, SIGHUP, SIGINT) is caught from here on
    // (main has already caught them) and read from the event loop.
    platform::ExitSignals exitSignals;
    dezeriv* window = nullptr;
    // Before the window, and once the exit has run (its box saying that the
    // record could not be saved may be open), a request only ends the event
    // loops, the box's included: nothing is written.
    QObject::connect(&exitSignals, &platform::ExitSignals::received, qApp, [&window] {
        if (window && !window->exiting())
            window->quitgame(dezeriv::ExitCause::Signal);
        else
            QCoreApplication::exit(0);
    });

    // Two copies on one store would each write their own record at exit,
    // the last one erasing the other's money: without the lock the game does
    // not start, and touches nothing of the store.
    // The store cannot be used safely: a box names the file and the reason,
    // and the game ends before it reads or writes anything.
    auto refuse = [](const QString& path, const QString& reason) {
        const QFileInfo file(path);
        const QString where = path.isEmpty()
            ? QStringLiteral("(there is no settings folder: %1)").arg(reason)
            : QStringLiteral("%1 (%2: %3)").arg(tk::unbrokenPath(file.absolutePath()), file.fileName(), reason);
        tk::msgbox(QStringLiteral("The game cannot lock its player records in the folder %1, so it cannot keep "
                                  "a second copy of the game from changing them. The game will not start.")
                       .arg(where),
                   tk::vbCritical);
        return 1;
    };
    switch (lock.claim()) {
    case platform::StoreLock::Claim::Taken:
        break;
    case platform::StoreLock::Claim::HeldElsewhere:
        tk::msgbox(QStringLiteral("The game is already running."), tk::vbExclamation);
        return 1;
    case platform::StoreLock::Claim::Unavailable:
        return refuse(lock.path(), lock.reason());
    }
    // Asked to end before anything was read: nothing to keep.
    if (platform::exitRequested())
        return 0;

    // Before anything is read: a save that a kill or a power cut cut off is
    // completed or undone. A record file that is not a file (a named pipe
    // would block the game in its first read) refuses the store, and so does
    // a save that cannot be completed (a rename that fails): its files would
    // be read half saved. Nothing is written; the next start tries again.
    const platform::Services chosen = services();
    if (chosen.settings && !chosen.settings->prepare(dezeriv::recordapps())) {
        const QString file = tk::unbrokenPath(chosen.settings->lastErrorFile());
        const QString reason = chosen.settings->lastErrorReason();
        if (chosen.settings->lastErrorNotAFile()) {
            // The record file itself (or a link there that leads to no
            // regular file), or something at a name a save makes.
            const bool record = chosen.settings->lastErrorFile().endsWith(QLatin1String(".ini"));
            const QString link = reason.startsWith(QLatin1String("a link")) ? QStringLiteral(": it is ") + reason
                                                                                : QString();
            tk::msgbox(record ? QStringLiteral("The player's record file %1 is not a regular file%2. Move it out of "
                                               "the way, then start the game again.")
                                    .arg(file, link)
                              : QStringLiteral("The game saves the player's record through %1, and something else is "
                                               "there (%2). Move it out of the way, then start the game again.")
                                    .arg(file, reason),
                       tk::vbCritical);
            return 1;
        }
        if (chosen.settings->lastErrorKind() == platform::SaveFailure::Pending) {
            tk::msgbox(QStringLiteral("The game could not finish saving the player's record: the file %1 could "
                                      "not be replaced: %2. The game will not start, so as not to use a half-saved "
                                      "record; it will try again at the next start.")
                           .arg(file, reason),
                       tk::vbCritical);
            return 1;
        }
        // The record is whole (a flush or a removal failed): the player is
        // told, and the game starts.
        const bool untidied = chosen.settings->lastErrorKind() == platform::SaveFailure::Untidied;
        tk::msgbox(untidied ? QStringLiteral("The game readied the player's record, but could not tidy up %1, which "
                                             "it no longer needs: %2.\n\nThe record is whole and kept, and the game "
                                             "goes on; the next save tries again.")
                                  .arg(file, reason)
                            : QStringLiteral("The game readied the player's record, but the disk reported an error for "
                                             "%1: %2.\n\nThe record is whole and the game goes on, but it may not "
                                             "survive a power cut as it stands.")
                                  .arg(file, reason),
                   tk::vbExclamation);
        if (platform::exitRequested())
            return 0;
    }

    dezeriv game(chosen);
    // A second request while the exit writes the record ends the process.
    QObject::connect(&game, &dezeriv::savingrecord, &exitSignals, &platform::ExitSignals::setSaving,
                     Qt::DirectConnection);
    // Once the exit routine has run nothing else may: the loop ends without
    // asking the other windows (a side window's own close would write the
    // record again, and one still filling itself would refuse).
    QObject::connect(&game, &dezeriv::ended, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    // From here a termination request runs the same exit as the close box:
    // pending money credited, the record written, the display restored. It
    // also runs while a side window is open, where the close box is refused.
    // A request that comes during the load waits in the pipe; one that came
    // before the record was read ends the game without writing.
    window = &game;
    game.load();

    // The session manager's request to save (a logout) ends the game the
    // same way; so does a lost display connection, without the display.
    QObject::connect(qApp, &QGuiApplication::commitDataRequest, &game,
                     [&game](QSessionManager&) { game.quitgame(dezeriv::ExitCause::Session); },
                     Qt::DirectConnection);
    static const bool registered = std::atexit(saveOnProcessExit) == 0;
    (void)registered;
    liveWindow = &game;

    const int code = QApplication::exec();
    liveWindow = nullptr;
    window = nullptr;
    return code;
}

} // namespace cabinet
