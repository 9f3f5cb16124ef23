#pragma once
// The player sections of the settings store, and the option buttons that
// stand for each option value.
#include <QString>
#include <cstdint>

namespace cabinet { class dezeriv; }

namespace windows {

inline const QString kPlayerApp = QStringLiteral("darirarura");
inline const QString kJackpotApp = QStringLiteral("davivuz");

// "player1" .. "player6"; the number always comes from a checked slot.
QString playersection(int slot);

// The option button of each value, -1 for a value that has none.
int speedbutton(int16_t reelspeed);    // setspeed(0..4)
int payoutbutton(int16_t machinepay);  // Amtpayout(0..2)
int soundbutton(int16_t soundonoff);   // sounds(1..2)

} // namespace windows
