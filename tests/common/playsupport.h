#pragma once
// Helpers of the play-control tests: a draw that is known to lose, and the
// state of the play controls in one line.
#include "common/machine.h"
#include "reels/evaluate.h"
#include "reels/tables.h"

#include <QString>
#include <QTest>

namespace testsupport {

// A stop that, on all five reels and with either coin flip, pays nothing and
// starts no feature.
inline int losingStop(int16_t lines, int16_t coins)
{
    for (int s = 1; s <= reels::kMaxStop; ++s) {
        bool loses = true;
        for (int16_t flip = 1; flip <= 2; ++flip) {
            const auto v = reels::evaluate({int16_t(s), int16_t(s), int16_t(s), int16_t(s), int16_t(s)}, lines,
                                           coins, flip, false);
            if (v.lastwin != 0 || v.scattercount >= 3 || v.jackpotcount >= 3)
                loses = false;
        }
        if (loses)
            return s;
    }
    return 0;
}

// Scripts losing draws for the next spins: every pick, whatever it draws,
// gives the same losing value.
inline void scriptLosses(Machine& m, int spins = 4)
{
    // A draw that loses on all 25 lines at one coin loses at every bet.
    const int s = losingStop(25, 1);
    QVERIFY2(s > 0, "no losing stop");
    for (int i = 0; i < spins * 8; ++i)
        m.doubles.random.push({s});
}

// Enabled state of the play controls, one letter each (E enabled, d disabled):
// pplay(1..6) play(1..6) payline(1..5) coinsin notes autoplayon.
inline QString lockState(const cabinet::dezeriv& w)
{
    QString s;
    auto put = [&s](const QWidget* c) { s += c->isEnabled() ? QLatin1Char('E') : QLatin1Char('d'); };
    for (int k = 1; k <= 6; ++k)
        put(w.pplay(k));
    s += ' ';
    for (int k = 1; k <= 6; ++k)
        put(w.play(k));
    s += ' ';
    for (int i = 1; i <= 5; ++i)
        put(w.payline(i));
    s += ' ';
    put(w.coinsin);
    put(w.notes);
    put(w.autoplayon);
    return s;
}

inline int count(const QStringList& l, const QString& name) { return int(l.count(name)); }

} // namespace testsupport
