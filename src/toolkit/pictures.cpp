// Picture controls: the picture slot every control draws from, the surface
// (a window's own area and the picture box), and the image.
#include "toolkit/controls.h"
#include "toolkit/controlshared.h"
#include "toolkit/runtime.h"
#include "toolkit/units.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <algorithm>
#include <utility>

namespace tk {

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

// ---- blinking ----

namespace {

// Repaints what lies beneath `w`: its parent's own drawing and the windows
// stacked under it there. Each of those is repainted on its own; the window
// system's repaint of a hidden control would go the same way.
void repaintBeneath(QWidget& w)
{
    QWidget* parent = w.parentWidget();
    if (!parent)
        return;
    const QRect area = w.geometry();
    parent->update(area);
    for (QObject* o : parent->children()) {
        if (o == &w)
            break;
        if (!o->isWidgetType())
            continue;
        auto* below = static_cast<QWidget*>(o);
        if (below->isWindow() || below->QWidget::isHidden() || blinkedOff(below) || !below->geometry().intersects(area))
            continue;
        below->update(area.translated(-below->pos()));
    }
}

} // namespace

void Blink::set(QWidget& w, bool on)
{
    if (on) {
        if (end(w))
            w.update();
        else if (w.QWidget::isHidden())
            w.show();
        return;
    }
    if (off_ || w.QWidget::isHidden())
        return;
    if (w.findChild<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        w.hide();
        return;
    }
    off_ = true;
    opaque_ = w.testAttribute(Qt::WA_OpaquePaintEvent);
    mouseThrough_ = w.testAttribute(Qt::WA_TransparentForMouseEvents);
    w.setAttribute(Qt::WA_OpaquePaintEvent, false);
    w.setAttribute(Qt::WA_TransparentForMouseEvents);
    repaintBeneath(w);
}

bool Blink::end(QWidget& w)
{
    if (!off_)
        return false;
    off_ = false;
    w.setAttribute(Qt::WA_OpaquePaintEvent, opaque_);
    w.setAttribute(Qt::WA_TransparentForMouseEvents, mouseThrough_);
    return true;
}

bool blinkedOff(const QWidget* w)
{
    if (const auto* s = qobject_cast<const Surface*>(w))
        return s->blinkedOff();
    if (const auto* i = qobject_cast<const Image*>(w))
        return i->blinkedOff();
    return false;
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
    if (blink_.off())
        blink_.setOpaqueWhenOn(opaqueBack());
    else
        setAttribute(Qt::WA_OpaquePaintEvent, opaqueBack());
    update();
}

void Surface::setVisible(bool visible)
{
    // Blinked off, it drew nothing: shown outright, it paints again.
    if (blink_.end(*this) && visible)
        update();
    QWidget::setVisible(visible);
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
void Surface::paintEvent(QPaintEvent* e)
{
    if (blink_.off())
        return;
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
            drawLine(p, *l, area);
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

void Image::setVisible(bool visible)
{
    if (blink_.end(*this) && visible)
        update();
    QWidget::setVisible(visible);
}

void Image::paintEvent(QPaintEvent* e)
{
    if (blink_.off())
        return;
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

} // namespace tk
