#include "toolkit/controls.h"
#include "toolkit/runtime.h"
#include "toolkit/units.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace tk {

QColor bgr(unsigned value)
{
    return QColor(value & 0xff, (value >> 8) & 0xff, (value >> 16) & 0xff);
}

void installFontSubstitutes()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The design's faces, mapped onto metric-compatible or look-alike fonts
    // from the distribution. The old bitmap sans of the dialogs is narrow:
    // the sans that matches Arial's widths stands in for it, not the wide
    // default sans that would otherwise take its place.
    QFont::insertSubstitutions("Comic Sans MS", {"Comic Neue", "Comic Sans MS", "DejaVu Sans"});
    QFont::insertSubstitutions("Arial", {"Liberation Sans", "Arial", "DejaVu Sans"});
    QFont::insertSubstitutions("Times New Roman", {"Liberation Serif", "Times New Roman", "DejaVu Serif"});
    QFont::insertSubstitutions("MS Sans Serif", {"Liberation Sans", "Arial", "DejaVu Sans"});
    QFont::insertSubstitutions("Fat", {"DejaVu Sans", "Liberation Sans"});
}

QFont designFont(const QString& family, double points, bool bold, bool italic)
{
    installFontSubstitutes();
    QFont f(family);
    // Points at 96 dots an inch, so sizes do not depend on the screen's DPI.
    f.setPixelSize(std::max(1, static_cast<int>(std::lround(points * 96.0 / 72.0))));
    f.setBold(bold);
    if (family == "Fat")
        f.setWeight(QFont::Black);
    f.setItalic(italic);
    return f;
}

QFont fitCaption(const QFont& font, const QString& text, qreal room)
{
    if (text.isEmpty())
        return font;
    room = std::max<qreal>(room, 1.0);
    const qreal natural = QFontMetricsF(font).horizontalAdvance(text);
    if (natural <= room)
        return font;
    // Condensed just enough: the face and height stay those of the design.
    QFont f = font;
    for (int stretch = std::min(99, static_cast<int>(std::floor(100.0 * room / natural))); stretch >= 1; --stretch) {
        f.setStretch(stretch);
        if (QFontMetricsF(f).horizontalAdvance(text) <= room)
            break;
    }
    return f;
}

