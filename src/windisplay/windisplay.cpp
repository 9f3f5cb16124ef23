// Line flash, wild animation, win counter and payline viewer.
#include "cabinet/dezeriv.h"

namespace cabinet {

void dezeriv::wireWinDisplay() {}

} // namespace cabinet
