// Captions: the design's fonts on installed stand-ins, fitting a caption
// into its room, where a control draws it, labels and panels.
#include "toolkit/controls.h"
#include "toolkit/controlshared.h"
#include "toolkit/units.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>

namespace tk {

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

// ---- captions ----

namespace {

bool drawnOnContainer(const QWidget* w)
{
    // Labels and images are drawn on their container's surface; every other
    // control is a window that covers them.
    return qobject_cast<const Label*>(w) || qobject_cast<const Image*>(w);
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

} // namespace tk