static int vbButton(Qt::MouseButton b)
{
    switch (b) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

static int vbShift(Qt::KeyboardModifiers m)
{
    int s = 0;
    if (m & Qt::ShiftModifier) s |= 1;
    if (m & Qt::ControlModifier) s |= 2;
    if (m & Qt::AltModifier) s |= 4;
    return s;
}

// ---- TwipGeometry ----

void TwipGeometry::setLeft(int t) { left_ = t; apply(); }
void TwipGeometry::setTop(int t) { top_ = t; apply(); }
void TwipGeometry::setWidth(int t) { width_ = t; apply(); }
void TwipGeometry::setHeight(int t) { height_ = t; apply(); }
void TwipGeometry::moveTo(int l, int t) { left_ = l; top_ = t; apply(); }
void TwipGeometry::setGeometryTwips(int l, int t, int w, int h)
{
    left_ = l; top_ = t; width_ = w; height_ = h;
    apply();
}
void TwipGeometry::fitPixels(QSize pixels)
{
    width_ = twips(pixels.width());
    height_ = twips(pixels.height());
    apply();
}
void TwipGeometry::apply()
{
    // Inside a bordered surface the coordinates start inside the border.
    int inset = 0;
    if (const auto* s = qobject_cast<const Surface*>(self_->parentWidget()))
        inset = s->borderInset();
    self_->setGeometry(inset + px(left_), inset + px(top_), std::max(0, px(width_)), std::max(0, px(height_)));
}

// ---- PictureSlot ----

void PictureSlot::set(const QPixmap& p)
{
    pixmap_ = p;
    name_.clear();
    shown_.clear();
    unpacked_ = inPlace_ = painted_ = false;
}

void PictureSlot::setResource(const QString& name)
{
    pixmap_ = QPixmap();
    name_ = name;
    shown_.clear();
    size_ = QSize();
    unpacked_ = inPlace_ = painted_ = false;
}

bool PictureSlot::letGo()
{
    // A picture read in place from its unpacked copy takes no memory of its
    // own: letting it go would free nothing. Its copy for painting stays
    // too: the unpacked pictures are few, and a button hidden for its
    // pressed look at every spin would otherwise copy its picture anew each
    // time.
    if (shown_.isEmpty() || unpacked_)
        return false;
    size_ = pixmap_.size();
    pixmap_ = QPixmap();
    name_ = std::exchange(shown_, QString());
    return true;
}

QSize PictureSlot::size() const
{
    if (name_.isEmpty())
        return pixmap_.size();
    if (!size_.isValid())
        size_ = resourcePictureSize(name_);
    return size_;
}

const QPixmap& PictureSlot::pixmap() const
{
    if (!name_.isEmpty()) {
        pixmap_ = resourcePicture(name_);
        shown_ = std::exchange(name_, QString());
        unpacked_ = inPlace_ = resourcePictureUnpacked(shown_);
        painted_ = false;
    }
    return pixmap_;
}

const QPixmap& PictureSlot::forPaint() const
{
    pixmap();
    if (inPlace_) {
        // The window's first frame reads its pictures where they lie, which
        // costs no copy. A picture painted again is likely to be painted
        // many times more: the background beneath a blinking line, say.
        if (painted_) {
            pixmap_ = resourcePictureCopy(shown_);
            inPlace_ = false;
        }
        painted_ = true;
    }
    return pixmap_;
}

int letGoOfHiddenPictures(QWidget* window)
{
    int let = 0;
    for (QWidget* c : window->findChildren<QWidget*>()) {
        if (c->isVisibleTo(window))
            continue;
        if (auto* s = qobject_cast<Surface*>(c))
            let += s->letGoOfPicture();
        else if (auto* i = qobject_cast<Image*>(c))
            let += i->letGoOfPicture();
        else if (auto* b = qobject_cast<CommandButton*>(c))
            let += b->letGoOfPicture();
    }
    return let;
}

// ---- Surface ----

Surface::Surface(QWidget* parent) : QWidget(parent), TwipGeometry(this)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Surface::setBackColor(const QColor& c)
{
    back_ = c;
    // A surface fills its whole rectangle with its colour: when that colour
    // is opaque, nothing beneath it needs painting when it is repainted.
    setAttribute(Qt::WA_OpaquePaintEvent, c.alpha() == 255 && !testAttribute(Qt::WA_TranslucentBackground));
    update();
}

void Surface::setPicture(const QPixmap& p)
{
    // The same picture again changes nothing on the screen.
    if (picture_.holds(p))
        return;
    picture_.set(p);
    pictureChanged();
}

void Surface::setPictureResource(const QString& name)
{
    picture_.setResource(name);
    pictureChanged();
}

void Surface::pictureChanged()
{
    if (autoSize_ && !picture_.isNull()) {
        const QSize size = picture_.size();
        const int b = borderInset();
        if (!size.isEmpty())
            fitPixels(size + QSize(2 * b, 2 * b));
    }
    update();
}

int Surface::borderInset() const
{
    switch (border_) {
    case Inset3D: return 2;
    case FlatBorder:
    case SingleBorder: return 1;
    case NoBorder: break;
    }
    return 0;
}

void Surface::setBorder(Border b)
{
    if (b == border_)
        return;
    border_ = b;
    // The children keep their twips, now counted from inside the new border.
    for (QObject* o : children())
        if (auto* g = dynamic_cast<TwipGeometry*>(o))
            g->setGeometryTwips(g->Left(), g->Top(), g->Width(), g->Height());
    update();
}

void Surface::setScale(double x, double y) { scaleX_ = x; scaleY_ = y; update(); }

void Surface::addLine(Line* line) { lines_.push_back(line); update(); }

void Surface::updateBeneathChildren(const QRegion& area)
{
    // What is drawn on the surface itself shows only where no opaque child
    // window covers it.
    QRegion dirty = area & rect();
    // The window has many children and a blinking line asks at every tick:
    // the cheap test of each child's rectangle against the area's bounds
    // comes first.
    const QRect bounds = dirty.boundingRect();
    for (QObject* o : children()) {
        if (!o->isWidgetType())
            continue;
        auto* child = static_cast<QWidget*>(o);
        if (child->isHidden() || !child->geometry().intersects(bounds))
            continue;
        if (child->testAttribute(Qt::WA_OpaquePaintEvent) && !child->testAttribute(Qt::WA_TranslucentBackground)
            && child->mask().isEmpty() && dirty.intersects(child->geometry()))
            dirty -= child->geometry();
    }
    if (!dirty.isEmpty())
        update(dirty);
}

void Surface::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    const QPixmap* picture = picture_.isNull() ? nullptr : &picture_.forPaint();
    // An area of several rectangles is painted one rectangle at a time: each
    // is then a plain rectangular clip, which the painter fills directly
    // instead of splitting the work into spans shared out among threads.
    const QRegion& dirty = e->region();
    if (dirty.rectCount() <= 1) {
        paintArea(p, e->rect(), picture);
        return;
    }
    for (const QRect& r : dirty) {
        p.setClipRect(r);
        paintArea(p, r, picture);
    }
}

