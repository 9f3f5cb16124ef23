// The gamble: after a win the player stakes it on the next card, on its
// colour (a won bet doubles the stake) or on its suit (four times the stake),
// bet after bet, until a bet is lost or the player chickens out and takes the
// stake into the credit.
//
// Money: the stake leaves the credit when the panel opens (`gambletaken`) and
// is held in `gamblestake` exactly while it is at risk, so that an exit in the
// middle of a gamble credits it back (creditpendingmoney). A bet draws its
// card before turning it and applies the card's result to the stake at once:
// a won bet multiplies it, a lost bet clears it, and an exit while the card is
// still being turned pays what the card has decided. The chicken-out clears
// it once it is paid.
#include "cabinet/dezeriv.h"
#include "toolkit/checked.h"

#include <QImage>
#include <QPainter>

namespace cabinet {

namespace {

// Suit codes, also the indexes of the card faces and of suitbet(1..4).
constexpr int kHearts = 1, kClubs = 2, kDiamonds = 3, kSpades = 4;
constexpr int kSuits = 4;
// Pictures of imagelistcards besides the faces.
constexpr int kCardBack = 5;
constexpr int kSuitSymbols = 5;   // + suit code: the small suit symbol
constexpr int kFirstRevealFrame = 10, kLastRevealFrame = 24;

constexpr int kRevealPauseMs = 50;
constexpr int kLossPauseMs = 3000;

// The history strip: five slots in one row; bets 6 to 10 rotate the buttons
// through them, then the count starts again at 6.
constexpr int kHistorySlots = 5;
constexpr int kHistoryLeft = 360, kHistoryStep = 600, kHistoryTop = 3960;
constexpr int16_t kDrawsWrapAbove = 10, kDrawsWrapTo = 6;

// Where the WIN and LOSE banners come to rest.
constexpr int kBannerLeft = 700, kBannerTop = 4800;

const QString kAtRisk = QStringLiteral("At Risk  ");
const QString kColourWin = QStringLiteral("Black/Red Win = ");
const QString kSuitWin = QStringLiteral("Suit Win = ");

// Marks a bet as running for as long as its handler runs.
class BetInProgress {
public:
    explicit BetInProgress(bool& flag) : flag_(flag) { flag_ = true; }
    ~BetInProgress() { flag_ = false; }
    BetInProgress(const BetInProgress&) = delete;
    BetInProgress& operator=(const BetInProgress&) = delete;

private:
    bool& flag_;
};

// A caption "<text><amount x factor>"; a product that does not fit in 32 bits
// leaves the caption as it was.
void setMultipleCaption(tk::Label* label, const QString& text, int32_t amount, int factor)
{
    int32_t product = amount;
    if (tk::mul(product, factor))
        label->setCaption(text + dezeriv::digits(product));
}

// The stake and the two possible wins on the panel.
void writeStakeCaptions(dezeriv& w)
{
    w.risklab->setCaption(kAtRisk + dezeriv::digits(w.gamblestake));
    setMultipleCaption(w.lblblackred, kColourWin, w.gamblestake, 2);
    setMultipleCaption(w.lblsuit, kSuitWin, w.gamblestake, 4);
}

// The card face with a reveal frame drawn over it, the frame's white
// (the part of the back already peeled away) letting the face show through.
QPixmap revealPicture(const QPixmap& face, const QPixmap& frame)
{
    if (frame.isNull())
        return face;
    QImage top = frame.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < top.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(top.scanLine(y));
        for (int x = 0; x < top.width(); ++x)
            if ((row[x] & 0x00ffffffu) == 0x00ffffffu)
                row[x] = 0;
    }
    QImage out(top.size(), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::white);
    QPainter p(&out);
    if (!face.isNull())
        p.drawPixmap(out.rect(), face);
    p.drawImage(0, 0, top);
    p.end();
    return QPixmap::fromImage(out);
}

// Shows a result banner at its resting place near the bottom of the panel.
// Its slide in does not yield, so only where it ends is ever seen.
void slideBanner(tk::Image* banner)
{
    banner->show();
    banner->moveTo(kBannerLeft, kBannerTop);
}

// Puts the suit just drawn into the history strip, newest at the right.
void recordHistory(dezeriv& w, int suit)
{
    const QPixmap symbol = w.imagelistcards(kSuitSymbols + suit);
    const int n = w.gambledraws;
    if (n >= 1 && n <= kHistorySlots) {
        w.historypic(n)->setPicture(symbol);
        w.historypic(n)->show();
        return;
    }
    // Bets 6 to 10: button r takes the new suit in the last slot, the others
    // move up one slot each, the oldest at the left.
    const int r = n - kHistorySlots;
    for (int j = 1; j <= kHistorySlots; ++j) {
        const int slot = ((j - r - 1) % kHistorySlots + kHistorySlots) % kHistorySlots + 1;
        w.historypic(j)->moveTo(kHistoryLeft + kHistoryStep * (slot - 1), kHistoryTop);
    }
    w.historypic(r)->setPicture(symbol);
}

// Unlocks the play controls that the opening locked.
void unlockPlayControls(dezeriv& w)
{
    w.setbetbuttons(true);
    w.coinsin->setEnabled(true);
}

// One bet of the whole stake on the next card. `wins` tells whether a suit
// wins the bet; a won bet multiplies the stake and plays `winSound`.
template <class WinTest>
void placeBet(dezeriv& w, WinTest wins, int multiplier, Sound winSound)
{
    // Bets are taken only while the panel is open, and one at a time: a
    // click while a card is being turned would settle inside this bet, and
    // this bet would then settle on a stake already paid out or lost.
    if (w.pandouble->isHidden() || w.betting)
        return;
    BetInProgress running(w.betting);

    w.playsound(sndclick);
    w.gamblewin->hide();
    tk::add(w.gambledraws, 1);
    w.risklab->setCaption(kAtRisk + dezeriv::digits(w.gamblestake));

    int suit = w.services().random ? w.services().random->pick(kSuits) : kHearts;
    if (suit < kHearts || suit > kSpades)
        suit = kHearts;
    if (w.gambledraws > kDrawsWrapAbove)
        w.gambledraws = kDrawsWrapTo;
    recordHistory(w, suit);

    // The card decides the bet now, before anyone sees it. A stake whose
    // multiple does not fit in 32 bits stays as it is: the player keeps it,
    // to bet again or to take.
    const bool won = wins(suit);
    if (won)
        tk::mul(w.gamblestake, multiplier);
    else
        w.gamblestake = 0;
    w.keeprecord();

    // Turn the card: the back peels away from the top-left corner.
    const QPixmap face = w.imagelistcards(suit);
    for (int frame = kFirstRevealFrame; frame <= kLastRevealFrame; ++frame) {
        w.piccardholder->setPicture(revealPicture(face, w.imagelistcards(frame)));
        // The exit ran in the yield: it credited what the card left of the
        // stake and wrote the record.
        if (!tk::doevents())
            return;
        tk::pause(kRevealPauseMs);
    }
    w.piccardholder->setPicture(face);
    if (!tk::doevents())
        return;

    if (won) {
        w.playsound(winSound);
        w.betred->setEnabled(true);
        w.betblack->setEnabled(true);
        w.cancelbet->setEnabled(true);
        writeStakeCaptions(w);
        slideBanner(w.gamblewin);
        return;
    }

    // Lost: the stake is gone, so an exit during the pause below does not pay
    // it back.
    w.doublebutton->setEnabled(false);
    w.playsound(sndgamblelose);
    slideBanner(w.gamblelose);
    w.lblblackred->hide();
    w.lblsuit->hide();
    w.risklab->setCaption(QStringLiteral("    No Win  "));
    w.betred->setEnabled(false);
    w.betblack->setEnabled(false);
    w.cancelbet->setEnabled(false);
    if (!tk::doevents())
        return;
    tk::pause(kLossPauseMs);

    w.pandouble->hide();
    w.PANELBANK->setCaption(dezeriv::digits(w.bank));
    w.Lblcredit->setCaption(dezeriv::money(w.bank));
    w.LABWIN->setCaption(QStringLiteral("    No Win"));
    w.lblwin->setCaption(QStringLiteral(" "));
    unlockPlayControls(w);
    w.setFocus();
    w.KeyPreview = true;
}

} // namespace

