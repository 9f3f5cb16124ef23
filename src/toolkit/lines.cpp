// Line segments, drawn by their container beneath every child window, and
// the container's side of them: repainting what a line covers and keeping
// wide lines as pictures.
#include "toolkit/controls.h"
#include "toolkit/units.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace tk {

// ---- Surface: its lines ----

void Surface::addLine(Line* line) { lines_.push_back(line); update(); }

void Surface::updateBeneathChildren(const QRegion& area)
{
    // What is drawn on the surface itself shows only where no opaque child
    // window covers it. A line's area is a staircase of many rectangles, and
    // what shows of a win's line lies in the narrow gaps between the reels:
    // the area is cut as a list of rectangles, and the pieces left in one gap
    // are joined into one rectangle. Each rectangle of a repaint costs the
    // window system's bookkeeping at every step of the paint pass (and splits
    // the rectangles of whatever else is repainted with it), far more than
    // the few pixels of the surface joining them adds.
    const QRect bounds = area.boundingRect() & rect();
    if (bounds.isEmpty())
        return;
    std::vector<QRect> covers;
    for (QObject* o : children()) {
        if (!o->isWidgetType())
            continue;
        auto* child = static_cast<QWidget*>(o);
        // The cheap test of each child's rectangle against the bounds comes
        // first: the window has many children.
        const QRect g = child->geometry();
        if (child->isHidden() || !g.intersects(bounds))
            continue;
        if (child->testAttribute(Qt::WA_OpaquePaintEvent) && !child->testAttribute(Qt::WA_TranslucentBackground)
            && child->mask().isEmpty())
            covers.push_back(g);
    }
    std::vector<QRect> pieces, cut;
    for (const QRect& r : area)
        if (const QRect piece = r & rect(); !piece.isEmpty())
            pieces.push_back(piece);
    for (const QRect& c : covers) {
        cut.clear();
        for (const QRect& p : pieces) {
            if (!p.intersects(c)) {
                cut.push_back(p);
                continue;
            }
            // What of the piece lies above, below, left and right of it.
            const int top = std::max(p.top(), c.top()), bottom = std::min(p.bottom(), c.bottom());
            if (p.top() < c.top())
                cut.emplace_back(QPoint(p.left(), p.top()), QPoint(p.right(), c.top() - 1));
            if (p.bottom() > c.bottom())
                cut.emplace_back(QPoint(p.left(), c.bottom() + 1), QPoint(p.right(), p.bottom()));
            if (p.left() < c.left())
                cut.emplace_back(QPoint(p.left(), top), QPoint(c.left() - 1, bottom));
            if (p.right() > c.right())
                cut.emplace_back(QPoint(c.right() + 1, top), QPoint(p.right(), bottom));
        }
        pieces.swap(cut);
    }
    // Pieces that touch become the rectangle around them, unless it would
    // reach under an opaque child.
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < pieces.size() && !joined; ++i) {
            for (size_t j = i + 1; j < pieces.size(); ++j) {
                if (!pieces[i].adjusted(-1, -1, 1, 1).intersects(pieces[j]))
                    continue;
                const QRect both = pieces[i] | pieces[j];
                if (std::any_of(covers.begin(), covers.end(), [&](const QRect& c) { return c.intersects(both); }))
                    continue;
                pieces[i] = both;
                pieces.erase(pieces.begin() + std::ptrdiff_t(j));
                joined = true;
                break;
            }
        }
    }
    if (pieces.empty())
        return;
    QRegion dirty;
    for (const QRect& p : pieces)
        dirty += p;
    update(dirty);
}
void Surface::drawLine(QPainter& p, const Line& l, const QRect& area)
{
    // A wide smoothed line costs far more to rasterize than to copy, and the
    // lines of a win are shown again and again while it flashes: each part of
    // a line is drawn once, when it is first painted, and the pieces that
    // hold its stroke there (its area's rectangles, see Line::area) are kept
    // as pictures and copied from there.
    // The copy sets the very pixels the direct drawing would: the line is
    // drawn on transparent pictures whose origins are whole pixels (so the
    // moved coordinates stay exact), the pieces hold every pixel the stroke
    // touches, and laying the covered colour over the background blends it
    // as drawing it does.
    if (devicePixelRatioF() != 1.0) {
        l.paint(p);
        return;
    }
    // Nothing of the line in the area asked for: nothing to draw or keep.
    const QRect r = l.bounds() & rect();
    const QRect asked = r & area;
    if (asked.isEmpty())
        return;
    const QLineF line = l.pixelLine();
    const QRgb colour = l.borderColor().rgba();
    const int width = l.borderWidth();
    auto it = std::find_if(linePictures_.begin(), linePictures_.end(), [&](const LinePicture& c) {
        return c.line == line && c.colour == colour && c.width == width;
    });
    if (it != linePictures_.end())
        linePictures_.splice(linePictures_.begin(), linePictures_, it);
    else
        linePictures_.push_front({line, colour, width, {}, {}, {}});
    LinePicture& picture = linePictures_.front();
    // Only what is asked for is drawn, and what was drawn before is not
    // drawn again: a line of a win lies mostly beneath the reels, and what
    // shows of it between them is a small part of its stroke. A flashing
    // line is painted in the same few rectangles at every tick: once the
    // pieces hold all of one, it is not worked out again.
    constexpr size_t kWholeKept = 32;
    const bool known = std::any_of(picture.whole.begin(), picture.whole.end(),
                                   [&](const QRect& w) { return w.contains(asked); });
    const QRegion missing = known ? QRegion() : (l.area() & asked) - picture.drawn;
    if (!known) {
        if (picture.whole.size() == kWholeKept)
            picture.whole.erase(picture.whole.begin());
        picture.whole.push_back(asked);
    }
    if (!missing.isEmpty()) {
        // The pieces are drawn a few at a time on a small scratch picture of
        // their bounds, cleared only where they lie first (the drawing sets no
        // pixel outside them, and nothing else of the scratch is read). A
        // scratch of the line's whole bounds would be mostly fresh memory: a
        // slanted line's pieces touch a page of it every row or so, and the
        // first touch of each page cost more than the drawing. Moved by whole
        // pixels and clipped to the scratch, the drawing sets each pixel as it
        // sets it on the surface. The thinnest pens are the exception: their
        // stroker steps from where the line enters the picture, so they are
        // drawn on a scratch of the line's whole bounds.
        const bool thin = width <= 1;
        const QRect* const pieces = missing.begin();
        const int count = int(missing.end() - pieces);
        for (int first = 0; first < count;) {
            QRect group = thin ? r : pieces[first];
            int last = thin ? count : first + 1;
            for (; last < count; ++last) {
                const QRect grown = group | pieces[last];
                if (qint64(grown.width()) * grown.height() > kLineScratchPixels)
                    break;
                group = grown;
            }
            const size_t pixels = size_t(group.width()) * size_t(group.height());
            if (lineScratch_.size() < pixels)
                lineScratch_.resize(pixels);
            QImage scratch(reinterpret_cast<uchar*>(lineScratch_.data()), group.width(), group.height(),
                           group.width() * 4, QImage::Format_ARGB32_Premultiplied);
            for (int i = first; i < last; ++i) {
                const QRect piece = pieces[i].translated(-group.topLeft());
                for (int y = piece.top(); y <= piece.bottom(); ++y)
                    std::memset(scratch.scanLine(y) + piece.left() * 4, 0, size_t(piece.width()) * 4);
            }
            {
                QPainter q(&scratch);
                q.translate(-group.topLeft());
                l.paint(q);
            }
            for (int i = first; i < last; ++i) {
                picture.pieces.push_back({pieces[i].topLeft(), scratch.copy(pieces[i].translated(-group.topLeft()))});
                linePictureBytes_ += picture.pieces.back().image.sizeInBytes();
            }
            first = last;
        }
        picture.drawn += missing;
        // The pictures kept are bounded: the least recently shown go first.
        constexpr qsizetype kLinePictureBudget = 4 * 1024 * 1024;
        while (linePictureBytes_ > kLinePictureBudget && linePictures_.size() > 1) {
            for (const LinePiece& piece : linePictures_.back().pieces)
                linePictureBytes_ -= piece.image.sizeInBytes();
            linePictures_.pop_back();
        }
    }
    for (const LinePiece& piece : linePictures_.front().pieces) {
        const QRect part = area & QRect(piece.at, piece.image.size());
        if (!part.isEmpty())
            p.drawImage(part.topLeft(), piece.image, part.translated(-piece.at));
    }
}