void Surface::paintArea(QPainter& p, const QRect& area, const QPixmap* picture)
{
    const int b = borderInset();
    const QRect source = picture ? area.translated(-b, -b) & picture->rect() : QRect();
    // An opaque picture that covers the whole area hides the background
    // colour: filling it first would only be painted over.
    if (!picture || picture->hasAlphaChannel() || source != area.translated(-b, -b))
        p.fillRect(area, back_);
    if (!source.isEmpty())
        p.drawPixmap(source.topLeft() + QPoint(b, b), *picture, source);
    // A line that lies wholly outside the area would change none of its
    // pixels.
    for (const Line* l : lines_)
        if (l->isVisible() && area.intersects(l->bounds()))
            drawLine(p, *l);
    if (border_ == Inset3D) {
        p.setPen(QColor(128, 128, 128));
        p.drawLine(0, 0, width() - 1, 0);
        p.drawLine(0, 0, 0, height() - 1);
        p.setPen(Qt::white);
        p.drawLine(0, height() - 1, width() - 1, height() - 1);
        p.drawLine(width() - 1, 0, width() - 1, height() - 1);
    } else if (border_ == SingleBorder || border_ == FlatBorder) {
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void Surface::drawLine(QPainter& p, const Line& l)
{
    // A wide smoothed line costs far more to rasterize than to copy, and the
    // lines of a win are shown again and again while it flashes: each line is
    // drawn once into a transparent picture of its bounds and copied from
    // there. The copy sets the very pixels the direct drawing would: the
    // rasterizer gives the same coverage (the picture's origin is a whole
    // pixel at or before every point of the stroke, so the moved coordinates
    // stay exact), and laying the covered colour over the background blends
    // it as drawing it does.
    if (devicePixelRatioF() != 1.0) {
        l.paint(p);
        return;
    }
    const QLineF line = l.pixelLine();
    const QRgb colour = l.borderColor().rgba();
    const int width = l.borderWidth();
    auto it = std::find_if(linePictures_.begin(), linePictures_.end(), [&](const LinePicture& c) {
        return c.line == line && c.colour == colour && c.width == width;
    });
    if (it != linePictures_.end()) {
        linePictures_.splice(linePictures_.begin(), linePictures_, it);
    } else {
        const QRect r = l.bounds() & rect();
        if (r.isEmpty())
            return;
        QImage image(r.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        {
            QPainter q(&image);
            q.translate(-r.topLeft());
            l.paint(q);
        }
        linePictureBytes_ += image.sizeInBytes();
        linePictures_.push_front({line, colour, width, r.topLeft(), std::move(image)});
        // The pictures kept are bounded: the least recently shown go first.
        constexpr qsizetype kLinePictureBudget = 4 * 1024 * 1024;
        while (linePictureBytes_ > kLinePictureBudget && linePictures_.size() > 1) {
            linePictureBytes_ -= linePictures_.back().image.sizeInBytes();
            linePictures_.pop_back();
        }
    }
    p.drawImage(linePictures_.front().at, linePictures_.front().image);
}

void Surface::letGoOfLinePictures()
{
    linePictures_.clear();
    linePictureBytes_ = 0;
}

void Surface::mouseMoveEvent(QMouseEvent* e)
{
    if (onMouseMove) {
        const QPointF pos = e->position();
        onMouseMove(vbButton(e->button()), vbShift(e->modifiers()), int(pos.x()), int(pos.y()));
        return;
    }
    QWidget::mouseMoveEvent(e);
}

PictureBox::PictureBox(QWidget* parent) : Surface(parent)
{
    setBackColor(QColor(0xc0, 0xc0, 0xc0));
    // A picture box is a window of its own: the mouse stops here.
    setAttribute(Qt::WA_NoMousePropagation);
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
    // (widened by two pixels for the smoothed edge) reaches within it: a
    // staircase that follows a slanted segment with few rectangles, which
    // never overlap, so they make the region directly.
    const QLineF l = pixelLine();
    const double margin = width_ / 2.0 + 2.0;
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

// ---- Image ----

Image::Image(QWidget* parent) : QWidget(parent), TwipGeometry(this)
{
    setMouseTracking(true);
    setAttribute(Qt::WA_TranslucentBackground);
}

void Image::setPicture(const QPixmap& p)
{
    picture_.set(p);
    pictureChanged();
}

void Image::setPictureResource(const QString& name)
{
    picture_.setResource(name);
    pictureChanged();
}

void Image::pictureChanged()
{
    cells_.clear();
    cellPictures_.clear();
    if (!stretch_ && !picture_.isNull()) {
        const QSize size = picture_.size();
        if (!size.isEmpty())
            fitPixels(size);
    }
    update();
}

void Image::setCellColumn(const QStringList& names)
{
    picture_.set(QPixmap());
    cells_ = names;
    cellPictures_.assign(names.size(), QPixmap());
    cellsPainted_ = cellsCopied_ = false;
    cellSize_ = names.isEmpty() ? QSize() : resourcePictureSize(names.first());
    if (!cellSize_.isEmpty())
        fitPixels(QSize(cellSize_.width(), cellSize_.height() * int(names.size())));
    update();
}

void Image::paintEvent(QPaintEvent* e)
{
    QPainter p(this);
    if (!picture_.isNull()) {
        if (stretch_)
            p.drawPixmap(rect(), picture_.forPaint());
        else
            p.drawPixmap(0, 0, picture_.forPaint());
    } else if (!cells_.isEmpty() && !cellSize_.isEmpty()) {
        // The first paint draws the tiles as they lie; from the second on
        // (a reel strip is painted at every step of a spin) they are drawn
        // from copies of their own, shared by every column.
        if (cellsPainted_ && !cellsCopied_) {
            cellPictures_.assign(cells_.size(), QPixmap());
            cellsCopied_ = true;
        }
        cellsPainted_ = true;
        // Only the cells that the paint reaches.
        const int h = cellSize_.height();
        const int first = std::max(0, e->rect().top() / h);
        const int last = std::min(int(cells_.size()) - 1, e->rect().bottom() / h);
        for (int i = first; i <= last; ++i) {
            QPixmap& cell = cellPictures_[size_t(i)];
            if (cell.isNull())
                cell = cellsCopied_ ? sharedResourcePictureCopy(cells_[i]) : sharedResourcePicture(cells_[i]);
            p.drawPixmap(0, i * h, cell);
        }
    }
    if (border_) {
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

void Image::mousePressEvent(QMouseEvent* e)
{
    pressedInside_ = true;
    releaseTaken_ = false;
    // Once this image is hidden the window system drops the release of the
    // press, so it is followed from the window it reaches; from here on,
    // before the handler runs, since the handler may yield and the release
    // come inside it.
    if (!followingRelease_) {
        followingRelease_ = true;
        qApp->installEventFilter(this);
    }
    const QPointF pos = e->position();
    if (onMouseDown)
        onMouseDown(vbButton(e->button()), vbShift(e->modifiers()), twips(int(pos.x())), twips(int(pos.y())));
    e->accept();
}

void Image::stopFollowingRelease()
{
    if (!followingRelease_)
        return;
    followingRelease_ = false;
    qApp->removeEventFilter(this);
}

bool Image::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::MouseButtonRelease && watched->isWindowType()) {
        stopFollowingRelease();
        // Taken here, hidden, disabled or not; should the window pass it on
        // to this image as well, it is not taken twice.
        releaseTaken_ = true;
        auto* me = static_cast<QMouseEvent*>(e);
        release(me->button(), me->modifiers(), mapFromGlobal(me->globalPosition()));
    }
    return QWidget::eventFilter(watched, e);
}

void Image::mouseReleaseEvent(QMouseEvent* e)
{
    stopFollowingRelease();
    if (releaseTaken_)
        releaseTaken_ = false;
    else
        release(e->button(), e->modifiers(), e->position());
    e->accept();
}

void Image::release(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos)
{
    const bool inside = pressedInside_ && isVisible() && isEnabled() && rect().contains(pos.toPoint());
    pressedInside_ = false;
    if (onMouseUp)
        onMouseUp(vbButton(button), vbShift(modifiers), twips(int(pos.x())), twips(int(pos.y())));
    if (inside && button == Qt::LeftButton && onClick)
        onClick();
}

void Image::mouseMoveEvent(QMouseEvent* e)
{
    const QPointF pos = e->position();
    if (onMouseMove)
        onMouseMove(vbButton(e->button()), vbShift(e->modifiers()), twips(int(pos.x())), twips(int(pos.y())));
    e->accept();
}

// ---- captions ----

namespace {

bool drawnOnContainer(const QWidget* w)
{
    // Labels and images are drawn on their container's surface; every other
    // control is a window that covers them.
    return qobject_cast<const Label*>(w) || qobject_cast<const Image*>(w);
}

// The shown windows among the siblings of `self` that lie over it, in pixels
// of the parent: for a label every windowed sibling, for a window the
// windowed siblings stacked above it.
QList<QRect> coveringWindows(const QWidget* self)
{
    QList<QRect> out;
    const QWidget* parent = self->parentWidget();
    if (!parent)
        return out;
    const bool underAll = drawnOnContainer(self);
    bool above = false;
    for (const QObject* o : parent->children()) {
        if (o == self) {
            above = true;
            continue;
        }
        const auto* w = qobject_cast<const QWidget*>(o);
        if (!w || w->isWindow() || w->isHidden() || drawnOnContainer(w) || (!underAll && !above))
            continue;
        if (w->geometry().intersects(self->geometry()))
            out.append(w->geometry());
    }
    return out;
}

int stretchOf(const QFont& f) { return f.stretch() > 0 ? f.stretch() : 100; }

// Condenses `f` further until every word of `text`, drawn from x0 (pixels of
// the parent), that starts left of a covering window ends before it.
QFont clearOfWindows(QFont f, const QString& text, qreal x0, const QList<QRect>& covers)
{
    if (covers.isEmpty())
        return f;
    for (;;) {
        const QFontMetricsF fm(f);
        bool clear = true;
        for (int i = 0; i < text.size() && clear;) {
            if (text.at(i).isSpace()) {
                ++i;
                continue;
            }
            int j = i;
            while (j < text.size() && !text.at(j).isSpace())
                ++j;
            const qreal a = x0 + fm.horizontalAdvance(text.left(i));
            const qreal b = x0 + fm.horizontalAdvance(text.left(j));
            for (const QRect& c : covers)
                if (a < c.left() && b > c.left())
                    clear = false;
            i = j;
        }
        const int stretch = stretchOf(f);
        if (clear || stretch <= 1)
            return f;
        f.setStretch(stretch - 1);
    }
}

QRectF textBox(const QFont& font, const QString& text, const QRectF& room, Qt::Alignment align)
{
    const QFontMetricsF fm(font);
    const qreal w = fm.horizontalAdvance(text);
    qreal x = room.left();
    if (align & Qt::AlignHCenter)
        x = room.center().x() - w / 2;
    else if (align & Qt::AlignRight)
        x = room.right() - w;
    qreal y = room.top();
    if (align & Qt::AlignVCenter)
        y = room.center().y() - fm.height() / 2;
    return QRectF(x, y, w, fm.height());
}

} // namespace

CaptionLayout captionLayout(const QWidget* control)
{
    CaptionLayout c;
    if (const auto* l = qobject_cast<const Label*>(control)) {
        c.text = l->text();
        c.font = l->font();
        c.room = l->captionRoom();
        c.wraps = l->wordWrap();
        c.drawn = c.wraps ? QFontMetricsF(c.font).boundingRect(c.room, int(l->alignment()) | Qt::TextWordWrap, c.text)
                          : textBox(c.font, c.text, c.room, l->alignment());
    } else if (const auto* p = qobject_cast<const Panel*>(control)) {
        c.text = p->text();
        c.font = p->font();
        c.room = p->contentsRect();
        c.wraps = true;
        c.drawn = QFontMetricsF(c.font).boundingRect(c.room, int(p->alignment()) | Qt::TextWordWrap, c.text);
    } else if (const auto* o = qobject_cast<const OptionButton*>(control)) {
        c.text = o->caption();
        c.room = o->captionRoom();
        c.font = fitCaption(o->font(), c.text, c.room.width());
        c.drawn = textBox(c.font, c.text, c.room, Qt::AlignLeft | Qt::AlignVCenter);
    } else if (const auto* b = qobject_cast<const CommandButton*>(control)) {
        c.text = b->caption();
        c.room = b->captionRoom();
        c.font = fitCaption(b->font(), c.text, c.room.width());
        c.drawn = textBox(c.font, c.text, c.room, Qt::AlignCenter);
    } else if (const auto* f = qobject_cast<const Frame*>(control)) {
        c.text = f->caption();
        c.room = f->captionRoom();
        c.font = fitCaption(f->font(), c.text, c.room.width());
        c.drawn = textBox(c.font, c.text, c.room, Qt::AlignLeft | Qt::AlignVCenter);
    }
    return c;
}

// ---- Label ----

Label::Label(QWidget* parent) : QLabel(parent), TwipGeometry(this)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setWordWrap(false);
    // Moves without a button are stopped here too, not passed to the window.
    setMouseTracking(true);
    design_ = font();
}

void Label::setCaption(const QString& t)
{
    // The same caption again changes nothing on the screen (the clock tick
    // writes the jackpot meters ten times a second).
    if (t == text())
        return;
    setText(t);
    fitCaption();
    emit captionChanged();
}

void Label::setAutoSize(bool on)
{
    autoSize_ = on;
    fitCaption();
}

void Label::setCaptionRoom(std::function<int()> room)
{
    room_ = std::move(room);
    fitCaption();
}

int Label::textIndent() const
{
    // The margin, and the indent on the side the text is aligned to.
    return margin() + ((alignment() & (Qt::AlignLeft | Qt::AlignRight)) ? std::max(0, indent()) : 0);
}

QRectF Label::captionRoom() const
{
    const QRect cr = contentsRect();
    const int lead = textIndent();
    const qreal left = cr.left() + ((alignment() & Qt::AlignRight) ? margin() : lead);
    return QRectF(left, cr.top() + margin(), std::max(0, cr.width() - lead - margin()), cr.height() - 2 * margin());
}

qreal Label::availableWidth() const
{
    // An auto-sized label's caption may take its room, or as much as it
    // needs when it has none; any other label's its own width.
    if (room_)
        return room_() - contentsRect().left() - textIndent();
    if (autoSize_)
        return std::numeric_limits<qreal>::max();
    return captionRoom().width();
}

void Label::fitCaption()
{
    if (fitting_)
        return;
    fitting_ = true;
    // Inside a frame the text stands half an "x" of the design font in, as
    // a label places it, whatever font the caption is drawn in.
    const int indentPx = frameWidth() > 0 ? std::max(0, QFontMetrics(design_).horizontalAdvance(QLatin1Char('x')) / 2 - margin()) : 0;
    if (indent() != indentPx)
        setIndent(indentPx);
    QFont f = design_;
    const QString t = text();
    if (!wordWrap() && !t.isEmpty() && (room_ || !autoSize_)) {
        f = tk::fitCaption(design_, t, availableWidth());
        if (!(alignment() & (Qt::AlignHCenter | Qt::AlignRight)))
            f = clearOfWindows(f, t, x() + captionRoom().left(), coveringWindows(this));
    }
    if (!(f == font()))
        QWidget::setFont(f);
    if (autoSize_) {
        QSize hint = sizeHint();
        if (room_)
            hint.setWidth(std::min(hint.width(), std::max(0, room_())));
        fitPixels(hint);
    }
    update();
    fitting_ = false;
}

void Label::changeEvent(QEvent* e)
{
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange && !fitting_) {
        design_ = font();
        fitCaption();
    }
}

void Label::resizeEvent(QResizeEvent* e)
{
    QLabel::resizeEvent(e);
    if (!autoSize_)
        fitCaption();
}

void Label::setForeColor(const QColor& c)
{
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, c);
    setPalette(pal);
}

void Label::setCentred(bool on)
{
    setAlignment((on ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignTop);
    fitCaption();
}

// ---- CommandButton ----

CommandButton::CommandButton(QWidget* parent) : QWidget(parent), TwipGeometry(this)
{
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NoMousePropagation);
}

void CommandButton::setPicture(const QPixmap& p) { picture_.set(p); update(); }
void CommandButton::setPictureResource(const QString& name) { picture_.setResource(name); update(); }

void CommandButton::setValue(int v)
{
    // A press by code: the click runs now, enabled or not, shown or not.
    if (v != 0 && onClick)
        onClick();
}

void CommandButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, back_);
    const int shift = down_ ? 1 : 0;
    if (!picture_.isNull()) {
        const QSize size = picture_.size();
        const QPoint at((r.width() - size.width()) / 2 + shift, (r.height() - size.height()) / 2 + shift);
        p.drawPixmap(at, picture_.forPaint());
    }
    if (!caption_.isEmpty()) {
        const QRectF room = captionRoom();
        p.setPen(isEnabled() ? fore_ : QColor(128, 128, 128));
        p.setFont(fitCaption(font(), caption_, room.width()));
        p.drawText(room.translated(shift, shift), Qt::AlignCenter, caption_);
    }
    // Bevel: raised at rest, sunken while pressed.
    const QColor light = down_ ? QColor(64, 64, 64) : QColor(255, 255, 255);
    const QColor dark = down_ ? QColor(255, 255, 255) : QColor(64, 64, 64);
    p.setPen(light);
    p.drawLine(0, 0, r.width() - 2, 0);
    p.drawLine(0, 0, 0, r.height() - 2);
    p.setPen(dark);
    p.drawLine(0, r.height() - 1, r.width() - 1, r.height() - 1);
    p.drawLine(r.width() - 1, 0, r.width() - 1, r.height() - 1);
    if (hasFocus()) {
        p.setPen(QPen(QColor(0, 0, 0), 1, Qt::DotLine));
        p.drawRect(r.adjusted(3, 3, -4, -4));
    }
}

