// Spin request, autoplay, clock tick, credit insertion and line selection.
#include "cabinet/dezeriv.h"

namespace cabinet {

void dezeriv::wirePlayControls() {}

void dezeriv::finishcoins() {}

void dezeriv::Form_KeyPress(int16_t&) {}

} // namespace cabinet
