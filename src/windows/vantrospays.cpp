// The paytable window.
#include "windows/vantrospays.h"
#include "cabinet/dezeriv.h"
#include "toolkit/runtime.h"

namespace windows {

namespace {
constexpr int kClientWidth = 7770;    // twips (518 pixels)
constexpr int kClientHeight = 7785;   // twips (519 pixels)
constexpr unsigned kBlue = 0xFF0000;
} // namespace

vantrospays::vantrospays(cabinet::dezeriv& mainWindow)
    : SideWindow(mainWindow, kClientWidth, kClientHeight)
{
    setObjectName("vantrospays");
    belongTo(&cabinet::dezeriv::paysWindow);
    setCaption(QStringLiteral("DEZERIV PAYTABLE"));
    setWindowIcon(mainWindow.windowIcon());
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    client()->setBackColor(QColor(0xC0, 0xC0, 0xC0));
    client()->setPicture(tk::resourcePicture("paytable"));

    btnunloadpays = new tk::CommandButton(client());
    btnunloadpays->setObjectName("btnunloadpays");
    btnunloadpays->setGeometryTwips(315, 7035, 3990, 450);
    btnunloadpays->setFont(tk::designFont("Times New Roman", 15.75, true));
    btnunloadpays->setForeColor(tk::bgr(kBlue));
    btnunloadpays->setCaption(QStringLiteral("CLOSE PAYTABLE"));

    btnunloadpays->onClick = [this] { btnunloadpays_Click(); };
    onQueryUnload = [this](int16_t& cancel, int mode) { Form_QueryUnload(cancel, mode); };

}


void vantrospays::btnunloadpays_Click()
{
    main.setEnabled(true);
    unload();
}

void vantrospays::Form_QueryUnload(int16_t& cancel, int unloadMode)
{
    // The close is never refused: cancel is left untouched, unlike the options window, which holds
    // the close until its opening is done.
    Q_UNUSED(cancel);
    Q_UNUSED(unloadMode);
    // The close work runs once per window: any later query returns at once, before enabling the
    // main window or forgetting again.
    if (closed_)
        return;
    closed_ = true;
    main.setEnabled(true);
    hide();
    // Clears the main window's paysWindow pointer now, while it still names this window, rather
    // than waiting for deletion.
    forget();
}

// Despite the name, this moves the form to the screen's top-left corner, and only when it is in
// the normal state; a minimized, maximized or full-screen form stays where it is.
void vantrospays::CenterForm(tk::Form& frm)
{
    const Qt::WindowStates notNormal = Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (!(frm.windowState() & notNormal))
        frm.moveTwips(0, 0);
}

} // namespace windows
