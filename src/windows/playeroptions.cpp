// The option groups of the options window: payout level, reel speed, sounds
// and win counter. Each click sets the machine state at once; the record
// takes it at its next write.
#include "cabinet/dezeriv.h"
#include "windows/playerrecord.h"
#include "windows/vantrosoptions.h"

namespace windows {

void vantrosoptions::showsettings()
{
    // Selecting a button runs its click, which sets the value the button
    // stands for: the one it was chosen by. Each group has a value of its
    // own, so their order does not matter.
    if (main.winroll == 1) {
        wincounter(1)->setCaption(QStringLiteral(" ON "));
        wincounter(1)->setValue(true);
    } else {
        wincounter(2)->setCaption(QStringLiteral(" OFF"));
        wincounter(2)->setValue(true);
    }
    if (tk::OptionButton* b = Amtpayout(payoutbutton(main.machinepay)))
        b->setValue(true);
    if (tk::OptionButton* b = setspeed(speedbutton(main.reelspeed)))
        b->setValue(true);
    if (tk::OptionButton* b = sounds(soundbutton(main.soundonoff)))
        b->setValue(true);
}

void vantrosoptions::Amtpayout_Click(int index)
{
    static const int16_t level[] = {4, 3, 2};
    if (index >= 0 && index <= 2)
        main.machinepay = level[index];
}

void vantrosoptions::setspeed_Click(int index)
{
    static const int16_t speed[] = {1, 2, 4, 8, 10};
    if (index >= 0 && index <= 4)
        main.reelspeed = speed[index];
    speedlab->setCaption(QStringLiteral("Current Speed =   ") + QString::number(index + 1));
}

void vantrosoptions::sounds_Click(int index)
{
    // No sound plays, and one that plays already goes on.
    if (index == 1)
        main.soundonoff = -1;
    else if (index == 2)
        main.soundonoff = 0;
}

void vantrosoptions::wincounter_Click(int index)
{
    if (index == 1) {
        main.winroll = 1;
        wincounter(1)->setCaption(QStringLiteral(" ON"));
        wincounter(2)->setCaption(QString());
    } else if (index == 2) {
        main.winroll = 0;
        wincounter(2)->setCaption(QStringLiteral(" OFF"));
        wincounter(1)->setCaption(QString());
    }
}

} // namespace windows
