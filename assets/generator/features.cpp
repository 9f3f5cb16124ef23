#include "features.h"

#include "art.h"
#include "cabinet.h"
#include "sink.h"
#include "symbols.h"

#include <QRadialGradient>
#include <QtMath>

using namespace art;

namespace features {

namespace {

const QColor kPanelBlue(16, 22, 80);

QString suitGlyph(int suit)
{
    static const char16_t glyphs[] = {u'\u2665', u'\u2663', u'\u2666', u'\u2660'};
    return QString(QChar(glyphs[qBound(1, suit, 4) - 1]));
}

bool isRed(int suit) { return suit == 1 || suit == 3; }

QColor suitColour(int suit) { return isRed(suit) ? QColor(214, 16, 36) : QColor(18, 16, 28); }

void drawSuit(QPainter& p, int suit, const QRectF& box)
{
    QPainterPath raw;
    raw.addText(0, 0, sans(100), suitGlyph(suit));
    const QPainterPath path = fitInto(raw, box);
    const QColor c = suitColour(suit);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(linear(box.topLeft(), box.bottomLeft(), {{0.0, c.lighter(isRed(suit) ? 140 : 300)}, {1.0, c}}));
    p.drawPath(path);
    p.restore();
}

// The card's great pip: one smooth rounded shading, lit from the upper left
// and deepening towards the lower right. Every suit is drawn the same way in
// its own colour.
void drawGreatPip(QPainter& p, int suit, const QRectF& box)
{
    QPainterPath raw;
    raw.addText(0, 0, sans(100), suitGlyph(suit));
    const QPainterPath path = fitInto(raw, box);
    const bool red = isRed(suit);
    const QColor light = red ? QColor(246, 84, 98) : QColor(78, 76, 104);
    const QColor mid = red ? QColor(214, 16, 36) : QColor(34, 32, 48);
    const QColor deep = red ? QColor(150, 4, 22) : QColor(10, 9, 16);
    QRadialGradient shade(box.left() + box.width() * 0.36, box.top() + box.height() * 0.3, box.width() * 0.95);
    shade.setColorAt(0.0, light);
    shade.setColorAt(0.45, mid);
    shade.setColorAt(1.0, deep);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(shade);
    p.drawPath(path);
    p.restore();
}

// A ribbon banner: a gold-rimmed band of colour with its words in gold, on
// `ribbon` of a see-through picture of `size`.
QImage banner(QSize size, const QRectF& ribbon, const QColor& base, const QString& text, qreal capHeight, uint32_t seed,
              int sparkles)
{
    QImage img = canvas(size.width(), size.height());
    QPainter p(&img);
    prepare(p);
    const QRectF r = ribbon;
    const qreal radius = r.height() * 0.3;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 160));
    p.drawPath(rounded(r, radius));
    p.setBrush(goldAlong(r.topLeft(), r.bottomLeft()));
    p.drawPath(rounded(r.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    const QRectF body = r.adjusted(4, 4, -4, -4);
    p.setBrush(linear(body.topLeft(), body.bottomLeft(),
                      {{0.0, base.lighter(150)}, {0.5, base}, {1.0, base.darker(200)}}));
    p.drawPath(rounded(body, radius - 3));
    shine(p, rounded(body, radius - 3), 0.35);
    Rng rng(seed);
    for (int i = 0; i < sparkles; ++i)
        sparkle(p, QPointF(rng.range(body.left() + 8, body.right() - 8), rng.range(body.top() + 4, body.bottom() - 4)),
                rng.range(3, 7), rng.range(0.4, 0.9));
    const QPainterPath t = fitText(text, sans(capHeight / 0.73), QRectF(body.left() + 10, body.center().y() - capHeight / 2,
                                                                        body.width() - 20, capHeight));
    const QRectF ink = t.boundingRect();
    letter(p, t, gold(ink.top(), ink.bottom()), QColor(40, 6, 10), capHeight * 0.09, capHeight * 0.08);
    return img;
}

QImage plainButton(int w, int h, const QColor& base, const QString& text, qreal cap, const QColor& textColour)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    prepare(p);
    // the corners stay see-through: the panel shows there, as round the body
    glossyBody(p, QRectF(0.5, 0.5, w - 1, h - 1), qMin(8.0, h * 0.3), base);
    const QPainterPath t = fitText(text, condensed(cap / 0.73), QRectF(6, (h - cap) / 2, w - 12, cap));
    letter(p, t, textColour, QColor(10, 6, 20), 1.1, 1.0);
    return img;
}

// ---- cards ---------------------------------------------------------------

QImage cardBackImage(int w, int h)
{
    QImage img = canvas(w, h, kPanelBlue);
    QPainter p(&img);
    prepare(p);
    const QRectF card(0.5, 0.5, w - 1, h - 1);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(236, 226, 200)); // ivory edge
    p.drawPath(rounded(card, 7));
    const QRectF inner = card.adjusted(5, 5, -5, -5);
    p.setBrush(linear(inner.topLeft(), inner.bottomRight(),
                      {{0.0, QColor(70, 30, 150)}, {0.5, QColor(40, 16, 110)}, {1.0, QColor(22, 8, 70)}}));
    p.drawPath(rounded(inner, 4));
    // a lattice of gold diamonds
    p.save();
    p.setClipPath(rounded(inner, 4));
    p.setPen(QPen(QColor(230, 180, 60, 150), 1));
    for (qreal x = -h; x < w + h; x += 10) {
        p.drawLine(QPointF(x, 0), QPointF(x + h, h));
        p.drawLine(QPointF(x, h), QPointF(x + h, 0));
    }
    p.restore();
    p.setPen(QPen(QBrush(gold(inner.top(), inner.bottom())), 2));
    p.setBrush(Qt::NoBrush);
    p.drawPath(rounded(inner.adjusted(3, 3, -3, -3), 3));
    // the emblem in the middle
    const qreal d = w * 0.58;
    const QRectF medal(w / 2.0 - d / 2, h / 2.0 - d / 2, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(22, 8, 70));
    p.drawEllipse(medal.adjusted(-3, -3, 3, 3));
    const QImage logo = symbols::figure(reels::logo, int(d));
    p.drawImage(medal.topLeft(), logo);
    p.end();
    // no pure white anywhere on the back: white is the see-through colour
    // of the reveal frames
    for (int y = 0; y < img.height(); ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            if ((line[x] & 0x00ffffff) == 0x00ffffff)
                line[x] = qRgba(248, 246, 240, qAlpha(line[x]));
    }
    return img;
}

} // namespace

