#pragma once
// Pictures of the bonus features: the gamble panel and its cards, the
// free-spin banners, the jackpot wheel board, its ball and its banners; and
// the pay schedule.
#include <QImage>

class Sink;

namespace features {

QImage cardFace(int suit);   // 1 hearts, 2 clubs, 3 diamonds, 4 spades; 103 x 156
QImage cardBack();           // 100 x 153, without pure white
QImage revealFrame(int step, int steps); // 100 x 153; step 0 is the whole back
QImage suitPicture(int suit); // 50 x 50
QImage paytable();           // 508 x 510

void render(Sink& sink);

} // namespace features
