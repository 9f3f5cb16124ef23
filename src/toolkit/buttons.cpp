// Buttons and frames: the 3D command button, the option button, the frame
// and the text box.
#include "toolkit/controls.h"
#include "toolkit/controlshared.h"
#include "toolkit/units.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <algorithm>
#include <cmath>

namespace tk {

// ---- CommandButton ----

CommandButton::CommandButton(QWidget* parent) : QWidget(parent), TwipGeometry(this)
{
    // Click focus only: tabbing skips the button, but a click gives it focus, and with focus come
    // the dotted focus rectangle and Space or Enter presses; WA_NoMousePropagation keeps its mouse
    // events from reaching the parent.
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NoMousePropagation);
}

void CommandButton::setPicture(const QPixmap& p) { picture_.set(p); update(); }
void CommandButton::setPictureResource(const QString& name) { picture_.setResource(name); update(); }
void CommandButton::setFacePictureResource(const QString& name) { face_.setResource(name); update(); }

void CommandButton::setBevelAroundPicture(bool on)
{
    bevelAroundPicture_ = on;
    update();
}

bool CommandButton::letGoOfPicture()
{
    // Both pictures are let go before the results are combined, so a true from the first cannot
    // skip the second as a plain `||` would; the result is true when either one let go.
    const bool picture = picture_.letGo();
    const bool face = face_.letGo();
    return picture || face;
}

QPoint CommandButton::pictureOrigin() const
{
    // Centred; one pixel down and right while pressed.
    const int shift = down_ ? 1 : 0;
    const QSize size = picture_.size();
    // Integer centring: a 40-pixel picture on an 81-pixel button starts at x 20, or at 21 while
    // pressed.
    return QPoint((width() - size.width()) / 2 + shift, (height() - size.height()) / 2 + shift);
}

QRect CommandButton::bevelRect() const
{
    // With no bevel around the picture, or no picture, the bevel follows the whole button.
    if (!bevelAroundPicture_ || picture_.isNull())
        return rect();
    const QPixmap& pm = picture_.pixmap();
    // The opaque bounds are measured once per pixmap, keyed by its cache key, and rescanned only
    // when a different pixmap is set; an image without alpha counts whole, and a fully transparent
    // one leaves the bounds empty.
    if (pm.cacheKey() != measuredKey_) {
        measuredKey_ = pm.cacheKey();
        measured_ = QRect();
        const QImage img = pm.toImage();
        if (img.hasAlphaChannel()) {
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    if (qAlpha(img.pixel(x, y)) != 0)
                        measured_ |= QRect(x, y, 1, 1);
        } else {
            measured_ = img.rect();
        }
    }
    // The bounds follow the picture where it is drawn now, pressed shift included, clipped to the
    // button; if nothing opaque is left, the bevel falls back to the whole button.
    const QRect shown = measured_.translated(pictureOrigin()) & rect();
    return shown.isEmpty() ? rect() : shown;
}

// Any nonzero value runs the click and zero does nothing; the pressed look and repaint are left
// untouched.
void CommandButton::setValue(int v)
{
    // A press by code: the click runs now, enabled or not, shown or not.
    if (v != 0 && onClick)
        onClick();
}

void CommandButton::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Paint order is back colour, face, picture, caption, then bevel last, so the bevel lines lie
    // over the picture's edge.
    p.fillRect(rect(), back_);
    const int shift = down_ ? 1 : 0;
    if (!face_.isNull())
        p.drawPixmap(0, 0, face_.forPaint());
    if (!picture_.isNull())
        p.drawPixmap(pictureOrigin(), picture_.forPaint());
    if (!caption_.isEmpty()) {
        const FittedCaption c = fitCaption(font(), caption_, captionRoom(), Qt::AlignCenter);
        p.setPen(isEnabled() ? fore_ : QColor(128, 128, 128));
        p.setFont(c.font);
        p.drawText(c.baseline + QPointF(shift, shift), c.shown);
    }
    // Bevel: raised at rest, sunken while pressed.
    const QRect r = bevelRect();
    // The top and left light lines stop one pixel short of the far corners, so the dark bottom and
    // right lines own those corners; pressing swaps the two colours to sink the bevel.
    p.translate(r.topLeft());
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
        // The focus rectangle lies 3 pixels inside the bevel rectangle on every side.
        p.drawRect(QRect(QPoint(0, 0), r.size()).adjusted(3, 3, -4, -4));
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
    // Any release clears the pressed state, but the click runs only for a left release inside the
    // button after a press, so dragging off before release cancels it.
    const bool wasDown = down_;
    down_ = false;
    update();
    if (wasDown && e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && onClick)
        onClick();
    e->accept();
}