QImage cardFace(int suit)
{
    const int w = 103, h = 156;
    QImage img = canvas(w, h, kPanelBlue);
    QPainter p(&img);
    prepare(p);
    const QRectF card(0.5, 0.5, w - 1, h - 1);
    p.setPen(QPen(QColor(120, 120, 140), 1));
    p.setBrush(linear(card.topLeft(), card.bottomLeft(), {{0.0, QColor(255, 255, 255)}, {1.0, QColor(238, 236, 246)}}));
    p.drawPath(rounded(card, 7));
    const QColor c = suitColour(suit);
    // corner indices
    for (int corner = 0; corner < 2; ++corner) {
        p.save();
        if (corner == 1) {
            p.translate(w, h);
            p.rotate(180);
        }
        const QPainterPath a = textPath(QStringLiteral("A"), serif(22), QRectF(5, 5, 16, 17));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawPath(a);
        drawSuit(p, suit, QRectF(6, 25, 14, 14));
        p.restore();
    }
    // the great pip on a soft halo of its colour
    const QRectF pip(w / 2.0 - 30, h / 2.0 - 30, 60, 60);
    QRadialGradient ring(pip.center(), 44);
    ring.setColorAt(0.0, alpha(c, 0.12));
    ring.setColorAt(1.0, alpha(c, 0.0));
    p.setPen(Qt::NoPen);
    p.setBrush(ring);
    p.drawEllipse(pip.center(), 44, 44);
    drawGreatPip(p, suit, pip);
    return img;
}

QImage cardBack() { return cardBackImage(100, 153); }

