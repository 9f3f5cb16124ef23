// Events of the window itself, the exit entries and the menu.
#include "cabinet/dezeriv.h"

namespace cabinet {

// Each lambda captures this and forwards the event's arguments unchanged to the window's member
// handler.
void dezeriv::wireCabinet()
{
    onQueryUnload = [this](int16_t& cancel, int mode) { Form_QueryUnload(cancel, mode); };
    // The key is forwarded by reference, so Form_KeyPress can rewrite it to 0 or 32 and the caller
    // sees that value.
    onKeyPress = [this](int16_t& key) { Form_KeyPress(key); };
    onMouseMove = [this](int b, int s, int x, int y) { Form_MouseMove(b, s, x, y); };
    Image2->onClick = [this] { Image2_Click(); };
    xit->onClick = [this] { xit_Click(); };
    btnopenmenu->onMouseMove = [this](int b, int s, int x, int y) { btnopenmenu_MouseMove(b, s, x, y); };
    about->onClick = [this] { about_Click(); };
    mnuviewpaytable->onClick = [this] { mnuviewpaytable_Click(); };
    btnoptions->onMouseDown = [this](int b, int s, int x, int y) { btnoptions_MouseDown(b, s, x, y); };
    btnoptions->onMouseUp = [this](int b, int s, int x, int y) { btnoptions_MouseUp(b, s, x, y); };
    tmrshowbuttons->onTimer = [this] { tmrshowbuttons_Timer(); };
    // The play controls are wired last, by their own routine.
    wirePlayControls();
}

} // namespace cabinet
