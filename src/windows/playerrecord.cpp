/*
 * Names a player's section of the settings store, and maps each stored option value back to the
 * index of the option button whose click sets that value.
 */
#include "windows/playerrecord.h"
#include "cabinet/dezeriv.h"

namespace windows {

QString playersection(int slot)
{
    return QStringLiteral("player%1").arg(slot);
}

int speedbutton(int16_t reelspeed)
{
    switch (reelspeed) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 10: return 4;
    // A speed no button sets, such as the 0 a slot choice starts from, gives -1.
    default: return -1;
    }
}

int payoutbutton(int16_t machinepay)
{
    switch (machinepay) {
    case 4: return 0;
    case 3: return 1;
    case 2: return 2;
    default: return -1;
    }
}

int soundbutton(int16_t soundonoff)
{
    switch (soundonoff) {
    case -1: return 1;
    case 0: return 2;
    default: return -1;
    }
}

} // namespace windows
