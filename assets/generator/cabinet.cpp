#include "cabinet.h"

#include "art.h"
#include "sink.h"
#include "cabinet/layout.h"
#include "reels/tables.h"

#include <QRadialGradient>
#include <QtMath>
#include <vector>

using namespace art;

namespace cabinet {

namespace {

constexpr qreal kTwip = 15.0;
QRectF twips(qreal l, qreal t, qreal w, qreal h) { return QRectF(l / kTwip, t / kTwip, w / kTwip, h / kTwip); }

// The five reel windows in pixels.
QRectF reelWindow(int reel)
{
    static const int lefts[] = {1004, 3075, 5125, 7196, 9235};
    return twips(lefts[reel - 1], 1050, 1875, 5625);
}

// Caption on the dark meter band: gold with a dark rim.
void bandCaption(QPainter& p, const QString& text, const QRectF& box, Qt::Alignment align)
{
    const QPainterPath path = textPath(text, sans(12.5), box, align);
    const QRectF ink = path.boundingRect();
    letter(p, path, gold(ink.top(), ink.bottom()), QColor(20, 8, 0), 1.1, 1.0);
}

void meterWell(QPainter& p, const QRectF& r)
{
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(goldAlong(r.topLeft(), r.bottomLeft()));
    p.drawPath(rounded(r.adjusted(-1.5, -1.5, 1.5, 1.5), 6));
    p.setBrush(linear(r.topLeft(), r.bottomLeft(), {{0.0, QColor(0, 0, 6)}, {1.0, QColor(18, 16, 52)}}));
    p.drawPath(rounded(r, 5));
    p.restore();
}

// Everything of the background down to the reel area's lower edge.
void drawBackground(QPainter& p)
{
    // reel-area ground: calm purple to navy
    p.fillRect(QRectF(0, 0, 800, 460),
               linear(QPointF(0, 60), QPointF(0, 460), {{0.0, QColor(44, 22, 96)}, {1.0, QColor(20, 22, 80)}}));
    {
        QRadialGradient glow(QPointF(400, 250), 420);
        glow.setColorAt(0.0, QColor(110, 60, 190, 70));
        glow.setColorAt(1.0, QColor(110, 60, 190, 0));
        p.fillRect(QRectF(0, 0, 800, 460), glow);
    }

    // the meter band along the top
    p.fillRect(QRectF(0, 0, 800, 64),
               linear(QPointF(0, 0), QPointF(0, 64), {{0.0, QColor(4, 4, 16)}, {1.0, QColor(18, 18, 58)}}));
    p.fillRect(QRectF(0, 63, 800, 4), gold(63, 67));
    p.fillRect(QRectF(0, 67, 800, 1), QColor(0, 0, 0, 160));

    // the meter boxes, where the game's meters show their captions
    QRectF drawn;
    for (const ::cabinet::MeterBox& box : ::cabinet::kMeterBoxes) {
        const QRectF r = twips(box.left, box.top, box.width, box.height);
        if (r != drawn)   // two meters take turns in the last-bet box
            meterWell(p, r);
        drawn = r;
    }

    bandCaption(p, QStringLiteral("CREDIT"), QRectF(60, 10, 106, 19), Qt::AlignRight | Qt::AlignVCenter);
    bandCaption(p, QStringLiteral("WIN"), QRectF(320, 10, 47, 19), Qt::AlignRight | Qt::AlignVCenter);
    bandCaption(p, QStringLiteral("GRAND"), QRectF(100, 34, 96, 20), Qt::AlignRight | Qt::AlignVCenter);
    bandCaption(p, QStringLiteral("MAJOR"), QRectF(330, 34, 90, 20), Qt::AlignRight | Qt::AlignVCenter);
    bandCaption(p, QStringLiteral("MINOR"), QRectF(560, 34, 84, 20), Qt::AlignRight | Qt::AlignVCenter);
    // small ornaments left of the jackpot row
    for (int i = 0; i < 3; ++i) {
        const QPainterPath s = star(QPointF(78 + i * 18, 44), 5.5, 2.4);
        p.setPen(QPen(QColor(40, 20, 0), 1));
        p.setBrush(gold(38, 50));
        p.drawPath(s);
    }

    // the two tab columns
    for (const qreal x : {4.0, 746.0}) {
        const QRectF col(x, 60, 50, 392);
        p.setPen(Qt::NoPen);
        p.setBrush(goldAlong(col.topLeft(), col.bottomLeft()));
        p.drawPath(rounded(col.adjusted(-1, 0, 1, 1), 7));
        p.setBrush(linear(col.topLeft(), col.bottomLeft(), {{0.0, QColor(12, 10, 40)}, {1.0, QColor(8, 8, 30)}}));
        p.drawPath(rounded(col.adjusted(1.5, 1.5, -1.5, -1.5), 6));
    }

    // the glass that holds the reels
    const QRectF glass(57, 66, 689, 386);
    p.setPen(Qt::NoPen);
    p.setBrush(goldAlong(glass.topLeft(), glass.bottomLeft()));
    p.drawPath(rounded(glass, 6));
    p.setBrush(linear(glass.topLeft(), glass.bottomLeft(), {{0.0, QColor(34, 26, 84)}, {1.0, QColor(22, 20, 70)}}));
    p.drawPath(rounded(glass.adjusted(3, 3, -3, -3), 4));

    for (int reel = 1; reel <= 5; ++reel) {
        const QRectF w = reelWindow(reel);
        p.setBrush(gold(w.top() - 2, w.bottom() + 2));
        p.drawRect(w.adjusted(-2, -2, 2, 2));
        p.setBrush(linear(w.topLeft(), w.bottomLeft(),
                          {{0.0, QColor(8, 8, 24)}, {0.5, QColor(22, 22, 56)}, {1.0, QColor(8, 8, 24)}}));
        p.drawRect(w);
        // faint guides between the three rows
        for (int row = 1; row <= 2; ++row) {
            const qreal y = w.top() + row * 125.0;
            p.fillRect(QRectF(w.left() + 4, y - 0.5, w.width() - 8, 1), QColor(150, 140, 230, 80));
        }
    }

    // the ledge under the reels
    p.fillRect(QRectF(0, 452, 800, 8), gold(452, 460));
    p.fillRect(QRectF(0, 459, 800, 1), QColor(60, 40, 0));
}

// The lower area, seen when the control panel is hidden (free spins, the
// jackpot wheel, the payline viewer): the panel's dark metal with its gold
// trims, and a gold-rimmed recess where the free-spin banners, their counter
// and the take-win button stand. The counter brings its own plaque.
// One small lamp of the cabinet's lamp rows, warm gold or pink.
void lamp(QPainter& p, const QPointF& c, bool warm)
{
    QRadialGradient g(c - QPointF(1, 1), 5);
    g.setColorAt(0.0, QColor(255, 255, 230));
    g.setColorAt(0.5, warm ? QColor(255, 200, 60) : QColor(255, 120, 200));
    g.setColorAt(1.0, warm ? QColor(150, 90, 0) : QColor(120, 20, 90));
    p.setPen(QPen(QColor(30, 16, 0), 0.8));
    p.setBrush(g);
    p.drawEllipse(c, 4, 4);
}

void drawLowerArea(QPainter& p)
{
    const QRectF area(0, 460, 800, 140);
    p.fillRect(area, linear(area.topLeft(), area.bottomLeft(),
                            {{0.0, QColor(52, 28, 112)}, {0.5, QColor(30, 16, 76)}, {1.0, QColor(16, 10, 44)}}));
    p.save();
    p.setClipRect(area);
    p.setPen(QPen(QColor(255, 255, 255, 10), 1));
    for (int y = 464; y < 598; y += 3)
        p.drawLine(QPointF(0, y), QPointF(800, y));
    p.restore();
    p.fillRect(QRectF(0, 460, 800, 3), gold(460, 463));
    p.fillRect(QRectF(0, 597, 800, 3), gold(597, 600));

    // the recess
    const QRectF recess(12, 470, 776, 104);
    p.setPen(Qt::NoPen);
    p.setBrush(goldAlong(recess.topLeft(), recess.bottomLeft()));
    p.drawPath(rounded(recess, 12));
    const QRectF floor = recess.adjusted(3, 3, -3, -3);
    p.setBrush(linear(floor.topLeft(), floor.bottomLeft(),
                      {{0.0, QColor(4, 4, 18)}, {0.55, QColor(20, 18, 60)}, {1.0, QColor(34, 22, 84)}}));
    p.drawPath(rounded(floor, 10));
    {
        // a soft glow in the middle of the recess and faint stars
        QRadialGradient glow(QPointF(330, 522), 330);
        glow.setColorAt(0.0, QColor(110, 60, 190, 60));
        glow.setColorAt(1.0, QColor(110, 60, 190, 0));
        p.save();
        p.setClipPath(rounded(floor, 10));
        p.fillRect(floor, glow);
        Rng rng(23);
        for (int i = 0; i < 26; ++i)
            sparkle(p, QPointF(rng.range(floor.left() + 10, floor.right() - 10), rng.range(floor.top() + 6, floor.bottom() - 6)),
                    rng.range(2, 4.5), rng.range(0.15, 0.4));
        p.restore();
    }
    // a row of lamps along the lower edge, as on the panel
    for (int i = 0; i < 37; ++i)
        lamp(p, QPointF(14 + i * 21.5, 586), i % 2 == 0);
}

// The plaque behind the free spins left: a gold rim round a pale face. The
// window stretches its straight middle to the width of the count, so its
// ends (the rounded corners, 14 pixels each) keep their shape.
QImage countPlaque()
{
    QImage img = canvas(66, 56);
    QPainter p(&img);
    prepare(p);
    p.setPen(Qt::NoPen);
    const QRectF seat(0, 0, 66, 56);
    p.setBrush(goldAlong(seat.topLeft(), seat.bottomLeft()));
    p.drawPath(rounded(seat, 12));
    const QRectF inner = seat.adjusted(3, 3, -3, -3);
    p.setBrush(linear(inner.topLeft(), inner.bottomLeft(), {{0.0, QColor(250, 246, 255)}, {1.0, QColor(200, 190, 236)}}));
    p.drawPath(rounded(inner, 9));
    shine(p, rounded(inner, 9), 0.35);
    return img;
}

QStringList splitLines(const QString& s) { return s.split(QLatin1Char('\n')); }

// Labels stacked in the middle of a box.
void stackedLabel(QPainter& p, const QRectF& box, const QStringList& lines, const QList<qreal>& caps,
                  const QColor& fill, const QColor& outline, qreal outlineWidth, qreal gapFactor = 0.42)
{
    qreal total = 0;
    for (int i = 0; i < lines.size(); ++i)
        total += caps[i] + (i ? caps[i] * gapFactor : 0);
    qreal y = box.center().y() - total / 2;
    for (int i = 0; i < lines.size(); ++i) {
        if (i)
            y += caps[i] * gapFactor;
        const qreal px = caps[i] / 0.73;
        const QFont f = condensed(px, QFont::Bold);
        QPainterPath path = fitText(lines[i], f, QRectF(box.left(), y, box.width(), caps[i]), Qt::AlignCenter);
        // fitText centres by ink; put the tops of the capitals on the row
        path.translate(0, y - path.boundingRect().top());
        letter(p, path, fill, outline, outlineWidth, outlineWidth);
        y += caps[i];
    }
}

} // namespace

QImage background()
{
    QImage img = canvas(800, 600);
    QPainter p(&img);
    prepare(p);
    drawBackground(p);
    drawLowerArea(p);
    return img;
}

QImage labelButton(int w, int h, const QColor& base, const QStringList& lines, const QList<qreal>& caps, qreal radius)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    prepare(p);
    glossyBody(p, QRectF(0.5, 0.5, w - 1, h - 1), radius, base);
    stackedLabel(p, QRectF(4, 3, w - 8, h - 6), lines, caps, QColor(255, 255, 255), QColor(20, 8, 24), 1.1);
    return img;
}

