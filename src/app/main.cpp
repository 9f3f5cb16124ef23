// The slot machine: one cabinet window.
#include "cabinet/dezeriv.h"
#include "toolkit/controls.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Slots_dezeriv"));
    tk::installFontSubstitutes();
    cabinet::dezeriv window(platform::realServices());
    QObject::connect(&window, &cabinet::dezeriv::ended, &app, &QApplication::quit, Qt::QueuedConnection);
    window.load();
    return app.exec();
}
