#include "windows/playerrecord.h"
#include "cabinet/dezeriv.h"
#include "toolkit/checked.h"

namespace windows {

QString playersection(int slot)
{
    return QStringLiteral("player%1").arg(slot);
}

void writeplayerrecord(cabinet::dezeriv& w, NameKey where)
{
    const int slot = w.slotnumber();
    platform::SettingsStore* store = w.services().settings;
    if (slot == 0 || !store)
        return;
    const QString section = playersection(slot);
    // A write the store refuses is skipped; the next one is still made.
    auto wr = [&](const QString& app, const char* key, const QString& value) {
        store->write(app, section, QLatin1String(key), value);
    };
    auto n = [](long long v) { return QString::number(v); };
    wr(kPlayerApp, "howmanyspins", n(w.howmanyspins));
    wr(kPlayerApp, "soundonoff", n(w.soundonoff));
    wr(kPlayerApp, "machinepay", n(w.machinepay));
    wr(kPlayerApp, "winroll", n(w.winroll));
    wr(kPlayerApp, "reelspeed", n(w.reelspeed));
    wr(kPlayerApp, "amountinvested", n(w.amountinvested));
    wr(kPlayerApp, "wager", n(w.wager));
    wr(kPlayerApp, "total", n(w.total));
    wr(kPlayerApp, "bank", n(w.bank));
    wr(kPlayerApp, "games", n(w.games));
    wr(kPlayerApp, "grandwon", n(w.grandwon));
    wr(kPlayerApp, "majorwon", n(w.majorwon));
    wr(kPlayerApp, "minorwon", n(w.minorwon));
    wr(kPlayerApp, "jackpotbank", n(w.jackpotbank));
    // The typed name is only ever a value, never part of a section or key.
    if (where == NameKey::AfterStatistics)
        wr(kPlayerApp, "currentplayer", w.currentplayer);
    wr(kJackpotApp, "grand", n(w.grand));
    wr(kJackpotApp, "major", n(w.major));
    wr(kJackpotApp, "minor", n(w.minor));
    if (where == NameKey::Last)
        wr(kPlayerApp, "currentplayer", w.currentplayer);
}

namespace {
template <class T>
bool readInto(T& var, const QString& text)
{
    bool ok = false;
    const qlonglong v = text.trimmed().toLongLong(&ok, 10);
    return ok && tk::assign(var, v);
}
} // namespace

bool readnumber(int16_t& var, const QString& text) { return readInto(var, text); }
bool readnumber(int32_t& var, const QString& text) { return readInto(var, text); }

int speedbutton(int16_t reelspeed)
{
    switch (reelspeed) {
    case 1: return 0;
    case 2: return 1;
    case 4: return 2;
    case 8: return 3;
    case 10: return 4;
    default: return -1;
    }
}

int payoutbutton(int16_t machinepay)
{
    switch (machinepay) {
    case 4: return 0;
    case 3: return 1;
    case 2: return 2;
    default: return -1;
    }
}

int soundbutton(int16_t soundonoff)
{
    switch (soundonoff) {
    case -1: return 1;
    case 0: return 2;
    default: return -1;
    }
}

} // namespace windows
