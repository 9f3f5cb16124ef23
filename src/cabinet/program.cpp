#include "cabinet/program.h"
#include "cabinet/dezeriv.h"
#include "platform/exitsignals.h"
#include "toolkit/runtime.h"

#include <QApplication>

namespace cabinet {

int runprogram(platform::StoreLock& lock, const std::function<platform::Services()>& services)
{
    // Two copies on one store would each write their own record at exit,
    // the last one erasing the other's money. A store whose lock cannot be
    // made at all (no folder, no rights) is played without one.
    if (lock.claim() == platform::StoreLock::Claim::HeldElsewhere) {
        tk::msgbox(QStringLiteral("The game is already running."), tk::vbExclamation);
        return 1;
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