QColor lineColour(int line)
{
    // &HBBGGRR: red in the low byte
    const uint32_t c = reels::paylinedrawing[qBound(1, line, reels::kLines) - 1].colour;
    return QColor(int(c & 0xff), int((c >> 8) & 0xff), int((c >> 16) & 0xff));
}

namespace {

QImage lineTab(int line, bool lit)
{
    QImage img = canvas(45, 25);
    QPainter p(&img);
    prepare(p);
    const QColor c = lit ? lineColour(line) : QColor(112, 112, 124);
    const QRectF r(0.5, 0.5, 44, 24);
    p.setPen(Qt::NoPen);
    p.setBrush(lit ? QBrush(gold(0, 25)) : QBrush(QColor(70, 70, 80)));
    p.drawPath(rounded(r, 7));
    const QRectF body = r.adjusted(2, 2, -2, -2);
    p.setBrush(linear(body.topLeft(), body.bottomLeft(),
                      {{0.0, c.lighter(lit ? 150 : 130)}, {0.5, c}, {1.0, c.darker(lit ? 150 : 130)}}));
    p.drawPath(rounded(body, 5));
    shine(p, rounded(body, 5), lit ? 0.45 : 0.2);
    const qreal lum = 0.299 * c.redF() + 0.587 * c.greenF() + 0.114 * c.blueF();
    const bool dark = lum > 0.55;
    const QPainterPath num = textPath(QString::number(line), sans(15), body);
    if (!lit)
        letter(p, num, QColor(196, 196, 206), QColor(50, 50, 58), 1.0, 0);
    else if (dark)
        letter(p, num, QColor(10, 10, 20), QColor(255, 255, 255, 170), 1.0, 0);
    else
        letter(p, num, QColor(255, 255, 255), QColor(10, 10, 20), 1.3, 0.8);
    return img;
}

// A ball on a small gold stand, with its word on it.
QImage cornerBall(int w, int h, const QColor& base, const QString& word)
{
    QImage img = canvas(w, h);
    QPainter p(&img);
    prepare(p);
    const qreal d = w - 4;
    const QPointF c(w / 2.0, d / 2 + 1);
    // stand
    QPainterPath stand;
    stand.moveTo(c.x() - 10, c.y() + d * 0.4);
    stand.lineTo(c.x() + 10, c.y() + d * 0.4);
    stand.lineTo(c.x() + 17, h - 1.5);
    stand.lineTo(c.x() - 17, h - 1.5);
    stand.closeSubpath();
    p.setPen(QPen(QColor(60, 36, 0), 1));
    p.setBrush(goldAlong(QPointF(c.x() - 17, 0), QPointF(c.x() + 17, 0)));
    p.drawPath(stand);
    // sphere
    QRadialGradient g(c + QPointF(-d * 0.18, -d * 0.22), d * 0.7);
    g.setColorAt(0.0, base.lighter(190));
    g.setColorAt(0.35, base);
    g.setColorAt(1.0, base.darker(260));
    p.setPen(QPen(QColor(20, 6, 10), 1.2));
    p.setBrush(g);
    p.drawEllipse(c, d / 2, d / 2);
    p.setPen(Qt::NoPen);
    p.setBrush(linear(QPointF(0, c.y() - d / 2), QPointF(0, c.y()),
                      {{0.0, QColor(255, 255, 255, 190)}, {1.0, QColor(255, 255, 255, 10)}}));
    p.drawEllipse(QPointF(c.x(), c.y() - d * 0.22), d * 0.32, d * 0.2);
    const QPainterPath t = fitText(word, condensed(15), QRectF(c.x() - d * 0.42, c.y() - 2, d * 0.84, 11));
    letter(p, t, QColor(255, 255, 255), QColor(20, 6, 10), 1.2, 1.0);
    return img;
}

// The menu's buttons stand 8 pixels in from the panel's sides, 40 pixels
// apart, each 104 x 34.
QRectF menuButtonRect(int i) { return QRectF(8, 8 + 40 * i, 104, 34); }

// The menu panel: dark glass in a gold frame, with a dark seat under each
// button; the buttons' faces show their seats round their pictures.
QImage menuPanel()
{
    const int w = 121, h = 177;
    QImage img = canvas(w, h);
    QPainter p(&img);
    prepare(p);
    const QRectF r(0, 0, w, h);
    p.fillRect(r, goldAlong(r.topLeft(), r.bottomLeft()));
    p.fillRect(r.adjusted(2, 2, -2, -2), QColor(40, 22, 4));
    const QRectF glass = r.adjusted(3, 3, -3, -3);
    p.fillRect(glass, linear(glass.topLeft(), glass.bottomLeft(), {{0.0, QColor(44, 22, 96)}, {1.0, QColor(20, 22, 80)}}));
    {
        QRadialGradient glow(QPointF(w / 2.0, h / 2.0), h * 0.6);
        glow.setColorAt(0.0, QColor(110, 60, 190, 70));
        glow.setColorAt(1.0, QColor(110, 60, 190, 0));
        p.fillRect(glass, glow);
    }
    for (int i = 0; i < 4; ++i) {
        const QRectF seat = menuButtonRect(i).adjusted(-2, -2, 2, 2);
        p.setPen(QPen(QColor(255, 220, 120, 90), 1));
        p.setBrush(QColor(6, 4, 22));
        p.drawPath(rounded(seat.adjusted(0.5, 0.5, -0.5, -0.5), 3));
    }
    // a small star under the last button
    p.setPen(QPen(QColor(40, 20, 0), 1));
    p.setBrush(gold(165, 173));
    for (int i = -1; i <= 1; ++i)
        p.drawPath(star(QPointF(w / 2.0 + i * 16, 169), 3.6, 1.6));
    return img;
}

QImage menuButton(const QString& word, const QColor& base)
{
    QImage img = canvas(100, 30);
    QPainter p(&img);
    prepare(p);
    // the corners stay see-through: the button's seat shows there
    glossyBody(p, QRectF(0.5, 0.5, 99, 29), 7, base);
    const QPainterPath t = fitText(word, condensed(14.5), QRectF(7, 9.5, 86, 10.5));
    letter(p, t, QColor(255, 255, 255), QColor(10, 4, 30), 1.1, 1.0);
    return img;
}

// The picture buttons of the control panel: name, place and size in twips
// (the picture is as many pixels), colour and label.
struct PanelButton {
    const char* name;
    int l, t, w, h;
    QColor base;
    const char* text;
    QList<qreal> caps;
};

const std::vector<PanelButton>& panelButtons()
{
    const QColor blue(30, 90, 225), red(214, 40, 30), green(24, 160, 64), purple(124, 46, 196);
    const QColor orange(236, 110, 10), goldish(214, 150, 20), teal(16, 140, 110);
    static const std::vector<PanelButton> buttons = {
        {"payline1", 620, 180, 915, 615, blue, "1\nLINE", {14, 6.5}},
        {"payline2", 1575, 180, 900, 630, blue, "5\nLINES", {14, 6.5}},
        {"payline3", 2520, 180, 885, 615, blue, "10\nLINES", {14, 6.5}},
        {"payline4", 3490, 180, 840, 630, blue, "15\nLINES", {14, 6.5}},
        {"payline5", 4455, 180, 840, 630, blue, "ALL\nLINES", {12, 6.5}},
        {"autoplayon", 5380, 180, 840, 630, green, "AUTOPLAY\nON", {6.5, 13}},
        {"autoplayoff", 6345, 180, 855, 615, red, "AUTOPLAY\nOFF", {6.5, 13}},
        {"btnoptions", 7320, 180, 1140, 615, purple, "OPTIONS", {11}},
        {"pplay1", 465, 810, 945, 660, orange, "BET\n1", {7, 15}},
        {"pplay2", 1460, 810, 930, 660, orange, "BET\n2", {7, 15}},
        {"pplay3", 2440, 810, 900, 660, orange, "BET\n3", {7, 15}},
        {"pplay4", 3430, 810, 870, 660, orange, "BET\n5", {7, 15}},
        {"pplay5", 4440, 810, 840, 660, orange, "BET\n10", {7, 15}},
        {"pplay6", 5400, 810, 855, 660, orange, "BET\n20", {7, 15}},
        {"coinsin", 6360, 810, 960, 690, goldish, "INSERT\nCOINS", {7, 11.5}},
        {"notes", 7380, 810, 1155, 660, teal, "INSERT\nNOTES", {7, 11.5}},
    };
    return buttons;
}

QImage panelButton(const PanelButton& b)
{
    return labelButton(qRound(b.w / kTwip), qRound(b.h / kTwip), b.base, splitLines(QString::fromLatin1(b.text)), b.caps);
}

// The gamble button's place on the panel, in twips.
const QRectF kGambleSpot(8610, 180, 1590, 1455);

// A button pressed in, drawn in its socket: a button hidden while it is
// pressed shows this. Its face sits a little deeper (two pixels lower and to
// the right, three smaller each way, so none of it shows beside the button
// at rest), a shade darker, under the shadow of the socket's upper rim.
void pressedIn(QPainter& p, const QRectF& place, const QImage& face, const QPainterPath& socket)
{
    QImage dim = face.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter d(&dim);
        d.setCompositionMode(QPainter::CompositionMode_SourceAtop);
        d.fillRect(dim.rect(), QColor(0, 0, 0, 64));
    }
    p.save();
    p.setClipPath(socket);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(place.adjusted(2, 2, -1, -1), dim);
    const QRectF s = socket.boundingRect();
    p.fillRect(QRectF(s.left(), s.top(), s.width(), 5),
               linear(s.topLeft(), s.topLeft() + QPointF(0, 5), {{0.0, QColor(0, 0, 0, 170)}, {1.0, QColor(0, 0, 0, 0)}}));
    p.fillRect(QRectF(s.left(), s.top(), 4, s.height()),
               linear(s.topLeft(), s.topLeft() + QPointF(4, 0), {{0.0, QColor(0, 0, 0, 120)}, {1.0, QColor(0, 0, 0, 0)}}));
    p.restore();
}

