#pragma once
// Opening the side windows from the main window, and reading the settings
// writes they make.
#include "common/machine.h"
#include "windows/aboutvantros.h"
#include "windows/vantrosoptions.h"
#include "windows/vantrospays.h"

#include <QStringList>

namespace testsupport {

// Presses OPTIONS as the player would; the opened window, or nullptr.
inline windows::vantrosoptions* openOptions(Machine& m)
{
    m.w->btnoptions_MouseDown(1, 0, 0, 0);
    return m.w->optionsWindow;
}

// The keys of the writes made since `from`, as "app/section/key".
inline QStringList writtenKeys(const Machine& m, int from = 0)
{
    QStringList keys;
    const QStringList& all = m.doubles.settings.writes;
    for (int i = from; i < all.size(); ++i)
        keys << all[i].section('=', 0, 0);
    return keys;
}

// The eighteen keys of a slot's record with the name key at `namePlace`
// (0-based, among the 18); -1 leaves the name out (17 keys).
inline QStringList recordKeys(int slot, int namePlace)
{
    const QString s = QStringLiteral("/player%1/").arg(slot);
    QStringList keys;
    for (const char* k : {"howmanyspins", "soundonoff", "machinepay", "winroll", "reelspeed", "amountinvested", "wager",
                          "total", "bank", "games", "grandwon", "majorwon", "minorwon", "jackpotbank"})
        keys << QStringLiteral("darirarura") + s + k;
    for (const char* k : {"grand", "major", "minor"})
        keys << QStringLiteral("davivuz") + s + k;
    if (namePlace >= 0)
        keys.insert(namePlace, QStringLiteral("darirarura") + s + "currentplayer");
    return keys;
}

// Name places: the exit's order (after games), after the statistics (name
// entry), at the very end (opening and O.K.).
constexpr int kNameAfterGames = 10;
constexpr int kNameAfterStatistics = 14;
constexpr int kNameLast = 17;

inline QString stored(const Machine& m, const QString& key, int slot = 1, const QString& app = "darirarura")
{
    return m.doubles.settings.values.value(
        platform::MemorySettings::path(app, QStringLiteral("player%1").arg(slot), key));
}

} // namespace testsupport