QRectF CommandButton::captionRoom() const
{
    // Inside the bevel.
    return QRectF(rect()).adjusted(2, 2, -2, -2);
}

void CommandButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton) {
        down_ = true;
        update();
    }
    e->accept();
}

void CommandButton::mouseReleaseEvent(QMouseEvent* e)
{
    const bool wasDown = down_;
    down_ = false;
    update();
    if (wasDown && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
        onClick();
    e->accept();
}

void CommandButton::keyPressEvent(QKeyEvent* e)
{
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onClick) {
        onClick();
        return;
    }
    QWidget::keyPressEvent(e);
}

// ---- Panel ----

Panel::Panel(QWidget* parent) : QLabel(parent), TwipGeometry(this)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
    setAlignment(Qt::AlignCenter);
    setWordWrap(true);
    setAutoFillBackground(true);
    setAttribute(Qt::WA_NoMousePropagation);
}

void Panel::setColors(const QColor& back, const QColor& fore)
{
    QPalette pal = palette();
    pal.setColor(QPalette::Window, back);
    pal.setColor(QPalette::WindowText, fore);
    setPalette(pal);
}

// ---- OptionButton ----

OptionButton::OptionButton(QWidget* parent) : QWidget(parent), TwipGeometry(this)
{
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NoMousePropagation);
}