QImage panel(const QImage& gamble)
{
    QImage img = canvas(800, 135);
    QPainter p(&img);
    prepare(p);
    p.fillRect(img.rect(), linear(QPointF(0, 0), QPointF(0, 135),
                                  {{0.0, QColor(52, 28, 112)}, {0.5, QColor(30, 16, 76)}, {1.0, QColor(16, 10, 44)}}));
    // brushed sheen
    p.setPen(QPen(QColor(255, 255, 255, 10), 1));
    for (int y = 4; y < 130; y += 3)
        p.drawLine(QPointF(0, y), QPointF(800, y));
    p.fillRect(QRectF(0, 0, 800, 3), gold(0, 3));
    p.fillRect(QRectF(0, 132, 800, 3), gold(132, 135));

    // sockets under the buttons: a button hidden while pressed shows itself
    // pressed into its socket
    for (const PanelButton& b : panelButtons()) {
        const QRectF place = twips(b.l, b.t, b.w, b.h);
        const QRectF r = place.adjusted(-1.5, -1.5, 1.5, 1.5);
        p.setPen(QPen(QColor(255, 220, 120, 70), 1));
        p.setBrush(linear(r.topLeft(), r.bottomLeft(), {{0.0, QColor(2, 2, 8)}, {1.0, QColor(20, 14, 44)}}));
        p.drawPath(rounded(r, 8));
        pressedIn(p, place, panelButton(b), rounded(place, 8));
    }
    // the gamble button's round seat
    {
        const QRectF place = twips(kGambleSpot.x(), kGambleSpot.y(), kGambleSpot.width(), kGambleSpot.height());
        const QRectF r = place.adjusted(-2, -2, 2, 2);
        p.setPen(QPen(QColor(255, 220, 120, 90), 1.2));
        p.setBrush(QColor(4, 2, 12));
        p.drawEllipse(r);
        QPainterPath seat;
        seat.addEllipse(place);
        pressedIn(p, place, gamble, seat);
    }
    // coin tray on the right, where inserted coins drop
    {
        const QRectF tray(693, 6, 102, 123);
        p.setPen(Qt::NoPen);
        p.setBrush(goldAlong(tray.topLeft(), tray.bottomLeft()));
        p.drawPath(rounded(tray, 9));
        p.setBrush(linear(tray.topLeft(), tray.bottomLeft(), {{0.0, QColor(6, 4, 20)}, {1.0, QColor(30, 20, 64)}}));
        p.drawPath(rounded(tray.adjusted(2.5, 2.5, -2.5, -2.5), 7));
        const QRectF slot(716, 14, 36, 6);
        p.setBrush(gold(12, 22));
        p.drawPath(rounded(slot.adjusted(-2, -2, 2, 2), 4));
        p.setBrush(QColor(0, 0, 0));
        p.drawPath(rounded(slot, 3));
        // a heap of coins at the bottom of the tray
        Rng rng(7);
        for (int i = 0; i < 9; ++i) {
            const QPointF c(712 + rng.range(0, 64), 112 + rng.range(-4, 6));
            p.setPen(QPen(QColor(90, 60, 0), 0.8));
            p.setBrush(goldAlong(c - QPointF(9, 3), c + QPointF(9, 3)));
            p.drawEllipse(c, 10, 4);
        }
    }
    // a row of lamps along the lower edge
    for (int i = 0; i < 31; ++i) {
        const QPointF c(20 + i * 21.5, 120);
        if (c.x() > 560 && c.x() < 690)
            continue;
        lamp(p, c, i % 2 == 0);
    }
    return img;
}

