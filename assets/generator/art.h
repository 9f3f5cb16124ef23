#pragma once
// Drawing helpers shared by every picture of the game: the palette, metallic
// gradients, glossy bodies and outlined lettering.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRectF>
#include <QString>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace art {

// The cabinet's colours.
namespace pal {
inline const QColor night(7, 8, 26);
inline const QColor navy(14, 18, 64);
inline const QColor royal(34, 46, 150);
inline const QColor purple(58, 20, 104);
inline const QColor violet(96, 44, 170);
inline const QColor gold(245, 197, 66);
inline const QColor goldLight(255, 243, 176);
inline const QColor goldDark(122, 84, 6);
inline const QColor ruby(200, 16, 40);
inline const QColor emerald(20, 150, 70);
inline const QColor ink(16, 10, 30);
} // namespace pal

// A transparent canvas of w x h pixels.
QImage canvas(int w, int h);
// A canvas filled with one colour.
QImage canvas(int w, int h, const QColor& fill);
// A painter with antialiasing and smooth scaling switched on.
void prepare(QPainter& p);

QFont font(const QString& family, qreal pixelSize, int weight = QFont::Bold, int stretch = 100);
// The families used: a heavy sans, a condensed sans and a serif.
QFont sans(qreal px, int weight = QFont::Bold);
QFont condensed(qreal px, int weight = QFont::Bold);
QFont serif(qreal px, int weight = QFont::Bold);

using Stops = std::initializer_list<std::pair<qreal, QColor>>;
QLinearGradient linear(QPointF a, QPointF b, Stops stops);
// Polished gold from y0 to y1 (light at the top, dark in the lower third).
QLinearGradient gold(qreal y0, qreal y1);
// The same polish along any direction.
QLinearGradient goldAlong(QPointF a, QPointF b);

QPainterPath rounded(const QRectF& r, qreal radius);

// The outline of a text, placed so that its ink is centred on (or aligned in)
// the box. Measured by the ink, not the font metrics, so capitals sit exactly
// in the middle.
QPainterPath textPath(const QString& text, const QFont& f, const QRectF& box,
                      Qt::Alignment align = Qt::AlignCenter);
// Same, squeezed horizontally when wider than the box.
QPainterPath fitText(const QString& text, const QFont& f, const QRectF& box,
                     Qt::Alignment align = Qt::AlignCenter);

// The path scaled uniformly (keeping its proportions) and centred so that
// its ink fills the box as far as it can.
QPainterPath fitInto(const QPainterPath& path, const QRectF& box);

// Lettering: a soft drop shadow, an outline of width `outline` and the fill.
void letter(QPainter& p, const QPainterPath& path, const QBrush& fill, const QColor& outlineColor,
            qreal outline, qreal shadow = 1.5);

// The white shine over the upper part of a shape.
void shine(QPainter& p, const QPainterPath& shape, qreal strength = 0.55);

// A glossy pill or rounded button of the given colour: a gold rim, a body
// shaded top to bottom and a shine.
void glossyBody(QPainter& p, const QRectF& r, qreal radius, const QColor& base, bool goldRim = true);

// A four-pointed sparkle centred on c.
void sparkle(QPainter& p, QPointF c, qreal size, qreal alpha = 1.0, const QColor& tint = Qt::white);

// A five-pointed star path.
QPainterPath star(QPointF c, qreal outer, qreal inner, qreal rotationDeg = -90, int points = 5);

// A small deterministic random source (fixed sequence for a given seed).
class Rng {
public:
    explicit Rng(uint32_t seed) : s_(seed ? seed : 1) {}
    uint32_t next()
    {
        s_ ^= s_ << 13;
        s_ ^= s_ >> 17;
        s_ ^= s_ << 5;
        return s_;
    }
    double uniform() { return (next() >> 8) * (1.0 / 16777216.0); }
    double range(double a, double b) { return a + (b - a) * uniform(); }

private:
    uint32_t s_;
};

// Colour helpers.
QColor mix(const QColor& a, const QColor& b, qreal t);
QColor alpha(const QColor& c, qreal a);

} // namespace art