// Opens the gamble panel and takes the stake (the last win, or a collected
// free-spin total) out of the credit.
void dezeriv::doublebutton_MouseDown(int, int, int, int)
{
    doublebutton->hide();   // the pressed look; the button restorer shows it again

    // One gamble at a time: a second opening would take a second stake.
    // None from a wheel start until its prize is paid: the wheel's bell show
    // and board take over the reels until then.
    if (!pandouble->isHidden() || wheelrunning())
        return;
    const int32_t stake = freespinstake > 0 ? freespinstake : lastwin;
    int32_t credit = bank;
    // The stake must leave the credit to be at risk; a credit that cannot give
    // it up keeps the offer closed.
    if (!tk::sub(credit, stake))
        return;

    playsound(sndclick);
    piccardholder->setPicture(imagelistcards(kCardBack));
    for (int k = 1; k <= kSuits; ++k)
        suitbet(k)->setPicture(imagelistcards(kSuitSymbols + k));
    for (int k = 1; k <= 15; ++k)
        flasher(k)->hide();

    tmrlineflash->setEnabled(false);
    Timerscatters->setEnabled(false);
    Timer4->setEnabled(false);
    Timerwincounter->setEnabled(false);

    doublebutton->setEnabled(false);
    coinsin->setEnabled(false);
    betred->setEnabled(true);
    betblack->setEnabled(true);
    cancelbet->setEnabled(true);
    pandouble->show();
    gamblewin->hide();
    gamblelose->hide();
    for (int i = 1; i <= 5; ++i)
        payline(i)->setEnabled(false);
    for (int k = 1; k <= 6; ++k) {
        play(k)->setEnabled(false);
        pplay(k)->setEnabled(true);
    }

    gamblestake = stake;
    gambletaken = stake;
    freespinstake = 0;

    LABWIN->setCaption(digits(gamblestake));
    lblwin->setCaption(money(gamblestake));
    // The two win captions grow with their text.
    lblblackred->setAutoSize(true);
    lblsuit->setAutoSize(true);
    lblblackred->show();
    lblsuit->show();
    writeStakeCaptions(*this);

    bank = credit;
    PANELBANK->setCaption(digits(bank));
    Lblcredit->setCaption(money(bank));

    KeyPreview = false;
    tk::doevents();
}