QImage gambleButton()
{
    QImage img = canvas(106, 97);
    QPainter p(&img);
    prepare(p);
    const QRectF outer(1, 1, 104, 95);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 150));
    p.drawEllipse(outer.adjusted(-0.5, -0.5, 0.5, 0.5));
    p.setBrush(goldAlong(outer.topLeft(), outer.bottomLeft()));
    p.drawEllipse(outer);
    const QRectF body = outer.adjusted(4, 4, -4, -4);
    QRadialGradient g(body.center() - QPointF(12, 16), 62);
    g.setColorAt(0.0, QColor(255, 120, 120));
    g.setColorAt(0.45, QColor(208, 14, 36));
    g.setColorAt(1.0, QColor(90, 0, 12));
    p.setBrush(g);
    p.drawEllipse(body);
    QPainterPath shape;
    shape.addEllipse(body);
    shine(p, shape, 0.55);
    const QPainterPath word = fitText(QStringLiteral("GAMBLE"), condensed(22), QRectF(12, 39, 82, 17));
    letter(p, word, gold(39, 56), QColor(50, 0, 8), 1.6, 1.2);
    // the four suits, two above the word and two below
    static const struct {
        char16_t glyph;
        QPointF at;
        bool red;
    } suits[] = {{u'\u2665', {40, 26}, true}, {u'\u2660', {66, 26}, false},
                 {u'\u2666', {40, 71}, true}, {u'\u2663', {66, 71}, false}};
    for (const auto& s : suits) {
        const QPainterPath path = textPath(QString(QChar(s.glyph)), sans(15), QRectF(s.at.x() - 8, s.at.y() - 8, 16, 16));
        letter(p, path, s.red ? QColor(255, 236, 236) : QColor(24, 10, 24), QColor(255, 226, 140), 0.9, 0.6);
    }
    return img;
}

