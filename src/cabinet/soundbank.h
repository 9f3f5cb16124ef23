/*
 * Numbers the machine's sounds and pairs each with its wave resource. Sound values start at 1 and
 * follow the rows of kSoundTable, whose row 0 is a blank, so a Sound indexes the table and the
 * loaded sound bank directly. kSoundCount bounds both the load loop and the range check before a
 * sound plays.
 */
#pragma once
// The 27 sounds of the machine, in load order, with their resource names.
#include <array>

namespace cabinet {

// Enumerator order must match the table rows: sndcoin is 1 and row 1, sndbell is 27 and row 27.
enum Sound : int {
    sndcoin = 1, sndnocredit, sndreelstop, sndwin10, sndgamblelose,
    sndscatterreel1, sndscatterreel2, sndscatterreel3, sndscatterreel4, sndscatterreel5,
    sndwin21, sndspin, sndwin40, sndwin50, sndtune, sndwin120, sndwin150, sndwin200,
    sndfreespins, sndwin600, sndwin750, sndprize, sndbigwin, sndfreespinmusic,
    sndmenu, sndclick, sndbell
};
// Must equal the enumerator count; the table holds kSoundCount + 1 rows.
constexpr int kSoundCount = 27;

// The loader reads name as Latin-1 and appends resource to the :/WAVE/ resource path.
struct SoundEntry {
    const char* name;       // the sound's name
    const char* resource;   // its wave resource
};

// [1..27] in load order; entry 0 is unused.
inline constexpr std::array<SoundEntry, kSoundCount + 1> kSoundTable = {{
    {nullptr, nullptr},
    {"sndcoin", "RESOURCE_ID_102"},        {"sndnocredit", "RESOURCE_ID_103"},
    {"sndreelstop", "RESOURCE_ID_104"},    {"sndwin10", "RESOURCE_ID_105"},
    {"sndgamblelose", "RESOURCE_ID_106"},  {"sndscatterreel1", "RESOURCE_ID_107"},
    {"sndscatterreel2", "RESOURCE_ID_108"}, {"sndscatterreel3", "RESOURCE_ID_109"},
    {"sndscatterreel4", "RESOURCE_ID_110"}, {"sndscatterreel5", "RESOURCE_ID_111"},
    {"sndwin21", "RESOURCE_ID_112"},       {"sndspin", "RESOURCE_ID_113"},
    {"sndwin40", "RESOURCE_ID_114"},       {"sndwin50", "RESOURCE_ID_115"},
    {"sndtune", "RESOURCE_ID_117"},        {"sndwin120", "RESOURCE_ID_118"},
    {"sndwin150", "RESOURCE_ID_119"},      {"sndwin200", "RESOURCE_ID_120"},
    {"sndfreespins", "RESOURCE_ID_121"},   {"sndwin600", "RESOURCE_ID_122"},
    {"sndwin750", "RESOURCE_ID_123"},      {"sndprize", "RESOURCE_ID_125"},
    {"sndbigwin", "RESOURCE_ID_126"},      {"sndfreespinmusic", "RESOURCE_ID_127"},
    {"sndmenu", "RESOURCE_ID_128"},        {"sndclick", "RESOURCE_ID_130"},
    {"sndbell", "RESOURCE_ID_131"},
}};

} // namespace cabinet
