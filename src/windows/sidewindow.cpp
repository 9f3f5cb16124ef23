#include "windows/sidewindow.h"

namespace windows {

SideWindow::SideWindow(cabinet::dezeriv& mainWindow, int clientWidth, int clientHeight)
    : tk::Form(clientWidth, clientHeight), main(mainWindow)
{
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