QImage coin(bool edgeOn)
{
    QImage img = canvas(40, 40);
    QPainter p(&img);
    prepare(p);
    const qreal rx = edgeOn ? 8.0 : 18.5;
    const QPointF c(20, 20);
    p.setPen(QPen(QColor(90, 56, 0), 1));
    p.setBrush(goldAlong(QPointF(c.x() - rx, 2), QPointF(c.x() + rx, 38)));
    p.drawEllipse(c, rx, 18.5);
    if (!edgeOn) {
        p.setBrush(linear(QPointF(0, 6), QPointF(0, 34), {{0.0, QColor(255, 236, 150)}, {1.0, QColor(196, 136, 20)}}));
        p.drawEllipse(c, 14, 14);
        const QPainterPath d = textPath(QStringLiteral("$"), sans(20), QRectF(8, 8, 24, 24));
        letter(p, d, QColor(150, 96, 0), QColor(255, 240, 180), 0.7, 0);
        sparkle(p, QPointF(12, 11), 5, 0.9);
    } else {
        p.setPen(QPen(QColor(255, 240, 180, 160), 1));
        for (int i = -3; i <= 3; ++i)
            p.drawLine(QPointF(c.x() - rx * 0.6, 20 + i * 5), QPointF(c.x() + rx * 0.6, 20 + i * 5));
    }
    return img;
}

