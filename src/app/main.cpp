// The slot machine: one cabinet window.
#include "cabinet/program.h"
#include "platform/endprocess.h"
#include "platform/realsettings.h"
#include "platform/storelock.h"
#include "toolkit/controls.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv)
{
    int code = 0;
    {
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Slots_dezeriv"));
        tk::installFontSubstitutes();
        // The lock sits beside the player records it guards.
        const QString folder = platform::RealSettings().folderPath();
        platform::StoreLock lock(folder.isEmpty() ? QString()
                                                  : QDir(folder).filePath(QStringLiteral("darirarura.lock")));
        code = cabinet::runprogram(lock, platform::realServices);
    }
    return platform::endprocess(code);
}
