#include "cabinet/program.h"
#include "cabinet/dezeriv.h"
#include "platform/exitsignals.h"
#include "toolkit/runtime.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

namespace cabinet {

int runprogram(platform::StoreLock& lock, const std::function<platform::Services()>& services)
{
    // Two copies on one store would each write their own record at exit,
    // the last one erasing the other's money: without the lock the game does
    // not start, and touches nothing of the store.
    switch (lock.claim()) {
    case platform::StoreLock::Claim::Taken:
        break;
    case platform::StoreLock::Claim::HeldElsewhere:
        tk::msgbox(QStringLiteral("The game is already running."), tk::vbExclamation);
        return 1;
    case platform::StoreLock::Claim::Unavailable: {
        const QFileInfo file(lock.path());
        const QString where = lock.path().isEmpty()
            ? QStringLiteral("(there is no settings folder: %1)").arg(lock.reason())
            : QStringLiteral("%1 (%2: %3)").arg(QDir::toNativeSeparators(file.absolutePath()), file.fileName(),
                                                lock.reason());
        tk::msgbox(QStringLiteral("The game cannot lock its player records in the folder %1, so it cannot keep "
                                  "a second copy of the game from changing them. The game will not start.")
                       .arg(where),
                   tk::vbCritical);
        return 1;
    }
    }

    dezeriv window(services());
    // Once the exit routine has run nothing else may: the loop ends without
    // asking the other windows (a side window's own close would write the
    // record again, and one still filling itself would refuse).
    QObject::connect(&window, &dezeriv::ended, qApp, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    window.load();

    // From here a logout or a kill runs the same exit as the close box:
    // pending money credited, the record written, the display restored. It
    // also runs while a side window is open, where the close box is refused.
    platform::ExitSignals exitSignals;
    QObject::connect(&exitSignals, &platform::ExitSignals::received, &window, [&window] { window.quitgame(); });

    return QApplication::exec();
}

} // namespace cabinet