void OptionButton::setValue(bool on)
{
    if (!on) {
        value_ = false;
        update();
        return;
    }
    if (parentWidget()) {
        for (OptionButton* other : parentWidget()->findChildren<OptionButton*>(QString(), Qt::FindDirectChildrenOnly))
            if (other != this && other->value_) {
                other->value_ = false;
                other->update();
            }
    }
    value_ = true;
    update();
    // Selecting an option button, by the user or by code, runs its click.
    if (onClick)
        onClick();
}

void OptionButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const int d = std::min(kCaptionIndent - 3, height() - 2);
    const QRect circle(1, (height() - d) / 2, d, d);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawEllipse(circle);
    if (value_) {
        p.setBrush(Qt::black);
        p.drawEllipse(circle.adjusted(3, 3, -3, -3));
    }
    const QRectF room = captionRoom();
    p.setPen(isEnabled() ? fore_ : QColor(128, 128, 128));
    p.setFont(fitCaption(font(), caption_, room.width()));
    p.drawText(room, Qt::AlignVCenter | Qt::AlignLeft, caption_);
}

QRectF OptionButton::captionRoom() const
{
    // A caption stops where a window stacked above the button begins.
    int right = width();
    for (const QRect& c : coveringWindows(this))
        if (c.left() > x() + kCaptionIndent)
            right = std::min(right, c.left() - x());
    return QRectF(kCaptionIndent, 0, std::max(0, right - kCaptionIndent), height());
}