void Surface::letGoOfLinePictures()
{
    linePictures_.clear();
    linePictureBytes_ = 0;
    lineScratch_ = {};
}
// ---- Line ----

Line::Line(Surface* container) : QObject(container), container_(container)
{
    container->addLine(this);
}

// A change repaints only the pixels the segment covered and covers now, and
// only while it is shown; a change to what it already is repaints nothing.
void Line::setPoints(double x1, double y1, double x2, double y2)
{
    if (x1 == X1 && y1 == Y1 && x2 == X2 && y2 == Y2)
        return;
    const QRegion before = visible_ ? area() : QRegion();
    X1 = x1; Y1 = y1; X2 = x2; Y2 = y2;
    if (visible_)
        container_->updateBeneathChildren(before | area());
}

void Line::setBorderColor(const QColor& c)
{
    if (c == color_)
        return;
    color_ = c;
    if (visible_)
        container_->updateBeneathChildren(area());
}

void Line::setBorderWidth(int pixels)
{
    if (pixels == width_)
        return;
    const QRegion before = visible_ ? area() : QRegion();
    width_ = pixels;
    if (visible_)
        container_->updateBeneathChildren(before | area());
}

void Line::setVisible(bool on)
{
    if (visible_ == on)
        return;
    visible_ = on;
    container_->updateBeneathChildren(area());
}

