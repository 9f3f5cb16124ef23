/*
 * Implements the shared drawing kit: blank premultiplied canvases, fonts, gradient builders, and
 * text turned into painter paths that are placed by their ink bounds rather than by font metrics.
 * rawText makes an unplaced outline at the origin; place squeezes it horizontally and moves it
 * into a box by alignment; textPath and fitText both end in place. letter, shine, glossyBody and
 * sparkle paint onto the caller's painter, and each wraps its work in save and restore so pen and
 * brush changes do not leak out.
 */
#include "art.h"

#include <QFontMetricsF>
#include <QRadialGradient>
#include <QtMath>

namespace art {

QImage canvas(int w, int h)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    // A fresh QImage's pixels are uninitialised, so the fill is what makes the canvas see-through.
    img.fill(Qt::transparent);
    return img;
}

QImage canvas(int w, int h, const QColor& fill)
{
    QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
    img.fill(fill);
    return img;
}

void prepare(QPainter& p)
{
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
}

QFont font(const QString& family, qreal pixelSize, int weight, int stretch)
{
    QFont f(family);
    // Fractional sizes round to whole pixels, and the size never drops below 1; for example, 12.5
    // becomes 13.
    f.setPixelSize(qMax(1, qRound(pixelSize)));
    f.setWeight(static_cast<QFont::Weight>(weight));
    f.setStretch(stretch);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

QFont sans(qreal px, int weight) { return font(QStringLiteral("DejaVu Sans"), px, weight); }
QFont condensed(qreal px, int weight) { return font(QStringLiteral("DejaVu Sans Condensed"), px, weight); }
QFont serif(qreal px, int weight) { return font(QStringLiteral("DejaVu Serif"), px, weight); }

QLinearGradient linear(QPointF a, QPointF b, Stops stops)
{
    QLinearGradient g(a, b);
    for (const auto& [t, c] : stops)
        g.setColorAt(t, c);
    return g;
}

QLinearGradient goldAlong(QPointF a, QPointF b)
{
    // The dark stop at 0.62, between bright stops, gives the metal its banded reflection.
    return linear(a, b,
                  {{0.0, QColor(255, 248, 200)},
                   {0.18, QColor(255, 222, 110)},
                   {0.45, QColor(232, 170, 40)},
                   {0.62, QColor(150, 98, 10)},
                   {0.80, QColor(226, 168, 46)},
                   {1.0, QColor(255, 226, 130)}});
}

QLinearGradient gold(qreal y0, qreal y1) { return goldAlong(QPointF(0, y0), QPointF(0, y1)); }

QPainterPath rounded(const QRectF& r, qreal radius)
{
    QPainterPath path;
    path.addRoundedRect(r, radius, radius);
    return path;
}

static QPainterPath rawText(const QString& text, const QFont& f)
{
    QPainterPath path;
    // The path starts on a baseline at y = 0, so most of its ink lies above zero; place() later
    // positions it by its bounding box.
    path.addText(0, 0, f, text);
    return path;
}

// The squeeze scales x about the origin before the ink is measured. Horizontally the text is
// centred unless AlignLeft or AlignRight is set, and left wins if both are. Vertically top is
// checked before bottom.
static QPainterPath place(QPainterPath path, const QRectF& box, Qt::Alignment align, qreal sx)
{
    QTransform squeeze;
    squeeze.scale(sx, 1.0);
    path = squeeze.map(path);
    const QRectF ink = path.boundingRect();
    qreal dx = box.center().x() - ink.center().x();
    if (align & Qt::AlignLeft)
        dx = box.left() - ink.left();
    else if (align & Qt::AlignRight)
        dx = box.right() - ink.right();
    qreal dy = box.center().y() - ink.center().y();
    if (align & Qt::AlignTop)
        dy = box.top() - ink.top();
    else if (align & Qt::AlignBottom)
        dy = box.bottom() - ink.bottom();
    path.translate(dx, dy);
    return path;
}

QPainterPath textPath(const QString& text, const QFont& f, const QRectF& box, Qt::Alignment align)
{
    return place(rawText(text, f), box, align, 1.0);
}

QPainterPath fitText(const QString& text, const QFont& f, const QRectF& box, Qt::Alignment align)
{
    QPainterPath path = rawText(text, f);
    const qreal w = path.boundingRect().width();
    // Text that already fits, or has no ink width, goes through unscaled; this also avoids
    // dividing by zero below.
    if (w <= box.width() || w <= 0)
        return place(path, box, align, 1.0);
    // too wide: first a smaller size (down to 85 %), then a narrower one
    const qreal shrink = qMax<qreal>(0.85, box.width() / w);
    // Example: ink 200 wide in a 180 box gives shrink = max(0.85, 0.9) = 0.9 and no squeeze. In a
    // 100 box, shrink = 0.85 gives 170 wide, then sx = 100/170 ≈ 0.59 narrows it.
    QTransform t;
    t.scale(shrink, shrink);
    path = t.map(path);
    return place(path, box, align, qMin<qreal>(1.0, box.width() / (w * shrink)));
}

QPainterPath fitInto(const QPainterPath& path, const QRectF& box)
{
    const QRectF ink = path.boundingRect();
    // A path with no area (empty, or a straight line) is returned as is, so the ratios below never
    // divide by zero.
    if (ink.isEmpty())
        return path;
    // The smaller ratio keeps both sides inside; for example, ink 50x20 in a 100x100 box gives s =
    // 2, so it becomes 100x40, centred.
    const qreal s = qMin(box.width() / ink.width(), box.height() / ink.height());
    QTransform t;
    // QTransform applies the last call first: the ink centre goes to the origin, is scaled, then
    // moves to the box centre.
    t.translate(box.center().x(), box.center().y());
    t.scale(s, s);
    t.translate(-ink.center().x(), -ink.center().y());
    return t.map(path);
}

void letter(QPainter& p, const QPainterPath& path, const QBrush& fill, const QColor& outlineColor,
            qreal outline, qreal shadow)
{
    p.save();
    // The shadow is painted first so the outline and fill cover it. It is offset down by shadow
    // and right by 0.6 of it, with a pen one pixel wider than the outline so it shows past the
    // outline.
    if (shadow > 0) {
        p.setPen(QPen(QColor(0, 0, 0, 130), outline * 2 + 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0, 0, 0, 130));
        p.drawPath(path.translated(shadow * 0.6, shadow));
    }
    if (outline > 0) {
        // The stroke is twice the outline width and centred on the edge; the fill painted after it
        // hides the inner half.
        p.setPen(QPen(outlineColor, outline * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawPath(path);
    p.restore();
}

void shine(QPainter& p, const QPainterPath& shape, qreal strength)
{
    const QRectF r = shape.boundingRect();
    QPainterPath cap;
    // The cap is inset at least 1.5 px (otherwise 6% of the width) and covers the top 46% of the
    // height. It is clipped to the shape so it cannot spill over.
    const qreal inset = qMax<qreal>(1.5, r.width() * 0.06);
    cap.addRoundedRect(QRectF(r.left() + inset, r.top() + inset * 0.6, r.width() - 2 * inset, r.height() * 0.46),
                       r.height() * 0.22, r.height() * 0.22);
    cap = cap.intersected(shape);
    p.save();
    p.setPen(Qt::NoPen);
    p.setBrush(linear(QPointF(0, r.top()), QPointF(0, r.top() + r.height() * 0.5),
                      {{0.0, QColor(255, 255, 255, int(255 * strength))},
                       {1.0, QColor(255, 255, 255, int(255 * strength * 0.12))}}));
    p.drawPath(cap);
    p.restore();
}

void glossyBody(QPainter& p, const QRectF& r, qreal radius, const QColor& base, bool goldRim)
{
    p.save();
    p.setPen(Qt::NoPen);
    QRectF body = r;
    // A dark shadow shape goes first, then gold inset by half a pixel. The body shrinks by 2.5 px
    // per side, leaving about 2 px of gold round it.
    if (goldRim) {
        p.setBrush(QColor(0, 0, 0, 150));
        p.drawPath(rounded(r, radius));
        p.setBrush(gold(r.top(), r.bottom()));
        p.drawPath(rounded(r.adjusted(0.5, 0.5, -0.5, -0.5), radius));
        body = r.adjusted(2.5, 2.5, -2.5, -2.5);
    }
    // The body radius is 2 smaller so it follows the rim's inner curve, but never goes below 1.
    const qreal br = qMax<qreal>(1.0, radius - 2);
    QPainterPath shape = rounded(body, br);
    p.setBrush(linear(body.topLeft(), body.bottomLeft(),
                      {{0.0, base.lighter(165)},
                       {0.45, base},
                       {0.85, base.darker(165)},
                       {1.0, base.darker(120)}}));
    p.drawPath(shape);
    // a soft glow rising from the bottom edge
    QRadialGradient glow(QPointF(body.center().x(), body.bottom()), body.width() * 0.6);
    glow.setColorAt(0.0, alpha(base.lighter(180), 0.55));
    glow.setColorAt(1.0, alpha(base, 0.0));
    p.setBrush(glow);
    p.drawPath(shape);
    shine(p, shape, 0.6);
    p.restore();
}

void sparkle(QPainter& p, QPointF c, qreal size, qreal a, const QColor& tint)
{
    // Nothing is drawn for a non-positive alpha or size.
    if (a <= 0.0 || size <= 0.0)
        return;
    p.save();
    p.setPen(Qt::NoPen);
    QRadialGradient halo(c, size * 0.9);
    halo.setColorAt(0.0, alpha(tint, 0.75 * a));
    halo.setColorAt(1.0, alpha(tint, 0.0));
    p.setBrush(halo);
    p.drawEllipse(c, size * 0.9, size * 0.9);
    QPainterPath ray;
    // The four quadratic curves run between tips at distance size. Their control points sit at w =
    // 16% of size from the centre, which pinches the rays thin.
    const qreal w = size * 0.16;
    ray.moveTo(c.x(), c.y() - size);
    ray.quadTo(c.x() + w, c.y() - w, c.x() + size, c.y());
    ray.quadTo(c.x() + w, c.y() + w, c.x(), c.y() + size);
    ray.quadTo(c.x() - w, c.y() + w, c.x() - size, c.y());
    ray.quadTo(c.x() - w, c.y() - w, c.x(), c.y() - size);
    p.setBrush(alpha(Qt::white, a));
    p.drawPath(ray);
    p.restore();
}

QPainterPath star(QPointF c, qreal outer, qreal inner, qreal rotationDeg, int points)
{
    QPainterPath path;
    // Even indices are tips and odd ones notches, each step 180/points degrees; points = 5 gives
    // 10 vertices 36° apart. The default -90 points the first tip straight up, since y grows
    // downward.
    for (int i = 0; i < points * 2; ++i) {
        const qreal r = (i % 2 == 0) ? outer : inner;
        const qreal a = qDegreesToRadians(rotationDeg + i * 180.0 / points);
        const QPointF pt(c.x() + r * std::cos(a), c.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

QColor mix(const QColor& a, const QColor& b, qreal t)
{
    // Each channel, alpha included, is interpolated linearly: t = 0 gives a, t = 1 gives b.
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t, a.alphaF() + (b.alphaF() - a.alphaF()) * t);
}

QColor alpha(const QColor& c, qreal a)
{
    QColor out = c;
    // The alpha is clamped, so alpha(c, 1.2) is fully opaque and a negative value is fully clear.
    out.setAlphaF(qBound<qreal>(0.0, a, 1.0));
    return out;
}

} // namespace art
