// The events of the play controls in the control panel. The handlers live in
// spinrequest.cpp (coins-per-line pictures, play buttons, space bar),
// autoplay.cpp (autoplay and the clock tick) and credit.cpp (coins, notes,
// lines).
#include "cabinet/dezeriv.h"

namespace cabinet {

// Enables or disables every bet control at once, the six play buttons, their pplay pictures and
// the five payline buttons, so no bet can change while they are off; indices run from 1.
void dezeriv::setbetbuttons(bool on)
{
    for (int k = 1; k <= 6; ++k) {
        play(k)->setEnabled(on);
        pplay(k)->setEnabled(on);
    }
    for (int i = 1; i <= 5; ++i)
        payline(i)->setEnabled(on);
}

// Turns the coin and note inputs on or off together, the two ways money enters the credit here.
void dezeriv::setcreditbuttons(bool on)
{
    coinsin->setEnabled(on);
    notes->setEnabled(on);
}

// Routes each control's events to its dezeriv handler; each lambda captures this and copies the
// loop index, so pplay(3) calls pplay_MouseDown(3, ...) even after the loop ends.
void dezeriv::wirePlayControls()
{
    for (int k = 1; k <= 6; ++k) {
        pplay(k)->onMouseDown = [this, k](int b, int s, int x, int y) { pplay_MouseDown(k, b, s, x, y); };
        pplay(k)->onMouseUp = [this, k](int b, int s, int x, int y) { pplay_MouseUp(k, b, s, x, y); };
        play(k)->onClick = [this, k] { play_Click(k); };
    }
    autoplayon->onMouseDown = [this](int b, int s, int x, int y) { autoplayon_MouseDown(b, s, x, y); };
    autoplayon->onMouseUp = [this](int b, int s, int x, int y) { autoplayon_MouseUp(b, s, x, y); };
    autoplayoff->onMouseDown = [this](int b, int s, int x, int y) { autoplayoff_MouseDown(b, s, x, y); };
    autoplayoff->onMouseUp = [this](int b, int s, int x, int y) { autoplayoff_MouseUp(b, s, x, y); };
    // Timer ticks go straight to their handlers, with no arguments to forward.
    tmrautospin->onTimer = [this] { tmrautospin_Timer(); };
    tmrtick->onTimer = [this] { tmrtick_Timer(); };

    coinsin->onMouseDown = [this](int b, int s, int x, int y) { coinsin_MouseDown(b, s, x, y); };
    coinsin->onMouseUp = [this](int b, int s, int x, int y) { coinsin_MouseUp(b, s, x, y); };
    tmrcoins->onTimer = [this] { tmrcoins_Timer(); };
    notes->onMouseDown = [this](int b, int s, int x, int y) { notes_MouseDown(b, s, x, y); };
    notes->onMouseUp = [this](int b, int s, int x, int y) { notes_MouseUp(b, s, x, y); };
    // Payline buttons 1 to 5 pass their own number, as the play buttons do.
    for (int i = 1; i <= 5; ++i) {
        payline(i)->onMouseDown = [this, i](int b, int s, int x, int y) { payline_MouseDown(i, b, s, x, y); };
        payline(i)->onMouseUp = [this, i](int b, int s, int x, int y) { payline_MouseUp(i, b, s, x, y); };
    }
}

} // namespace cabinet
