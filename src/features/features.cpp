// Gamble, free-spin series and jackpot wheel.
#include "cabinet/dezeriv.h"
#include "toolkit/checked.h"

namespace cabinet {

void dezeriv::wireFeatures() {}

void dezeriv::paywheelprize()
{
    if (tk::add(bank, wheelprize))
        wheelprize = 0;
}

} // namespace cabinet
