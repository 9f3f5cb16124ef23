// The menu panel, the dialogs it opens, and the button-image restorer.
#include "cabinet/dezeriv.h"
#include "toolkit/checked.h"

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

// The about, paytable and options windows are not part of this build yet:
// their buttons play their sound and close the menu.
void dezeriv::about_Click()
{
    if (freespinmode == tk::True)
        return;
    playsound(sndmenu);
    menupic->hide();
}

void dezeriv::mnuviewpaytable_Click()
{
    if (freespinmode == tk::True)
        return;
    playsound(sndmenu);
    pannomoney->hide();
    menupic->hide();
}

void dezeriv::btnoptions_MouseDown(int, int, int, int)
{
    btnoptions->hide();
    if (freespinmode == tk::True || autoplaymode == 10)
        return;
    if (pandouble->isVisible())
        return;
    playsound(sndclick);
    doublebutton->setEnabled(false);
}

} // namespace cabinet
