// The game's pictures and sounds, compiled in: the binary resource tree that
// rcc made from the rendered files is assembled straight into this object
// (no multi-megabyte C++ array to compile) and registered under the
// resource name "slotassets", so Q_INIT_RESOURCE(slotassets) works as for
// any compiled-in resource.
#include <QResource>

#ifndef SLOTASSETS_RCC
#error "SLOTASSETS_RCC must name the binary resource file"
#endif

asm(".section .rodata\n"
    ".balign 16\n"
    ".global slotassets_rcc_data\n"
    ".hidden slotassets_rcc_data\n"
    ".type slotassets_rcc_data, @object\n"
    "slotassets_rcc_data:\n"
    ".incbin \"" SLOTASSETS_RCC "\"\n"
    ".size slotassets_rcc_data, . - slotassets_rcc_data\n"
    ".byte 0\n"
    ".previous\n");

extern "C" const unsigned char slotassets_rcc_data[];

int qInitResources_slotassets()
{
    static const bool registered = QResource::registerResource(slotassets_rcc_data);
    return registered ? 1 : 0;
}

int qCleanupResources_slotassets() { return 1; }

namespace {
// Registers the resources when this object is linked in, as rcc's own
// output does.
struct Registration {
    Registration() { qInitResources_slotassets(); }
} registration;
} // namespace
