#pragma once
// The options window's access to the player records of the settings store,
// and the option buttons that stand for each option value.
#include <QString>
#include <cstdint>

namespace cabinet { class dezeriv; }

namespace windows {

inline const QString kPlayerApp = QStringLiteral("darirarura");
inline const QString kJackpotApp = QStringLiteral("davivuz");

// "player1" .. "player6"; the number always comes from a checked slot.
QString playersection(int slot);

// Where the name key goes when the options window writes the current slot:
// after the statistics (name entry), or after the jackpots at the very end
// (opening and O.K.).
enum class NameKey { AfterStatistics, Last };
void writeplayerrecord(cabinet::dezeriv& w, NameKey where);

// Converts stored text to a whole number of the variable's width; false (and
// the variable unchanged) when the text is missing, not a number or too big.
bool readnumber(int16_t& var, const QString& text);
bool readnumber(int32_t& var, const QString& text);

// The option button of each value, -1 for a value that has none.
int speedbutton(int16_t reelspeed);    // setspeed(0..4)
int payoutbutton(int16_t machinepay);  // Amtpayout(0..2)
int soundbutton(int16_t soundonoff);   // sounds(1..2)

} // namespace windows