void CommandButton::keyPressEvent(QKeyEvent* e)
{
    // Space, Return and Enter click at once on the key press without showing the pressed look;
    // other keys, or these when no click is set, go on to QWidget.
    if ((e->key() == Qt::Key_Space || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && onClick) {
        onClick();
        return;
    }
    QWidget::keyPressEvent(e);
}
// ---- OptionButton ----

OptionButton::OptionButton(QWidget* parent) : QWidget(parent), TwipGeometry(this)
{
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NoMousePropagation);
}

void OptionButton::setValue(bool on)
{
    // Clearing touches only this button and runs no click.
    if (!on) {
        value_ = false;
        update();
        return;
    }
    if (parentWidget()) {
        // Only option buttons that are direct children of the same parent form a group; one nested
        // deeper is left as it is.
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
    // The circle's diameter is capped by the caption indent less 3 and by the height less 2, so a
    // 12-pixel-high button gets at most 10; the dot sits 3 pixels inside it.
    const int d = std::min(kCaptionIndent - 3, height() - 2);
    const QRect circle(1, (height() - d) / 2, d, d);
    p.setPen(QColor(64, 64, 64));
    p.setBrush(Qt::white);
    p.drawEllipse(circle);
    if (value_) {
        p.setBrush(Qt::black);
        p.drawEllipse(circle.adjusted(3, 3, -3, -3));
    }
    const FittedCaption c = fitCaption(font(), caption_, captionRoom(), Qt::AlignVCenter | Qt::AlignLeft);
    p.setPen(isEnabled() ? fore_ : QColor(128, 128, 128));
    p.setFont(c.font);
    p.drawText(c.baseline, c.shown);
}

QRectF OptionButton::captionRoom() const
{
    // A caption stops short of where a window stacked above the button
    // begins (the next button of a row that overlaps this one).
    int right = width();
    // The covering rectangles are in the parent's coordinates, so x() is subtracted; only windows
    // beginning past the caption's start shorten it, and the width never goes below zero.
    for (const QRect& c : coveringWindows(this))
        if (c.left() > x() + kCaptionIndent)
            right = std::min(right, c.left() - x() - kCaptionClear);
    return QRectF(kCaptionIndent, 0, std::max(0, right - kCaptionIndent), height());
}

void OptionButton::mousePressEvent(QMouseEvent* e)
{
    // Selection happens on the press, not the release.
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
    // The box starts half a line down, so its top line runs through the middle of the caption.
    const int top = fm.height() / 2;
    const QRect box = rect().adjusted(0, top, -1, -1);
    p.setPen(QColor(128, 128, 128));
    p.drawRect(box);
    p.setPen(Qt::white);
    // A grey rectangle with a white one a pixel lower and to the right gives the etched line.
    p.drawRect(box.adjusted(1, 1, 1, 1));
    if (!caption_.isEmpty()) {
        const QRectF room = captionRoom();
        const FittedCaption c = fitCaption(font(), caption_, room, Qt::AlignLeft | Qt::AlignVCenter);
        // the caption's ground hides the frame's top line behind it
        p.fillRect(QRectF(room.left() - 3, room.top(), c.drawn.width() + 6, fm.height()), palette().color(QPalette::Window));
        p.setPen(fore_);
        p.setFont(c.font);
        p.drawText(c.baseline, c.shown);
    }
}

QRectF Frame::captionRoom() const
{
    // From a short way in along the top edge to as far in from the right.
    const int h = QFontMetrics(font()).height();
    // 11 pixels in from each side; a frame narrower than 22 pixels gets no width.
    const QRectF room(11, 0, std::max(0, width() - 22), h);
    if (caption_.trimmed().isEmpty() || !parentWidget())
        return room;
    // Frames of a design may overlap by a few pixels: the letters go down
    // until they keep clear of the lower edge of one above.
    const QRectF ink = fitCaption(font(), caption_, room, Qt::AlignLeft | Qt::AlignVCenter).ink.translated(pos());
    qreal down = 0;
    for (const QObject* o : parentWidget()->children()) {
        const auto* other = qobject_cast<const Frame*>(o);
        if (!other || other == this || other->isHidden())
            continue;
        const QRect g = other->geometry();
        const qreal below = g.bottom() + 1 + kCaptionClear;
        // A visible sibling frame counts when it overlaps the ink sideways, starts above it and
        // ends inside it; e.g. ink top 100 and a sibling bottom of 101 push the caption down by 2
        // plus kCaptionClear, taking the largest push of all.
        if (g.left() < ink.right() && g.right() + 1 > ink.left() && g.top() < ink.top() && below > ink.top()
            && g.bottom() < ink.bottom())
            down = std::max(down, below - ink.top());
    }
    return room.translated(0, std::ceil(down));
}

// ---- TextBox ----

TextBox::TextBox(QWidget* parent) : QLineEdit(parent), TwipGeometry(this) {}

void TextBox::keyPressEvent(QKeyEvent* e)
{
    const QString text = e->text();
    // Only keys that carry one character go through onKeyPress. The handler may set the key to 0
    // to swallow it, or to another character, which is sent on as a copy of the event with the
    // same key code and modifiers.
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

} // namespace tk