QImage revealFrame(int step, int steps)
{
    QImage img = cardBack();
    if (step <= 0)
        return img;
    const int w = img.width(), h = img.height();
    // The fold runs across the card at x + y = s, from the top-left corner
    // towards the bottom-right one; the part before it is uncovered (pure
    // white, which shows the face through) and a curl of the back lies just
    // past it.
    const qreal reach = w + h;
    const qreal curl = 14;
    const qreal s = reach * 0.04 + (reach * 0.86 - reach * 0.04) * qreal(step) / qreal(steps);
    QPainter p(&img);
    prepare(p);
    p.setPen(Qt::NoPen);
    QPainterPath open;
    open.addPolygon(QPolygonF({{-2, -2}, {s + 2, -2}, {-2, s + 2}}));
    open.closeSubpath();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(QColor(255, 255, 255));
    p.drawPath(open);
    p.setRenderHint(QPainter::Antialiasing, true);
    // the curl: the underside of the card, shaded like a roll
    QPainterPath roll;
    roll.addPolygon(QPolygonF({{s, 0}, {s + curl, 0}, {0, s + curl}, {0, s}}));
    roll.closeSubpath();
    QPainterPath cardShape;
    cardShape.addRect(QRectF(0, 0, w, h));
    roll = roll.intersected(cardShape);
    const QPointF a(s / 2, s / 2), b((s + curl) / 2, (s + curl) / 2);
    p.setBrush(linear(a, b,
                      {{0.0, QColor(150, 140, 170)},
                       {0.35, QColor(236, 232, 242)},
                       {0.7, QColor(196, 188, 214)},
                       {1.0, QColor(90, 80, 120)}}));
    p.drawPath(roll);
    p.end();
    // keep the see-through colour to the uncovered part only
    for (int y = 0; y < h; ++y) {
        QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            if ((line[x] & 0x00ffffff) == 0x00ffffff && x + y > s + 1)
                line[x] = qRgba(248, 246, 240, 255);
    }
    return img;
}

// The small suit picture: a little card, its pip as large as the card
// leaves room for, on a see-through ground. The history's buttons show only
// the picture's middle 33 x 33 (columns and rows 8 to 40), where the card
// stands 3 pixels in from every edge: the well beneath shows round it. The
// card's outermost pixels are a bevel, light above and at the left, dark
// below and at the right, in the colours of a button's bevel: the history's
// buttons draw theirs there, round the card, and on a suit bet's face the
// card stands raised the same way.
QImage suitPicture(int suit)
{
    QImage img = canvas(50, 50);
    QPainter p(&img);
    prepare(p);
    const QRect card(11, 11, 27, 27);
    const QRectF inside = QRectF(card).adjusted(1, 1, -1, -1);
    p.setPen(Qt::NoPen);
    p.setBrush(linear(inside.topLeft(), inside.bottomLeft(), {{0.0, QColor(255, 252, 240)}, {1.0, QColor(230, 224, 238)}}));
    p.drawRect(inside);
    // the bevel, pixel for pixel as a button draws its own
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QColor(255, 255, 255));
    p.drawLine(card.left(), card.top(), card.right() - 1, card.top());
    p.drawLine(card.left(), card.top(), card.left(), card.bottom() - 1);
    p.setPen(QColor(64, 64, 64));
    p.drawLine(card.left(), card.bottom(), card.right(), card.bottom());
    p.drawLine(card.right(), card.top(), card.right(), card.bottom());
    p.setRenderHint(QPainter::Antialiasing, true);
    // the pip keeps a pixel and a half of the card round it inside the bevel
    drawSuit(p, suit, inside.adjusted(1.5, 1.5, -1.5, -1.5));
    return img;
}