void dezeriv::doublebutton_MouseUp(int, int, int, int) {}

// Colour bets pay twice the stake, suit bets four times.
void dezeriv::betblack_Click()
{
    placeBet(*this, [](int suit) { return suit == kClubs || suit == kSpades; }, 2, sndtune);
}

void dezeriv::betred_Click()
{
    placeBet(*this, [](int suit) { return suit == kHearts || suit == kDiamonds; }, 2, sndwin40);
}

void dezeriv::suitbet_Click(int index)
{
    if (index < kHearts || index > kSpades)
        return;
    static constexpr Sound kSuitSounds[] = {sndtune, sndtune, sndtune, sndwin200, sndwin50};
    placeBet(*this, [index](int suit) { return suit == index; }, 4, kSuitSounds[index]);
}

// The chicken-out: closes the panel and pays the stake into the credit.
void dezeriv::cancelbet_Click()
{
    // Only an open gamble pays, and not while a bet is turning its card: that
    // bet settles the stake first.
    if (pandouble->isHidden() || betting)
        return;
    // A credit that cannot take the stake leaves the gamble open, the stake
    // still held at risk rather than dropped.
    int32_t credit = bank;
    if (!tk::add(credit, gamblestake))
        return;

    pandouble->hide();
    doublebutton->setEnabled(false);
    bank = credit;
    // The total won already holds the win that was staked (the spin's win, or
    // every spin of a collected series): it grows by what the gamble added.
    tk::add(total, static_cast<long long>(gamblestake) - gambletaken);
    playsound(sndwin50);
    PANELBANK->setCaption(digits(bank));
    Lblcredit->setCaption(money(bank));
    LABWIN->setCaption(digits(gamblestake));
    lblwin->setCaption(money(gamblestake));
    gamblestake = 0;   // paid: nothing is at risk any more
    unlockPlayControls(*this);
    setFocus();
    KeyPreview = true;
    keeprecord();
}

} // namespace cabinet
