// The menu panel, the dialogs it opens, and the button-image restorer.
#include "cabinet/dezeriv.h"
#include "toolkit/checked.h"
#include "windows/aboutvantros.h"
#include "windows/vantrosoptions.h"
#include "windows/vantrospays.h"

namespace cabinet {

void dezeriv::btnopenmenu_MouseMove(int, int, int, int)
{
    if (freespinmode != tk::True)
        menupic->show();
}

void dezeriv::Form_MouseMove(int, int, int, int)
{
    menupic->hide();
}

void dezeriv::btnoptions_MouseUp(int, int, int, int)
{
    btnoptions->show();
}

void dezeriv::tmrshowbuttons_Timer()
{
    for (int i = 1; i <= 6; ++i)
        pplay(i)->show();
    btnoptions->show();
    autoplayon->show();
    doublebutton->show();
    tk::doevents();
}

} // namespace cabinet

namespace cabinet {

// The about, paytable and options windows are modeless: the main window is
// disabled while one is open, and the window enables it again as it closes.
void dezeriv::about_Click()
{
    if (freespinmode == tk::True)
        return;
    playsound(sndmenu);
    setEnabled(false);
    if (!aboutWindow)
        aboutWindow = new windows::aboutvantros(*this);
    aboutWindow->show();
    aboutWindow->lblTitle->show();
    aboutWindow->setHeightTwips(1845);
    aboutWindow->centreform(*aboutWindow);
    menupic->hide();
}

void dezeriv::mnuviewpaytable_Click()
{
    if (freespinmode == tk::True)
        return;
    playsound(sndmenu);
    pannomoney->hide();
    setEnabled(false);
    if (!paysWindow)
        paysWindow = new windows::vantrospays(*this);
    paysWindow->show();
    paysWindow->CenterForm(*paysWindow);
    menupic->hide();
}

void dezeriv::btnoptions_MouseDown(int, int, int, int)
{
    btnoptions->hide();
    if (freespinmode == tk::True || autoplaymode == 10)
        return;
    if (pandouble->isVisible())
        return;
    // The options window writes the record and can make another slot
    // current: not while a spin has its bet and win still on the way.
    if (spinning)
        return;
    // Nor from a wheel start until its prize is paid, nor while wheel prize
    // money waits for room in the credit: the record has no place for it,
    // and a slot choice would pay it to another player.
    if (wheelrunning() || wheelowed > 0 || wheelprize > 0)
        return;
    playsound(sndclick);
    doublebutton->setEnabled(false);
    setEnabled(false);
    if (optionsWindow)
        return;   // already open (and filling itself)
    optionsWindow = new windows::vantrosoptions(*this);
    optionsWindow->Form_Load();
}

} // namespace cabinet
