// The spin request: the coins-per-line pictures, the hidden play buttons that
// run every spin, paid or free, and the space bar.
#include "cabinet/dezeriv.h"
#include "reels/tables.h"
#include "toolkit/checked.h"

namespace cabinet {

namespace {

// Marks a spin request as running for as long as the handler runs, whichever
// way it returns.
class SpinInProgress {
public:
    explicit SpinInProgress(bool& flag) : flag_(flag) { flag_ = true; }
    ~SpinInProgress() { flag_ = false; }
    SpinInProgress(const SpinInProgress&) = delete;
    SpinInProgress& operator=(const SpinInProgress&) = delete;

private:
    bool& flag_;
};

} // namespace

void dezeriv::pplay_MouseDown(int index, int, int, int, int)
{
    if (tk::Image* p = pplay(index))
        p->hide();
    if (tk::CommandButton* b = play(index))
        b->setValue(1);
}

void dezeriv::pplay_MouseUp(int index, int, int, int, int)
{
    if (tk::Image* p = pplay(index))
        p->show();
}

void dezeriv::play_Click(int index)
{
    // One spin at a time. The request yields, and so does the reel engine, so
    // a space press, a picture or a timer can ask for a spin again while this
    // one runs; such a request is ignored.
    if (spinning)
        return;
    SpinInProgress running(spinning);

    if (tk::Image* p = pplay(index))
        p->hide();
    // The exit ran in the yield: it has credited whatever waits (a series
    // total included) and written the record; no spin follows.
    if (!tk::doevents())
        return;

    const bool freespin = freespinmode == tk::True;
    // While the gamble panel is open its stake is off the credit; a paid
    // spin would clear it. From the wheel start to the payment of its prize
    // a paid spin could start the wheel again over the running one.
    if (!freespin && (!pandouble->isHidden() || wheelrunning()))
        return;

    // A completed series whose total still waits for the take-win button is
    // collected before the paid spin clears it (and before the lock, since
    // the collection puts the play screen back).
    if (!freespin && freespinsawarded > 0) {
        takewin_Click();
        if (freespinsawarded > 0)
            return;   // the total did not fit in the credit: keep it waiting
    }

    autoplayon->setEnabled(false);

    if (!freespin) {
        playsound(sndspin);
        tickcount = 0;
        symbolframe = 0;
        winframe = 0;
        currentline = 0;
        tickcycle = 0;
        freespinstake = 0;
        gamblestake = 0;
        freespinwin = 0;
        wincounted = 0;

        if (freespinsplayed >= freespinsawarded) {
            if (index >= 1 && index <= 6)
                coinsperline = reels::betsizetable[index - 1];
            const int16_t totalbet = static_cast<int16_t>(linesplayed * coinsperline);
            if (totalbet > bank) {
                // Not enough credit: ask for a smaller bet or more credit,
                // and end autoplay.
                playsound(sndnocredit);
                pannomoney->show();
                setcreditbuttons(true);
                for (int k = 1; k <= 6; ++k) {
                    play(k)->setEnabled(false);
                    pplay(k)->setEnabled(true);
                }
                for (int i = 1; i <= 5; ++i)
                    payline(i)->setEnabled(true);
                autoplaymode = 0;
                tk::doevents();
                return;
            }
            pannomoney->hide();
        }
    }

    // Lock the play controls while the reels run.
    setcreditbuttons(false);
    setbetbuttons(false);
    btnoptions->setEnabled(false);
    tmrlineflash->setEnabled(false);
    Timerscatters->setEnabled(false);
    Timer4->setEnabled(false);
    doublebutton->setEnabled(false);

    if (!freespin) {
        // The meters show the credit before the bet; the settlement takes it.
        LABWIN->setCaption(QStringLiteral("          Good Luck"));
        lblwin->setCaption(QStringLiteral(" "));
        lbllast->setCaption(digits(static_cast<int16_t>(linesplayed * coinsperline)));
        PANELBANK->setCaption(digits(bank));
        Lblcredit->setCaption(money(bank));
        Timerwincounter->setEnabled(false);
    }

    for (int r = 1; r <= 5; ++r)
        scattercell[r] = 0;
    for (currentline = 1; currentline <= 25; ++currentline)
        runlength[currentline] = 0;

    drawreel1();
    // The exit ran inside the spin: nothing is unlocked again.
    if (exiting())
        return;

    keycount = 0;
    autoplayon->setEnabled(true);
    for (lineloop = 1; lineloop <= 25; ++lineloop)
        lin(lineloop)->setEnabled(false);

    if (autoplaymode == 0) {
        setbetbuttons(true);
        setcreditbuttons(true);
    }
}

void dezeriv::Form_KeyPress(int16_t& keyascii)
{
    if (freespinmode == tk::True)
        return;

    if (static_cast<int16_t>(linesplayed * coinsperline) > bank) {
        playsound(sndnocredit);
        pannomoney->show();
        // Paint the notice now rather than at the next idle moment.
        repaint();
        return;
    }

    autoplayon->setEnabled(false);
    // The space bar spins only from the play screen and never under autoplay.
    if (panfreespin->isHidden() || autoplaymode == 10)
        keyascii = 0;

    tk::add(keycount, 1);
    if (keycount > 1)
        return;   // a key-started spin is still running; it enables autoplay ON at its end

    if (keyascii == 32) {
        if (tk::CommandButton* b = play(reels::betSizeIndex(coinsperline)))
            b->setValue(1);
        // The exit ran inside the spin: nothing is unlocked again.
        if (exiting())
            return;
        keycount = 0;
    } else {
        keyascii = 32;
        keycount = 0;
    }

    // A key that arrives inside a running spin leaves autoplay ON to that
    // spin, which enables it when it ends.
    if (!spinning)
        autoplayon->setEnabled(true);
    KeyPreview = false;
}

} // namespace cabinet
