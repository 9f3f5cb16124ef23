// The jackpot wheel: the bell show over the bell cells, the ball's run around
// the sixteen squares of the board, the prize show and the prize's payment.
#include "cabinet/dezeriv.h"
#include "reels/tables.h"
#include "toolkit/checked.h"

namespace cabinet {

namespace {

using Prize = reels::WheelPrize;

constexpr int kSquares = reels::kWheelSquares;

// Square 1..16 of the board: the ball's place on it and its prize.
const reels::WheelSquare& wheelsquare(int n) { return reels::jackpotwheel[n - 1]; }

bool onBoard(int square) { return square >= 1 && square <= kSquares; }

bool isJackpot(Prize p) { return p == Prize::minor || p == Prize::major || p == Prize::grand; }

// Places the ball's position on the square it has reached; past the last
// square the position stays where it was.
void ballto(dezeriv& w)
{
    if (onBoard(w.ballpos)) {
        w.balltop = wheelsquare(w.ballpos).top;
        w.ballleft = wheelsquare(w.ballpos).left;
    }
    w.jackpotball11->moveTo(w.ballleft, w.balltop);
}

// The bet prizes of a stop at the bet selected now.
struct BetPrizes {
    int16_t x10, x20, x30;
};

BetPrizes betprizes(const dezeriv& w)
{
    const long long bet = static_cast<long long>(w.coinsperline) * w.linesplayed;
    BetPrizes p{w.betx10, w.betx20, w.betx30};
    tk::assign(p.x10, bet * 10);
    tk::assign(p.x20, bet * 20);
    tk::assign(p.x30, bet * 30);
    return p;
}

// What a stop on `square` pays: a bet prize, or a jackpot at its amount now.
int32_t prizeon(int square, const BetPrizes& bets, int32_t grand, int32_t major, int32_t minor)
{
    switch (wheelsquare(square).prize) {
    case Prize::bet10: return bets.x10;
    case Prize::bet20: return bets.x20;
    case Prize::bet30: return bets.x30;
    case Prize::minor: return minor;
    case Prize::major: return major;
    case Prize::grand: return grand;
    }
    return 0;
}

// The won counter of a jackpot square, or none.
template <class Books>
int16_t* woncounter(Prize kind, Books& b)
{
    switch (kind) {
    case Prize::grand: return &b.grandwon;
    case Prize::major: return &b.majorwon;
    case Prize::minor: return &b.minorwon;
    default: return nullptr;
    }
}

// The prize of the stop square `balltarget`, fixed at the stop: the bet
// prizes at the bet selected now, a jackpot at its amount now, whose won
// counter goes up.
void decideprize(dezeriv& w)
{
    const BetPrizes bets = betprizes(w);
    w.betx10 = bets.x10;
    w.betx20 = bets.x20;
    w.betx30 = bets.x30;
    w.wheelprize = prizeon(w.balltarget, bets, w.grand, w.major, w.minor);
    if (int16_t* won = woncounter(wheelsquare(w.balltarget).prize, w))
        tk::add(*won, 1);
}

// The stop: the prize of the square the ball reached, its statistic, the
// prize sound and the start of the prize show.
void ballstops(dezeriv& w)
{
    w.lbljackpotwon->hide();
    // The roll sound loops: end it even when sounds were switched off meanwhile.
    w.stopsound();
    decideprize(w);
    w.playsound(sndprize);
    // Every show runs its full length, also after one that a new wheel start
    // cut short.
    w.showjackpotticks = 0;
    w.tmrshowjackpot->setEnabled(true);
    w.tmrdecidejackpot->setEnabled(false);
}

} // namespace

void dezeriv::tmrbell_Timer()
{
    panfreespin->hide();
    if (symbolframe < 1 || symbolframe >= 7) {
        symbolframe = 1;
        playsound(sndbell);
        if (!tk::doevents())
            return;
    }
    tk::add(symbolframe, 1);
    // The bell (or counted logo) of reels 1 to 3 swings in its own cell.
    for (int reel = 1; reel <= 3; ++reel) {
        const int cell = jackpotcell[reel];
        if (cell >= 3 * reel - 2 && cell <= 3 * reel) {
            flasher(cell)->setPicture(morphing(symbolframe));
            flasher(cell)->show();
        }
    }
    if (tickcycle >= 50) {
        // A board left up by a show that a new wheel start cut short still
        // carries that show's announcement.
        jackpotpicture->hide();
        lbljackpotwon->hide();
        jackpotframe->show();
        tickcycle = 0;
        tmrdecidejackpot->setEnabled(true);
        tmrdecidejackpot->setInterval(100);
        tmrbell->setEnabled(false);
    }
}

void dezeriv::tmrdecidejackpot_Timer()
{
    // A new wheel start has reset the run while this one was still going:
    // the new bell show leads to a run of its own, so this one ends here.
    // With sounds off nothing else ends its looping roll sound.
    if (tmrbell->isEnabled()) {
        tmrdecidejackpot->setEnabled(false);
        if (soundonoff != -1)
            stopsound();
        return;
    }
    playsound(sndwin750, platform::SoundLoop);
    if (balldecided != 1) {
        // Fast run: finish the lap started on, make one full lap more.
        for (;;) {
            jackpotpicture->hide();
            jackpotball11->show();
            tk::add(ballpos, 1);
            ballto(*this);
            if (ballpos <= kSquares)
                return;
            ballpos = 0;
            if (balllaps < 1) {
                // The first, partial lap ends: straight on to square 1.
                balllaps = 1;
                continue;
            }
            // The stop square was drawn when the run started; a run set up
            // without one draws it here.
            balldecided = 1;
            if (!onBoard(balltarget))
                balltarget = static_cast<int16_t>(services().random->pick(kSquares));
            break;
        }
    }
    // Slowing lap: every square waits 100 ms longer than the one before.
    tk::add(ballinterval, 100);
    tmrdecidejackpot->setInterval(ballinterval);
    tk::add(ballpos, 1);
    ballto(*this);
    if (ballpos == balltarget && onBoard(balltarget))
        ballstops(*this);
}

void dezeriv::tmrshowjackpot_Timer()
{
    tk::add(showjackpotticks, 1);
    tk::add(ballframe, 1);
    tk::add(bannerframe, 1);
    if (ballframe > 4)
        ballframe = 1;

    // The ball spins on its square: 11, 21, 31, 11, then again.
    tk::PictureBox* const balls[] = {jackpotball11, jackpotball21, jackpotball31};
    tk::PictureBox* const lit = ballframe == 2 ? jackpotball21 : ballframe == 3 ? jackpotball31 : jackpotball11;
    for (tk::PictureBox* b : balls) {
        if (b == lit) {
            b->moveTo(ballleft, balltop);
            b->show();
        } else {
            b->hide();
        }
    }

    const bool known = onBoard(balltarget);
    const Prize kind = known ? wheelsquare(balltarget).prize : Prize::bet10;
    auto banner = [this](int first) {
        if (bannerframe < first)
            bannerframe = static_cast<int16_t>(first);
        if (bannerframe > first + 3)
            bannerframe = static_cast<int16_t>(first);
        jackpotpicture->setPicture(jackpotwin(bannerframe));
        jackpotpicture->show();
    };
    auto caption = [this](const char* text, int16_t amount) {
        lbljackpotwon->setCaption(QString::fromLatin1(text) + digits(amount));
        lbljackpotwon->show();
    };
    if (known) {
        switch (kind) {
        case Prize::minor: banner(1); break;
        case Prize::major: banner(5); break;
        case Prize::grand: banner(9); break;
        case Prize::bet10: caption("BET X 10  = ", betx10); break;
        case Prize::bet20: caption("BET X 20  = ", betx20); break;
        case Prize::bet30: caption("BET X 30  = ", betx30); break;
        }
    }
    LABWIN->setCaption(digits(wheelprize));
    lblwin->setCaption(money(wheelprize));

    if (showjackpotticks < 60)
        return;
    jackpotball11->hide();
    jackpotball21->hide();
    jackpotball31->hide();
    tmrshowjackpot->setEnabled(false);
    jackpotframe->hide();
    jackpotpicture->hide();
    lbljackpotwon->hide();
    jackpotcount = 0;
    // Paid before the yield: once the show's timer is off, neither a new
    // wheel start nor the exit would find the prize still owed.
    paywheelprize();
    keeprecord();
    if (!tk::doevents())
        return;
    showjackpotticks = 0;
    // A wheel started inside the yield owns the panel and keeps autoplay
    // paused until its own show ends.
    if (tmrbell->isEnabled())
        return;
    panfreespin->show();
    if (autoplaymode > 0)
        tmrautospin->setEnabled(true);
    tk::doevents();
}

namespace {

// Books a paid prize of the stop square as won: a jackpot prize counts in
// the jackpot statistic and its jackpot goes back to its floor.
template <class Books>
void bookprize(int square, int32_t prize, Books& b)
{
    const Prize kind = onBoard(square) ? wheelsquare(square).prize : Prize::bet10;
    if (!isJackpot(kind))
        return;
    tk::add(b.jackpotbank, prize);
    switch (kind) {
    case Prize::grand: b.grand = reels::kGrandFloor; break;
    case Prize::major: b.major = reels::kMajorFloor; break;
    case Prize::minor: b.minor = reels::kMinorFloor; break;
    default: break;
    }
}

void bookprize(dezeriv& w)
{
    bookprize(w.balltarget, w.wheelprize, w);
    w.lblgrand->setCaption(dezeriv::money(w.grand));
    w.lblmajor->setCaption(dezeriv::money(w.major));
    w.lblminor->setCaption(dezeriv::money(w.minor));
}

} // namespace

void dezeriv::paywheelprize()
{
    if (wheelprize <= 0 && wheelowed <= 0)
        return;
    // A credit that cannot take the money keeps it owed: the prize of this
    // run in wheelprize, its jackpot as it is, until the credit can take it.
    if (wheelowed > 0 && tk::add(bank, wheelowed))
        wheelowed = 0;
    if (wheelprize > 0 && tk::add(bank, wheelprize)) {
        bookprize(*this);
        wheelprize = 0;
    }
    PANELBANK->setCaption(digits(bank));
    Lblcredit->setCaption(money(bank));
}

void dezeriv::settlewheel()
{
    // A run won but not started yet starts here, as the wheel start would
    // begin it: a prize still owed from an earlier run is carried, and the
    // ball has no square yet.
    const bool due = wheeldue;
    if (due) {
        wheeldue = false;
        carrywheelprize();
        tmrshowjackpot->setEnabled(false);
        wheelprize = 0;
        balldecided = 0;
        balltarget = 0;
    }
    // The ball has not stopped yet: it stops now, on the square the wheel
    // draws for it (drawn here, as the end of the fast run draws it, when
    // the run has not got that far), and the prize is fixed as at the stop.
    if (due || tmrbell->isEnabled() || tmrdecidejackpot->isEnabled()) {
        tmrbell->setEnabled(false);
        tmrdecidejackpot->setEnabled(false);
        if (!onBoard(balltarget)) {
            balldecided = 1;
            balltarget = static_cast<int16_t>(services().random->pick(kSquares));
        }
        decideprize(*this);
    }
    // The show ends here: the prize is paid and booked as at its end.
    tmrshowjackpot->setEnabled(false);
    paywheelprize();
}

void dezeriv::wheelbooks(Books& b) const
{
    // A run won but not started yet has no stop square: the record is never
    // kept in that moment (the spin that won it is still being settled).
    int32_t prize = wheelprize;
    if (!wheeldue && (tmrbell->isEnabled() || tmrdecidejackpot->isEnabled()) && onBoard(balltarget)) {
        // The ball still runs to the square drawn at the run's start: its
        // prize is fixed as the stop (or the exit, stopping it) fixes it.
        prize = prizeon(balltarget, betprizes(*this), b.grand, b.major, b.minor);
        if (int16_t* won = woncounter(wheelsquare(balltarget).prize, b))
            tk::add(*won, 1);
    }
    // Paid as paywheelprize() pays, as far as the credit can take it.
    if (wheelowed > 0)
        tk::add(b.credit, wheelowed);
    if (prize > 0 && tk::add(b.credit, prize))
        bookprize(balltarget, prize, b);
}

void dezeriv::carrywheelprize()
{
    paywheelprize();
    // Still owed: the new run needs the prize's place and the square that
    // tells its kind. The prize counts as won now and its money waits.
    if (wheelprize > 0 && tk::add(wheelowed, wheelprize)) {
        bookprize(*this);
        wheelprize = 0;
    }
}

} // namespace cabinet
