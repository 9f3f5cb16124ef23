// The draw chain and the settlement of a spin.
#include "cabinet/dezeriv.h"

namespace cabinet {

void dezeriv::wireReels() {}

} // namespace cabinet
