// The slot machine: one cabinet window.
#include "cabinet/program.h"
#include "platform/endprocess.h"
#include "platform/exitsignals.h"
#include "platform/realsettings.h"
#include "platform/storelock.h"
#include "toolkit/controls.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    // First of all: a logout or a kill from here to the process's end is
    // caught and answered by the game, never by the default action.
    platform::catchExitSignals();
    int code = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Slots_dezeriv"));
        tk::installFontSubstitutes();
        // The lock sits beside the player records it guards.
        const QString folder = platform::RealSettings::userFolder();
        platform::StoreLock lock(folder.isEmpty() ? QString()
                                                  : QDir(folder).filePath(QStringLiteral("darirarura.lock")));
        code = cabinet::runprogram(lock, platform::realServices);
    }
    return platform::endprocess(code);
}