QLineF Line::pixelLine() const
{
    auto toPx = [this](double x, double y) {
        return QPointF(x * container_->scaleX() / kTwipsPerPixel,
                       y * container_->scaleY() / kTwipsPerPixel);
    };
    return QLineF(toPx(X1, Y1), toPx(X2, Y2));
}

QRegion Line::area() const
{
    const QLineF l = pixelLine();
    if (l != areaLine_ || width_ != areaWidth_) {
        areaLine_ = l;
        areaWidth_ = width_;
        area_ = strokeArea();
    }
    return area_;
}

QRegion Line::strokeArea() const
{
    // Rows of pixels, a band at a time, each band as wide as the stroke
    // reaches within it: a staircase that follows a slanted segment with few
    // rectangles, which never overlap, so they make the region directly. A
    // pen two pixels wide or more strokes a round-capped band of its width
    // about the segment, and smoothing touches only the pixels that band
    // overlaps. A sixty-fourth of a pixel is kept to spare against rounding
    // where an edge falls on a pixel's border; more would take in a row or
    // column of pixels the stroke never reaches, which at a line's ends lies
    // under the payline tabs and has them repainted with it. The thinnest
    // pens are drawn with a spread of more than a pixel about their path,
    // and are given two.
    const QLineF l = pixelLine();
    const double margin = width_ / 2.0 + (width_ > 1 ? 1.0 / 64 : 2.0);
    const int top = static_cast<int>(std::floor(std::min(l.y1(), l.y2()) - margin));
    const int bottom = static_cast<int>(std::ceil(std::max(l.y1(), l.y2()) + margin));
    const int band = std::max(1, static_cast<int>(std::ceil(2 * margin)));
    std::vector<QRect> rows;
    for (int y = top; y < bottom; y += band) {
        const int height = std::min(band, bottom - y);
        // The part of the segment whose points lie within reach of the band.
        double t0 = 0, t1 = 1;
        if (l.dy() != 0) {
            const double ta = (y - margin - l.y1()) / l.dy();
            const double tb = (y + height + margin - l.y1()) / l.dy();
            t0 = std::max(0.0, std::min(ta, tb));
            t1 = std::min(1.0, std::max(ta, tb));
            if (t0 > t1)
                continue;
        }
        const double xa = l.pointAt(t0).x(), xb = l.pointAt(t1).x();
        const int left = static_cast<int>(std::floor(std::min(xa, xb) - margin));
        const int right = static_cast<int>(std::ceil(std::max(xa, xb) + margin));
        rows.emplace_back(left, y, right - left, height);
    }
    QRegion r;
    r.setRects(rows.data(), static_cast<int>(rows.size()));
    return r;
}

QRect Line::bounds() const
{
    const int margin = (width_ + 1) / 2 + 2;
    return QRectF(pixelLine().p1(), pixelLine().p2()).normalized().toAlignedRect().adjusted(-margin, -margin, margin, margin);
}

void Line::paint(QPainter& p) const
{
    QPen pen(color_, width_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(pen);
    p.drawLine(pixelLine());
    p.restore();
}

} // namespace tk