namespace {

// The face of a suit bet: a glossy body in the colour of its suit, as the
// colour bets beside it have, inside the button's bevel with a pixel of the
// panel between; the suit picture stands on its middle.
QImage suitBetFace(int suit)
{
    QImage img = canvas(54, 54);
    QPainter p(&img);
    prepare(p);
    glossyBody(p, QRectF(2.5, 2.5, 49, 49), 8, isRed(suit) ? QColor(210, 20, 36) : QColor(40, 36, 48));
    return img;
}

QImage gamblePanel()
{
    QImage img = canvas(270, 390);
    QPainter p(&img);
    prepare(p);
    const QRectF r(0, 0, 270, 390);
    p.fillRect(r, linear(r.topLeft(), r.bottomLeft(), {{0.0, QColor(22, 30, 104)}, {1.0, QColor(8, 10, 44)}}));
    // faint suits in the ground
    p.setOpacity(0.07);
    for (int i = 0; i < 12; ++i) {
        const int suit = i % 4 + 1;
        const QPointF c(22 + (i % 4) * 75 + ((i / 4) % 2) * 30, 365 - (i / 4) * 14);
        QPainterPath raw;
        raw.addText(0, 0, sans(100), suitGlyph(suit));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(255, 255, 255));
        p.drawPath(fitInto(raw, QRectF(c.x() - 9, c.y() - 9, 18, 18)));
    }
    p.setOpacity(1.0);
    // gold border
    p.setPen(QPen(QBrush(gold(0, 390)), 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(1.5, 1.5, -1.5, -1.5));
    // the plate behind the amount at risk, centred under its label (columns
    // 32 to 224 of the panel), which centres the amount's ink; from top to
    // bottom it is centred on that ink (rows 8 to 23: the label's line
    // stands at its top), with a row of the panel between it and the border
    const QRectF plate(18, 4, 221, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(gold(plate.top(), plate.bottom()));
    p.drawPath(rounded(plate, 8));
    p.setBrush(linear(plate.topLeft(), plate.bottomLeft(), {{0.0, QColor(255, 250, 230)}, {1.0, QColor(240, 226, 180)}}));
    p.drawPath(rounded(plate.adjusted(2, 2, -2, -2), 6));
    // The card's frame: two pixels of gold round the card's holder. The bet
    // buttons beside and below the card stand 2 and 3 pixels off the holder,
    // and their bevels run along their edges: a wider frame would run under
    // them and have a bevel's line cut through its gold.
    const QRectF card(72, 72, 104, 157);
    QRadialGradient glow(card.center(), 110);
    glow.setColorAt(0.0, QColor(120, 140, 255, 90));
    glow.setColorAt(1.0, QColor(120, 140, 255, 0));
    p.setBrush(glow);
    p.drawRect(QRectF(60, 60, 128, 181));
    p.setBrush(gold(card.top() - 2, card.bottom() + 2));
    p.drawPath(rounded(card.adjusted(-2, -2, 2, 2), 4));
    p.setBrush(kPanelBlue);
    p.drawRect(card);
    // The history's well and the result slot. The well's rim runs along the
    // rows just above and below the history's five buttons (33 pixels from
    // row 264, the first at column 24, 40 apart) and 7 columns out from their
    // ends, so the cards they show sit in its middle; the buttons above leave
    // it no more room, and the caption beneath needs the rows down to the
    // slot.
    p.setPen(QPen(QColor(245, 197, 66, 110), 1));
    p.setBrush(QColor(4, 4, 20, 200));
    p.drawPath(rounded(QRectF(17.5, 263.5, 206, 34), 6));
    p.drawPath(rounded(QRectF(40, 318, 164, 36), 8));
    return img;
}

QImage resultBanner(const QString& word, const QColor& base)
{
    QImage img = canvas(150, 30);
    QPainter p(&img);
    prepare(p);
    glossyBody(p, QRectF(0.5, 0.5, 149, 29), 9, base);
    const QPainterPath t = textPath(word, sans(22), QRectF(0, 7, 150, 16));
    letter(p, t, gold(7, 23), QColor(30, 4, 6), 1.5, 1.2);
    sparkle(p, QPointF(18, 10), 5, 0.9);
    sparkle(p, QPointF(132, 20), 5, 0.9);
    return img;
}

// ---- jackpot wheel ---------------------------------------------------------

// The ball's pictures draw one highlight frame, the same in all three: a
// gold line along kFrameRing (pixels of the picture), with a glow kGlow wide
// outside it and lamps of radius kLamp chasing along its top and bottom.
// Everything the pictures draw, glow, lamps and star included, stays inside
// kBallArt. The ball stands a few pixels off the squares' centres and, on
// the outer squares, partly off the board: its picture reaches 8 rows above
// the board on the top row, 10 rows below it on the bottom row and 3 columns
// left of it on the left column, and kBallArt keeps the whole highlight on
// the board there.
const QRectF kFrameRing(8, 16, 101, 86);
constexpr qreal kFrameRadius = 13;
constexpr qreal kGlow = 3.5, kLamp = 6.0;
const QRectF kBallArt = kFrameRing.adjusted(-kGlow, -kLamp, kGlow, kLamp);

// Square 1..16 on the board (pixels): the frame's line as it lies with the
// ball on that square, its control placed to the nearest pixel of the ball's
// place. The square's edge runs along the middle of the frame's line, so the
// frame covers the square's rim and stands the same 3 pixels out from it all
// round, wherever the squares' places leave wider or narrower gaps.
QRectF wheelSquare(int n)
{
    const reels::WheelSquare& s = reels::jackpotwheel[n - 1];
    return kFrameRing.translated(std::lround(s.left / 15.0), std::lround(s.top / 15.0));
}

QColor squareColour(reels::WheelPrize prize)
{
    switch (prize) {
    case reels::WheelPrize::bet10: return QColor(30, 90, 220);
    case reels::WheelPrize::bet20: return QColor(20, 150, 70);
    case reels::WheelPrize::bet30: return QColor(230, 110, 10);
    case reels::WheelPrize::minor: return QColor(20, 150, 170);
    case reels::WheelPrize::major: return QColor(150, 30, 190);
    case reels::WheelPrize::grand: break;
    }
    return QColor(210, 20, 30);
}

// The two lines of words on a square.
QStringList squareWords(reels::WheelPrize prize)
{
    switch (prize) {
    case reels::WheelPrize::bet10: return {QStringLiteral("BET"), QStringLiteral("X 10")};
    case reels::WheelPrize::bet20: return {QStringLiteral("BET"), QStringLiteral("X 20")};
    case reels::WheelPrize::bet30: return {QStringLiteral("BET"), QStringLiteral("X 30")};
    case reels::WheelPrize::minor: return {QStringLiteral("MINOR"), QStringLiteral("JACKPOT")};
    case reels::WheelPrize::major: return {QStringLiteral("MAJOR"), QStringLiteral("JACKPOT")};
    case reels::WheelPrize::grand: break;
    }
    return {QStringLiteral("GRAND"), QStringLiteral("JACKPOT")};
}

// The prize slot of the board's centre plate, where the bet-prize caption
// and the jackpot banner show. Its rim runs along the outermost pixels of
// the caption's label (1920, 2520 twips, 6255 x 855), whose caption stands
// in the label's middle, so the caption stands in the slot's middle too.
const QRectF kCaptionLabel(1920 / 15.0, 2520 / 15.0, 6255 / 15.0, 855 / 15.0);
const QRectF kPrizeSlot = kCaptionLabel.adjusted(0.5, 0.5, -0.5, -0.5);
// The banner picture stands on the board at (120, 173) (its control at 1800,
// 2600 twips); its ribbon keeps 4 pixels inside the slot on every side.
const QPointF kBannerAt(120, 173);
const QRectF kBannerRibbon = kPrizeSlot.adjusted(4.5, 4.5, -4.5, -4.5).translated(-kBannerAt);

QImage wheelBoard()
{
    QImage img = canvas(675, 380);
    QPainter p(&img);
    prepare(p);
    p.fillRect(img.rect(), linear(QPointF(0, 0), QPointF(0, 380), {{0.0, QColor(40, 16, 90)}, {1.0, QColor(14, 8, 46)}}));
    for (int n = 1; n <= reels::kWheelSquares; ++n) {
        const reels::WheelPrize prize = reels::jackpotwheel[n - 1].prize;
        const QRectF r = wheelSquare(n);
        glossyBody(p, r, kFrameRadius, squareColour(prize));
        const QStringList lines = squareWords(prize);
        const bool jackpot = prize != reels::WheelPrize::bet10 && prize != reels::WheelPrize::bet20
                             && prize != reels::WheelPrize::bet30;
        const qreal cap1 = jackpot ? 17 : 13, cap2 = jackpot ? 11 : 21;
        const qreal gap = 7;
        const qreal top = r.center().y() - (cap1 + cap2 + gap) / 2;
        const QPainterPath l1 = fitText(lines[0], sans(cap1 / 0.73), QRectF(r.left() + 8, top, r.width() - 16, cap1));
        const QPainterPath l2 =
            fitText(lines[1], sans(cap2 / 0.73), QRectF(r.left() + 8, top + cap1 + gap, r.width() - 16, cap2));
        const QBrush fill = jackpot ? QBrush(gold(top, top + cap1 + gap + cap2)) : QBrush(QColor(255, 255, 255));
        letter(p, l1, fill, QColor(20, 4, 30), 1.4, 1.2);
        letter(p, l2, jackpot ? fill : QBrush(gold(top + cap1 + gap, top + cap1 + gap + cap2)), QColor(20, 4, 30), 1.6,
               1.2);
    }
    // the centre plate, light so that the prize caption reads on it; it
    // fills the ring of squares, 6 pixels clear of them
    const QRectF plate(QPointF(wheelSquare(16).right() + 6, wheelSquare(1).bottom() + 6),
                       QPointF(wheelSquare(7).left() - 6, wheelSquare(14).top() - 6));
    p.setPen(Qt::NoPen);
    p.setBrush(goldAlong(plate.topLeft(), plate.bottomLeft()));
    p.drawPath(rounded(plate, 14));
    const QRectF inner = plate.adjusted(5, 5, -5, -5);
    QRadialGradient g(inner.center(), inner.width() * 0.6);
    g.setColorAt(0.0, QColor(255, 252, 236));
    g.setColorAt(1.0, QColor(236, 220, 170));
    p.setBrush(g);
    p.drawPath(rounded(inner, 10));
    // title
    const QPainterPath title = fitText(QStringLiteral("JACKPOT WHEEL"), sans(38), QRectF(inner.left() + 30, 110, inner.width() - 60, 30));
    letter(p, title, linear(QPointF(0, 110), QPointF(0, 140), {{0.0, QColor(255, 90, 80)}, {1.0, QColor(150, 0, 20)}}),
           QColor(245, 197, 66), 2.0, 1.5);
    for (const qreal x : {inner.left() + 18, inner.right() - 18}) {
        p.setPen(QPen(QColor(90, 50, 0), 1));
        p.setBrush(gold(115, 135));
        p.drawPath(star(QPointF(x, 125), 11, 4.5));
    }
    // the prize slot where the banner and the caption appear
    p.setPen(QPen(QColor(200, 160, 60), 1));
    p.setBrush(QColor(255, 255, 255, 120));
    p.drawPath(rounded(kPrizeSlot, 10));
    // three bells along the foot of the plate
    for (int i = 0; i < 3; ++i) {
        const QImage bell = symbols::figure(reels::bell, 40);
        p.drawImage(QPointF(inner.center().x() - 70 + i * 50, 236), bell);
    }
    return img;
}

// The ball: a glowing gold frame that rings the square it stands on, with a
// gold star and its red gem on the frame's upper left corner. The frame is
// open in the middle, so the square's words read through it wherever the
// ball stands. The three pictures draw the same frame; the middle one's
// picture is wider, as its control is.
QImage wheelBall(int frame, int width)
{
    QImage img = canvas(width, 120);
    QPainter p(&img);
    prepare(p);
    const QRectF ringRect = kFrameRing;
    const qreal radius = kFrameRadius;
    const QPainterPath ring = rounded(ringRect, radius);
    // a glow outside the frame, breathing from picture to picture
    static const qreal breath[3] = {1.0, 0.7, 0.85};
    {
        p.save();
        QPainterPath outside;
        outside.addRect(QRectF(0, 0, width, 120));
        p.setClipPath(outside.subtracted(ring));
        p.setBrush(Qt::NoBrush);
        for (int i = 5; i >= 1; --i) {
            p.setPen(QPen(QColor(255, 230, 130, int((40 + 26 * (5 - i)) * breath[frame % 3])), 2 * kGlow * i / 5,
                          Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(ring);
        }
        p.restore();
    }
    // the frame: a dark edge, gold polish along its length and a white core
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(70, 36, 0), 6.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(ring);
    p.setPen(QPen(QBrush(goldAlong(ringRect.topLeft(), ringRect.bottomLeft())), 4.4, Qt::SolidLine, Qt::RoundCap,
                  Qt::RoundJoin));
    p.drawPath(ring);
    p.setPen(QPen(QColor(255, 252, 226, 235), 1.4));
    p.drawPath(ring);
    // lamps chasing along the top and bottom of the frame, a step further in
    // each picture (the sides stay plain: the words come close to them)
    const qreal run = ringRect.width() - 2 * radius;
    for (int i = 0; i < 4; ++i) {
        const qreal t = std::fmod(i / 2.0 + frame / 6.0, 2.0);   // 0..1 along the top, 1..2 back along the bottom
        const QPointF at = t < 1.0 ? QPointF(ringRect.left() + radius + run * t, ringRect.top())
                                   : QPointF(ringRect.right() - radius - run * (t - 1.0), ringRect.bottom());
        sparkle(p, at, kLamp, 1.0);
    }
    // the star on the frame's corner, turned a little further in each
    // picture; its halo, as wide as its points reach, keeps inside kBallArt
    const qreal outerR = 12, innerR = 5.2;
    const QPointF o(ringRect.left() + 11.5, kBallArt.top() + outerR + 1);
    const qreal turn = -90 + frame * 24.0;
    QRadialGradient halo(o, outerR);
    halo.setColorAt(0.0, QColor(255, 240, 160, 190));
    halo.setColorAt(1.0, QColor(255, 200, 80, 0));
    p.setPen(Qt::NoPen);
    p.setBrush(halo);
    p.drawEllipse(o, outerR, outerR);
    const QPainterPath body = star(o, outerR, innerR, turn);
    p.setBrush(QColor(0, 0, 0, 120));
    p.drawPath(body.translated(0.8, 1.2));
    p.setPen(QPen(QColor(60, 30, 0), 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(goldAlong(o - QPointF(9, 11), o + QPointF(9, 11)));
    p.drawPath(body);
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 5; ++i) {
        const qreal a = qDegreesToRadians(turn + i * 72.0);
        const qreal b = qDegreesToRadians(turn + i * 72.0 + 36.0);
        QPainterPath facet;
        facet.moveTo(o);
        facet.lineTo(o + QPointF(std::cos(a), std::sin(a)) * outerR);
        facet.lineTo(o + QPointF(std::cos(b), std::sin(b)) * innerR);
        facet.closeSubpath();
        p.setBrush(QColor(255, 255, 220, 80));
        p.drawPath(facet);
    }
    QRadialGradient gem(o - QPointF(1.4, 1.6), 4.4);
    gem.setColorAt(0.0, QColor(255, 190, 190));
    gem.setColorAt(0.45, QColor(220, 20, 40));
    gem.setColorAt(1.0, QColor(90, 0, 12));
    p.setPen(QPen(QColor(60, 30, 0), 0.8));
    p.setBrush(gem);
    p.drawEllipse(o, 3.6, 3.6);
    return img;
}

QImage jackpotBanner(int kind, int frame)
{
    static const char* words[] = {"MINOR JACKPOT WON !", "MAJOR JACKPOT WON !", "GRAND JACKPOT WON !"};
    static const QColor bases[] = {QColor(20, 130, 160), QColor(130, 30, 180), QColor(200, 20, 30)};
    // The picture is 443 x 57 and stands on the board's prize slot, which
    // is narrower: the ribbon keeps to the slot (see kBannerRibbon).
    QImage img = canvas(443, 57);
    QPainter p(&img);
    prepare(p);
    const QRectF r = kBannerRibbon;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 160));
    p.drawPath(rounded(r, 16));
    p.setBrush(goldAlong(r.topLeft(), r.bottomLeft()));
    p.drawPath(rounded(r.adjusted(0.5, 0.5, -0.5, -0.5), 16));
    const QRectF body = r.adjusted(4, 4, -4, -4);
    const QColor base = bases[kind];
    p.setBrush(linear(body.topLeft(), body.bottomLeft(), {{0.0, base.lighter(150)}, {0.5, base}, {1.0, base.darker(200)}}));
    p.drawPath(rounded(body, 13));
    // a light sweeping along the band, one quarter further each frame
    p.save();
    p.setClipPath(rounded(body, 13));
    const qreal x = body.left() + (frame + 0.5) * body.width() / 4;
    QRadialGradient sweep(QPointF(x, body.center().y()), 90);
    sweep.setColorAt(0.0, QColor(255, 255, 255, 90));
    sweep.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(sweep);
    p.drawRect(body);
    p.restore();
    shine(p, rounded(body, 13), 0.3);
    // the words in the middle of the band
    const QRectF textBox(body.left() + 18, body.center().y() - 12.5, body.width() - 36, 25);
    const QPainterPath t = fitText(QString::fromLatin1(words[kind]), sans(34), textBox);
    letter(p, t, gold(textBox.top(), textBox.bottom()), QColor(40, 4, 10), 2.0, 1.5);
    // sparkles that twinkle in turn, each a quarter of a loop behind the
    // last; they keep to the ribbon
    p.setClipPath(rounded(r, 16));
    Rng rng(101 + kind);
    for (int i = 0; i < 14; ++i) {
        const QPointF at(rng.range(body.left() + 6, body.right() - 6), rng.range(body.top() + 3, body.bottom() - 3));
        const qreal phase = std::fmod(frame / 4.0 + (i % 4) / 4.0, 1.0);
        const qreal a = std::sin(phase * M_PI);
        sparkle(p, at, 3 + 6 * a, 0.2 + 0.8 * a);
    }
    return img;
}

} // namespace

void render(Sink& sink)
{
    // gamble
    sink.picture(QStringLiteral("pandouble"), gamblePanel());
    sink.picture(QStringLiteral("piccardholder"), cardBack());
    sink.picture(QStringLiteral("betred"), plainButton(64, 26, QColor(210, 20, 36), QStringLiteral("RED"), 11, Qt::white));
    sink.picture(QStringLiteral("betblack"), plainButton(64, 26, QColor(40, 36, 48), QStringLiteral("BLACK"), 11, Qt::white));
    for (int suit = 1; suit <= 4; ++suit)
        sink.picture(QStringLiteral("suitbet%1").arg(suit), suitBetFace(suit));
    sink.picture(QStringLiteral("cancelbet"), plainButton(100, 26, QColor(24, 150, 64), QStringLiteral("TAKE WIN"), 11, Qt::white));
    sink.picture(QStringLiteral("gamblewin"), resultBanner(QStringLiteral("WIN"), QColor(24, 160, 64)));
    sink.picture(QStringLiteral("gamblelose"), resultBanner(QStringLiteral("LOSE"), QColor(190, 20, 30)));
    for (int suit = 1; suit <= 4; ++suit)
        sink.listPicture(QStringLiteral("imagelistcards"), suit, cardFace(suit));
    sink.listPicture(QStringLiteral("imagelistcards"), 5, cardBack());
    for (int suit = 1; suit <= 4; ++suit)
        sink.listPicture(QStringLiteral("imagelistcards"), 5 + suit, suitPicture(suit));
    for (int i = 10; i <= 24; ++i)
        sink.listPicture(QStringLiteral("imagelistcards"), i, revealFrame(i - 10, 14));

    // free spins
    // The three banners take turns in the lower area's recess, the last one
    // beside the TAKE WIN button (rows 496 to 544 of the window, its middle
    // row 520), and each ribbon has its middle on that row, so none seems to
    // jump from one to the next. Each picture fits the control that shows it
    // (473 x 65, 569 x 80 and 577 x 73 pixels) and is drawn from the
    // control's top: the award's control rests with its top on row 493 (Top
    // 7400 twips) once slid in, the others stand on row 480 (Top 7200).
    sink.picture(QStringLiteral("ctlfrees"), banner(QSize(446, 65), QRectF(1, 1, 444, 53), QColor(120, 30, 180),
                                                    QStringLiteral("Free Spins Awarded"), 21, 11, 10));
    sink.picture(QStringLiteral("ctrlfreesleft"), banner(QSize(558, 80), QRectF(1, 2, 556, 77), QColor(30, 60, 190),
                                                         QStringLiteral("Free Spins Remaining ="), 28, 12, 12));
    sink.picture(QStringLiteral("freespinscompleted"), banner(QSize(498, 73), QRectF(1, 11, 496, 59), QColor(190, 30, 60),
                                                              QStringLiteral("Free Spins Completed"), 24, 13, 10));
    {
        // 49 high: the height of the button that shows it
        QImage take = cabinet::labelButton(100, 49, QColor(24, 160, 64), {QStringLiteral("TAKE"), QStringLiteral("WIN")},
                                           {14, 14}, 12);
        sink.picture(QStringLiteral("takewin"), take);
    }

    // jackpot wheel
    sink.picture(QStringLiteral("jackpotframe"), wheelBoard());
    // The outer balls' controls are 113 pixels wide, the middle one's 121.
    for (int i = 1; i <= 3; ++i)
        sink.picture(QStringLiteral("jackpotball%1").arg(i), wheelBall(i - 1, i == 2 ? 120 : 113));
    for (int kind = 0; kind < 3; ++kind)
        for (int frame = 0; frame < 4; ++frame)
            sink.listPicture(QStringLiteral("jackpotwin"), kind * 4 + frame + 1, jackpotBanner(kind, frame));

    sink.picture(QStringLiteral("paytable"), paytable());
}

} // namespace features
