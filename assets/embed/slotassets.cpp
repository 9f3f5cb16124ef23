// The game's pictures and sounds, compiled in: the binary resource tree that
// rcc made from the rendered files is assembled straight into this object
// (no multi-megabyte C++ array to compile) and registered under the
// resource name "slotassets", so Q_INIT_RESOURCE(slotassets) works as for
// any compiled-in resource.
#include <QResource>

#if !defined(SLOTASSETS_RCC) || !defined(SLOTUNPACKED_RCC)
#error "SLOTASSETS_RCC and SLOTUNPACKED_RCC must name the binary resource files"
#endif

// Each tree starts on a 16-byte boundary; the unpacked pictures' tree keeps
// their pixels aligned from there.
#define SLOT_EMBED(symbol, file)                 \
    asm(".section .rodata\n"                     \
        ".balign 16\n"                           \
        ".global " #symbol "\n"                  \
        ".hidden " #symbol "\n"                  \
        ".type " #symbol ", @object\n"           \
        #symbol ":\n"                            \
        ".incbin \"" file "\"\n"                 \
        ".size " #symbol ", . - " #symbol "\n"   \
        ".byte 0\n"                              \
        ".previous\n");                          \
    extern "C" const unsigned char symbol[];

SLOT_EMBED(slotassets_rcc_data, SLOTASSETS_RCC)
SLOT_EMBED(slotunpacked_rcc_data, SLOTUNPACKED_RCC)

int qInitResources_slotassets()
{
    static const bool registered = QResource::registerResource(slotassets_rcc_data)
        && QResource::registerResource(slotunpacked_rcc_data);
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
