// The pay schedule shown by the paytable window, drawn from the pay tables.
#include "features.h"

#include "art.h"
#include "symbols.h"

#include <QRadialGradient>

using namespace art;
using reels::Symbol;

namespace features {

namespace {

// The line symbols in the order the schedule shows them.
const Symbol kShown[] = {reels::emblem1, reels::emblem2, reels::emblem3, reels::emblem4, reels::emblem5,
                         reels::emblem6, reels::king,    reels::queen,   reels::jack,    reels::nine};

int pay(Symbol kind, int run) { return reels::linePay(reels::linePayIndex(kind), run); }
// Free games after the awarding spin, for 3, 4 or 5 scatters.
int freeGames(int scatters) { return reels::freespinaward[scatters] - 1; }

void box(QPainter& p, const QRectF& r)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(goldAlong(r.topLeft(), r.bottomLeft()));
    p.drawPath(rounded(r, 8));
    p.setBrush(linear(r.topLeft(), r.bottomLeft(), {{0.0, QColor(36, 26, 100)}, {1.0, QColor(12, 10, 46)}}));
    p.drawPath(rounded(r.adjusted(2, 2, -2, -2), 6));
    p.restore();
}

// Every text the schedule shows, top to bottom, one a line: stored with the
// picture as its description, the words a reader of the picture would read.
QStringList& shownWords()
{
    static QStringList words;
    return words;
}

void text(QPainter& p, const QString& s, const QRectF& r, qreal cap, const QBrush& fill,
          Qt::Alignment align = Qt::AlignCenter, bool narrow = true)
{
    shownWords() << s;
    const QFont f = narrow ? condensed(cap / 0.73) : sans(cap / 0.73);
    QPainterPath path = fitText(s, f, r, align);
    letter(p, path, fill, QColor(8, 4, 20), cap * 0.1, cap * 0.08);
}

QImage scaled(const QImage& img, int size)
{
    return img.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

} // namespace

QImage paytable()
{
    // The whole client area of the paytable window, frame and all.
    const int w = 518, h = 519;
    shownWords().clear();
    QImage img = canvas(w, h);
    QPainter p(&img);
    prepare(p);
    p.fillRect(img.rect(), linear(QPointF(0, 0), QPointF(0, h), {{0.0, QColor(54, 22, 110)}, {1.0, QColor(14, 12, 56)}}));
    {
        QRadialGradient glow(QPointF(w / 2.0, 200), 320);
        glow.setColorAt(0.0, QColor(120, 70, 200, 70));
        glow.setColorAt(1.0, QColor(120, 70, 200, 0));
        p.fillRect(img.rect(), glow);
    }
    // the gold frame, square to its corners (a bevelled join would leave the
    // dark ground showing at each outer corner)
    p.setPen(QPen(QBrush(gold(0, h)), 4, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRectF(2, 2, w - 4, h - 4));

    const QColor white(255, 255, 255);
    // 1. heading
    {
        shownWords() << QStringLiteral("VeziZarovaz  PAYTABLE");
        const QPainterPath t = fitText(shownWords().last(), sans(30), QRectF(60, 10, w - 120, 24));
        const QRectF ink = t.boundingRect();
        letter(p, t, gold(ink.top(), ink.bottom()), QColor(60, 10, 10), 2.0, 1.5);
        p.setPen(QPen(QColor(90, 50, 0), 1));
        p.setBrush(gold(12, 32));
        p.drawPath(star(QPointF(36, 22), 11, 4.5));
        p.drawPath(star(QPointF(w - 36, 22), 11, 4.5));
    }

    // 2. wild and scatter
    const qreal left = 8, gap = 6, fullW = w - 16;
    const qreal halfW = (fullW - gap) / 2;
    {
        const QRectF a(left, 44, halfW, 76), b(left + halfW + gap, 44, halfW, 76);
        box(p, a);
        box(p, b);
        p.drawImage(QPointF(a.left() + 6, a.top() + 6), scaled(symbols::tile(reels::wild), 64));
        text(p, QStringLiteral("WILD"), QRectF(a.left() + 76, a.top() + 10, a.width() - 84, 14), 14, gold(54, 68));
        // what the wild counts as: each of the ten line symbols, never the
        // scatter, a bell or the emblem that may turn into one
        text(p, QStringLiteral("substitutes for the 10 LINE SYMBOLS,"), QRectF(a.left() + 76, a.top() + 34, a.width() - 84, 11), 9,
             white);
        text(p, QStringLiteral("not for SCATTER, BELL or VZ EMBLEM"), QRectF(a.left() + 76, a.top() + 52, a.width() - 84, 11), 9,
             white);
        p.drawImage(QPointF(b.left() + 6, b.top() + 6), scaled(symbols::tile(reels::scatter), 64));
        text(p, QStringLiteral("SCATTER"), QRectF(b.left() + 76, b.top() + 10, b.width() - 84, 14), 14, gold(54, 68));
        text(p, QStringLiteral("3, 4 or 5 SCATTERS award"), QRectF(b.left() + 76, b.top() + 34, b.width() - 84, 11), 10.5, white);
        text(p, QStringLiteral("%1, %2 or %3 FREE GAMES").arg(freeGames(3)).arg(freeGames(4)).arg(freeGames(5)),
             QRectF(b.left() + 76, b.top() + 52, b.width() - 84, 11), 10.5, white);
    }

    // 3. the ten line symbols, rows of four, four and two
    const qreal boxW = (fullW - 3 * gap) / 4, boxH = 80;
    auto boxRect = [&](int i) {
        const int row = i / 4, col = i % 4;
        return QRectF(left + col * (boxW + gap), 126 + row * (boxH + gap), boxW, boxH);
    };
    for (int i = 0; i < 10; ++i) {
        const Symbol kind = kShown[i];
        const QRectF r = boxRect(i);
        box(p, r);
        text(p, QStringLiteral("PAYS FOR 1 COIN"), QRectF(r.left() + 6, r.top() + 5, r.width() - 12, 7), 7,
             gold(r.top() + 5, r.top() + 12));
        p.drawImage(QPointF(r.left() + 2, r.top() + 20), symbols::figure(kind, 54));
        const int pays[] = {pay(kind, 5), pay(kind, 4), pay(kind, 3)};
        for (int k = 0; k < 3; ++k) {
            const QRectF line(r.left() + 57, r.top() + 22 + k * 18, r.width() - 63, 10.5);
            text(p, QStringLiteral("%1").arg(5 - k), QRectF(line.left(), line.top(), 8, 10.5), 10.5,
                 gold(line.top(), line.bottom()), Qt::AlignLeft | Qt::AlignVCenter);
            text(p, QString::number(pays[k]), QRectF(line.left() + 14, line.top(), line.width() - 14, 10.5), 10.5, white,
                 Qt::AlignRight | Qt::AlignVCenter);
        }
    }

    // 4. the scatter pays beside the last row
    {
        const QRectF r0 = boxRect(10), r1 = boxRect(11);
        const QRectF r(r0.left(), r0.top(), r1.right() - r0.left(), r0.height());
        box(p, r);
        text(p, QStringLiteral("SCATTERS PAY ANYWHERE"), QRectF(r.left() + 6, r.top() + 5, r.width() - 12, 7), 7,
             gold(r.top() + 5, r.top() + 12));
        p.drawImage(QPointF(r.left() + 6, r.top() + 17), scaled(symbols::tile(reels::scatter), 58));
        for (int k = 0; k < 4; ++k) {
            const int count = 5 - k;
            const QRectF line(r.left() + 74, r.top() + 19 + k * 15, r.width() - 86, 9.5);
            text(p, QStringLiteral("%1 SCATTERS").arg(count), QRectF(line.left(), line.top(), 70, 9.5), 9.5,
                 gold(line.top(), line.bottom()), Qt::AlignLeft | Qt::AlignVCenter);
            text(p, QStringLiteral("%1 x TOTAL BET").arg(reels::scatterpaytable[count]),
                 QRectF(line.left() + 74, line.top(), line.width() - 74, 9.5), 9.5, white, Qt::AlignRight | Qt::AlignVCenter);
        }
    }

    // 5 and 6. the bells and the emblem of reel 3
    {
        const QRectF a(left, 384, halfW, 78), b(left + halfW + gap, 384, halfW, 78);
        box(p, a);
        box(p, b);
        text(p, QStringLiteral("3 BELLS on reels 1, 2 and 3"), QRectF(a.left() + 8, a.top() + 8, a.width() - 16, 10), 10, white);
        text(p, QStringLiteral("start the JACKPOT WHEEL"), QRectF(a.left() + 8, a.top() + 23, a.width() - 16, 10), 10,
             gold(a.top() + 23, a.top() + 33));
        for (int i = 0; i < 3; ++i)
            p.drawImage(QPointF(a.center().x() - 60 + i * 40, a.top() + 38), symbols::figure(reels::bell, 38));
        text(p, QStringLiteral("Reel 3 carries the VZ emblem,"), QRectF(b.left() + 8, b.top() + 8, b.width() - 16, 10), 10, white);
        text(p, QStringLiteral("which turns into a BELL or a THUMBS-DOWN"), QRectF(b.left() + 8, b.top() + 23, b.width() - 16, 10), 10,
             gold(b.top() + 23, b.top() + 33));
        const qreal y = b.top() + 38;
        const qreal cx = b.center().x();
        p.drawImage(QPointF(cx - 84, y), symbols::figure(reels::logo, 38));
        text(p, QStringLiteral("\u2192"), QRectF(cx - 44, y + 12, 20, 14), 12, gold(y + 12, y + 26), Qt::AlignCenter, false);
        p.drawImage(QPointF(cx - 22, y), symbols::figure(reels::bell, 38));
        text(p, QStringLiteral("or"), QRectF(cx + 18, y + 14, 14, 10), 9, white);
        p.drawImage(QPointF(cx + 36, y), symbols::thumbsDownBell(38));
    }

    // a few stars in the lower right; the window's close button stands in
    // the lower left
    for (int i = 0; i < 3; ++i) {
        p.setPen(QPen(QColor(90, 50, 0), 1));
        p.setBrush(gold(476, 496));
        p.drawPath(star(QPointF(380 + i * 34, 486), i == 1 ? 11 : 8, i == 1 ? 4.5 : 3.3));
    }
    img.setText(QStringLiteral("Description"), shownWords().join(QLatin1Char('\n')));
    return img;
}

} // namespace features