void OptionButton::mousePressEvent(QMouseEvent* e)
{
    if (e->button() == Qt::LeftButton)
        setValue(true);
    e->accept();
}

// ---- Frame ----

Frame::Frame(QWidget* parent) : QFrame(parent), TwipGeometry(this) {}

void Frame::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    const QFontMetrics fm(font());
    const int top = fm.height() / 2;
    const QRect box = rect().adjusted(0, top, -1, -1);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(box);
    p.setPen(Qt::white);
    p.drawRect(box.adjusted(1, 1, 1, 1));
    if (!caption_.isEmpty()) {
        const QRectF room = captionRoom();
        const QFont f = fitCaption(font(), caption_, room.width());
        const qreal w = QFontMetricsF(f).horizontalAdvance(caption_);
        p.fillRect(QRectF(room.left() - 3, 0, w + 6, fm.height()), palette().color(QPalette::Window));
        p.setPen(fore_);
        p.setFont(f);
        p.drawText(room, Qt::AlignLeft | Qt::AlignVCenter, caption_);
    }
}

QRectF Frame::captionRoom() const
{
    // From a short way in along the top edge to as far in from the right.
    const int h = QFontMetrics(font()).height();
    return QRectF(11, 0, std::max(0, width() - 22), h);
}

// ---- TextBox ----

TextBox::TextBox(QWidget* parent) : QLineEdit(parent), TwipGeometry(this) {}

void TextBox::keyPressEvent(QKeyEvent* e)
{
    const QString text = e->text();
    if (onKeyPress && text.size() == 1) {
        int16_t key = static_cast<int16_t>(text.at(0).unicode());
        const int16_t before = key;
        onKeyPress(key);
        if (key == 0)
            return;
        if (key != before) {
            QKeyEvent changed(e->type(), e->key(), e->modifiers(), QString(QChar(key)));
            QLineEdit::keyPressEvent(&changed);
            return;
        }
    }
    QLineEdit::keyPressEvent(e);
}

// ---- screen mouse pointer ----

static int currentPointer = 0;

void setScreenMousePointer(int shape)
{
    if (shape == currentPointer)
        return;
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
    if (shape == 11)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    currentPointer = shape == 11 ? 11 : 0;
}

int screenMousePointer() { return currentPointer; }

} // namespace tk
