// Autoplay (its two buttons, its one-time notice and its poll) and the clock
// tick that paces it.
#include "cabinet/dezeriv.h"
#include "reels/tables.h"
#include "toolkit/checked.h"

namespace cabinet {

namespace {

const QString kNoticeApp = QStringLiteral("darirarura");
const QString kNoticeSection = QStringLiteral("notice");
const QString kNoticeKey = QStringLiteral("autoplay");

QString autoplayNoticeText()
{
    const QChar cr(13);
    return QStringLiteral(" ..............PLEASE READ.................") + cr
        + QStringLiteral(" When you use this function all other Functions are") + cr
        + QStringLiteral("   unavailable to you until you turn the Autoplay OFF ") + cr
        + QStringLiteral(" To turn Autoplay OFF Click on the Autoplayoff button.") + cr
        + QStringLiteral("  ") + cr
        + QStringLiteral("  This message will not appear again");
}

} // namespace

void dezeriv::autoplayon_MouseDown(int, int, int, int)
{
    autoplayon->hide();
    // While the gamble panel is open its stake is off the credit; a spin
    // would clear it.
    if (!pandouble->isHidden())
        return;
    KeyPreview = false;

    // The notice shows once per settings store. A missing or unreadable
    // flag leaves the value this window already holds. Neither the read nor
    // the write waits for the disk: the read is answered at once, and the
    // flag is handed to the store's thread as the record is.
    bool stored = false;
    if (svc.settings) {
        bool ok = false;
        const qlonglong flag =
            svc.settings->read(kNoticeApp, kNoticeSection, kNoticeKey).trimmed().toLongLong(&ok, 10);
        if (ok)
            tk::assign(autoplaynotice, flag);
        stored = ok && flag == tk::True;
    }
    // The flag is written before the notice shows, and only when it
    // changes: the exit can run while the box is open, and nothing may write
    // the store after the exit.
    const bool notice = autoplaynotice == 0;
    autoplaynotice = tk::True;
    if (!stored && records)
        records->saveLater({{kNoticeApp, kNoticeSection, kNoticeKey, QStringLiteral("-1")}});
    if (notice) {
        const int answer =
            tk::msgbox(autoplayNoticeText(), tk::vbOKOnly | tk::vbInformation, QStringLiteral("Slots_dezeriv"));
        if (answer == tk::vbEnded)
            return;
    }

    tmrautospin->setEnabled(true);

    // The first autoplay spin runs at once, inside this press.
    if (tk::CommandButton* b = play(reels::betSizeIndex(coinsperline))) {
        autoplaymode = 10;
        autoplayoff->setEnabled(true);
        b->setValue(1);
    }
}

void dezeriv::autoplayon_MouseUp(int, int, int, int)
{
    autoplayon->show();
}

void dezeriv::autoplayoff_MouseDown(int, int, int, int)
{
    autoplayoff->hide();
    if (!tk::doevents())
        return;
    endautoplay();
}

void dezeriv::endautoplay()
{
    autoplaymode = 0;
    // Inside a spin the controls stay locked: the spin unlocks them when it
    // has settled, now that autoplay is off.
    if (!spinning) {
        setbetbuttons(true);
        btnoptions->setEnabled(true);
        setcreditbuttons(true);
    }
    tmrautospin->setEnabled(false);
    KeyPreview = true;
}

void dezeriv::autoplayoff_MouseUp(int, int, int, int)
{
    autoplayoff->show();
}

void dezeriv::tmrautospin_Timer()
{
    // Spins once the machine has rested autopause clock ticks after the last
    // settled spin.
    if (autoplaymode > 0 && tickcount >= autopause) {
        tickcount = 0;
        const int k = reels::betSizeIndex(coinsperline);
        // The exit ran in the yield: the record is written, no spin follows.
        if (k == 1 && !tk::doevents())
            return;
        if (tk::CommandButton* b = play(k))
            b->setValue(1);
    }
}

void dezeriv::tmrtick_Timer()
{
    KeyPreview = true;
    tk::add(tickcount, 1);
    tk::add(tickcycle, 1);
    if (tickcycle >= 51)
        tickcycle = 1;
    lblgrand->setCaption(money(grand));
    lblmajor->setCaption(money(major));
    lblminor->setCaption(money(minor));
    tk::doevents();
}

} // namespace cabinet