QImage meterTitle(const QImage& bg, int width, const QString& text)
{
    QImage img = bg.copy(499, 9, width, 19);
    QPainter p(&img);
    prepare(p);
    const QPainterPath t = textPath(text, sans(12.5), QRectF(2, 2, width - 4, 15));
    letter(p, t, gold(3, 17), QColor(20, 8, 0), 1.1, 1.0);
    return img;
}

QImage returnButton()
{
    QImage img = canvas(600, 80);
    QPainter p(&img);
    prepare(p);
    // nearly square corners: the cabinet shows round them, and little of it
    glossyBody(p, QRectF(0.5, 0.5, 599, 79), 9, QColor(40, 70, 200));
    stackedLabel(p, QRectF(20, 8, 560, 64),
                 {QStringLiteral("Move the pointer over the line markers to view the paylines"),
                  QStringLiteral("- click here to return to the game -")},
                 {13.0, 13.0}, QColor(255, 255, 255), QColor(10, 10, 40), 1.3, 0.9);
    return img;
}

} // namespace

void render(Sink& sink)
{
    const QImage bg = background();
    sink.picture(QStringLiteral("background"), bg);
    sink.picture(QStringLiteral("countplaque"), countPlaque());
    const QImage gamble = gambleButton();
    sink.picture(QStringLiteral("panfreespin"), panel(gamble));
    for (const PanelButton& b : panelButtons())
        sink.picture(QString::fromLatin1(b.name), panelButton(b));
    sink.picture(QStringLiteral("doublebutton"), gamble);
    sink.picture(QStringLiteral("dollar"), coin(false));
    sink.picture(QStringLiteral("halfcoin"), coin(true));

    sink.picture(QStringLiteral("Image2"), cornerBall(57, 65, QColor(210, 20, 30), QStringLiteral("EXIT")));
    sink.picture(QStringLiteral("btnopenmenu"), cornerBall(56, 67, QColor(30, 80, 230), QStringLiteral("MENU")));

    sink.picture(QStringLiteral("menupic"), menuPanel());
    sink.picture(QStringLiteral("about"), menuButton(QStringLiteral("ABOUT"), QColor(60, 44, 170)));
    sink.picture(QStringLiteral("mnuviewpaytable"), menuButton(QStringLiteral("PAYTABLE"), QColor(60, 44, 170)));
    sink.picture(QStringLiteral("viewpaylines"), menuButton(QStringLiteral("VIEW PAYLINES"), QColor(60, 44, 170)));
    sink.picture(QStringLiteral("xit"), menuButton(QStringLiteral("EXIT"), QColor(190, 20, 30)));

    sink.picture(QStringLiteral("LABLASTBET"), meterTitle(bg, 106, QStringLiteral("LAST BET")));
    sink.picture(QStringLiteral("LABTHISWIN"), meterTitle(bg, 111, QStringLiteral("THIS WIN")));

    for (int i = 1; i <= 25; ++i)
        sink.listPicture(QStringLiteral("linepics"), i, lineTab(i, true));
    for (int i = 1; i <= 25; ++i)
        sink.listPicture(QStringLiteral("linepics"), 25 + i, lineTab(i, false));

    sink.picture(QStringLiteral("Btnreturn2game"), returnButton());
}

} // namespace cabinet
