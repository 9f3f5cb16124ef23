// The line flash and the wild animation: after a winning spin the winning
// paylines blink one after another, five ticks each, with their tabs and the
// cells of their paying runs; wild cells of a shown run are handed to the
// wild animation, which cycles its frames on them until the next spin.
#include "cabinet/dezeriv.h"
#include "reels/tables.h"
#include "toolkit/checked.h"

#include <algorithm>

namespace cabinet {

namespace {

constexpr int kTicksPerLine = 5;
constexpr int kWildFrames = 5;

} // namespace

void dezeriv::tmrlineflash_Timer()
{
    // Only the played lines take part; the lines buttons may have changed
    // linesplayed since the settlement.
    const int played = std::clamp<int>(linesplayed, 0, reels::kLines);
    bool anyWon = false;
    for (int i = 1; i <= played; ++i)
        if (winline[i] > 0)
            anyWon = true;
    if (!anyWon) {
        tmrlineflash->setEnabled(false);
        return;
    }

    tk::add(flashtick, 1);

    // Find the line to show: past the played lines start again at line 1,
    // skip lines that did not win, and move on once a line has had its five
    // ticks. A winning line exists, so this ends within two passes.
    for (int guard = 0; guard < 4 * (reels::kLines + 1); ++guard) {
        if (currentline > played || currentline < 0) {
            currentline = 1;
            flashtick = 1;
        } else if (winline[currentline] <= 0) {
            ++currentline;
            flashtick = 1;
        } else if (flashtick > kTicksPerLine) {
            ++currentline;
            flashtick = 1;
        } else {
            break;
        }
    }
    const int line = currentline;
    if (line < 1 || line > played || winline[line] <= 0)
        return;

    // The blink phase shares its storage with the payline loops' counter,
    // which they leave above 1: the first tick after them runs in phase 0.
    // The fifth tick of a line always ends hidden.
    tk::add(flashphase, 1);
    if (flashphase > 1 || flashphase < 0)
        flashphase = 0;
    if (flashtick == kTicksPerLine)
        flashphase = 0;
    const bool lit = flashphase == 1;

    drawpayline(line);
    const int n = reels::paylinedrawing[line - 1].segmentcount;
    for (int s = 1; s <= n; ++s)
        if (tk::Line* seg = Lineflash(s))
            seg->setVisible(lit);
    // The tabs and cells blink (see tk::Blink): a tick repaints them rather
    // than showing and hiding windows.
    if (tk::Image* tab = lin(line))
        tab->blink(flashphase == 0);
    if (line == 1)
        if (tk::Image* tab = lin(reels::kTabs))
            tab->blink(flashphase == 0);

    // The cells of the paying run blink with the segments; a wild among them
    // stays shown and is handed to the wild animation.
    const int run = runlength[line];
    if (run >= 3 && run <= reels::kReels) {
        for (int reel = 1; reel <= run; ++reel) {
            const int k = reels::lineCell(line, reel);
            tk::PictureBox* frame = flasher(k);
            if (wildcell[k] == k) {
                if (frame)
                    frame->blink(true);
                litcell[k] = 1;
            } else if (frame) {
                frame->blink(lit);
            }
        }
    }

    // The exit ran in the yield: the program is ending, nothing holds it up.
    if (!tk::doevents())
        return;
    tk::pause(100);
}

void dezeriv::Timer4_Timer()
{
    tk::add(winframe, 1);
    if (winframe > kWildFrames || winframe < 1)
        winframe = 1;
    for (int k = 1; k <= reels::kCells; ++k) {
        if (litcell[k] != 1)
            continue;
        if (tk::PictureBox* frame = flasher(k)) {
            frame->setPicture(ImageList2(winframe));
            frame->setVisible(true);
        }
    }
}

} // namespace cabinet
