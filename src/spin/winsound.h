#pragma once
// The sound that greets the win of a paid spin, by the size of the win in
// coins alone (whatever the bet). Bounds are inclusive.
#include "cabinet/soundbank.h"

#include <array>
#include <cstdint>

namespace cabinet {

struct WinSoundBand {
    int32_t upto;   // the last win of the band, coins
    Sound sound;
};

// Wins of 1 coin and more, band by band; above the last band: sndbigwin.
inline constexpr std::array<WinSoundBand, 12> winsoundtable{{
    {10, sndwin10},
    {21, sndwin21},
    {30, sndtune},
    {40, sndwin40},
    {50, sndwin50},
    {100, sndtune},
    {120, sndwin120},
    {150, sndwin150},
    {200, sndwin200},
    {300, sndtune},
    {600, sndwin600},
    {750, sndwin750},
}};

// The win sound for a win, or 0 (no sound) for a win below 1 coin.
constexpr int winsound(int32_t win)
{
    if (win < 1)
        return 0;
    for (const WinSoundBand& band : winsoundtable)
        if (win <= band.upto)
            return band.sound;
    return sndbigwin;
}

} // namespace cabinet
