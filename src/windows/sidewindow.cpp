#include "windows/sidewindow.h"

namespace windows {

SideWindow::SideWindow(cabinet::dezeriv& mainWindow, int clientWidth, int clientHeight)
    : tk::Form(clientWidth, clientHeight), main(mainWindow)
{
    // The dialogs' own font, for controls the design gives none.
    setFont(tk::designFont(QStringLiteral("MS Sans Serif"), 8.25));
    connect(&main, &QObject::destroyed, this, [this] {
        mainGone_ = true;
        onQueryUnload = nullptr;
        hide();
        deleteLater();
    });
}

SideWindow::~SideWindow()
{
    forget();
}

} // namespace windows
