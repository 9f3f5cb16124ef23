// Captions: the design's fonts on installed stand-ins, fitting a caption
// into its room, where a control draws it, labels and panels.
#include "toolkit/controls.h"
#include "toolkit/controlshared.h"
#include "toolkit/units.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QStyleOption>
#include <QTextLayout>
#include <limits>
#include <algorithm>
#include <cmath>
#include <deque>
#include <optional>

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

namespace {

int pixelSizeOf(const QFont& f)
{
    return f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
}

// The longest start of `text`, in whole letters, whose advance in `fm` is at
// most `room`.
QString lettersThatFit(const QFontMetricsF& fm, const QString& text, qreal room)
{
    int n = text.size();
    while (n > 0 && fm.horizontalAdvance(text.left(n)) > room)
        --n;
    if (n > 0 && n < text.size() && text.at(n - 1).isHighSurrogate())
        --n;
    return text.left(n);
}

// The start of `text` that fits in `room` pixels of `fm` with an ellipsis
// after it, the spaces before the ellipsis left out. A caption that loses
// letters always shows the ellipsis, alone where no letter fits beside it.
QString cutWithEllipsis(const QFontMetricsF& fm, const QString& text, qreal room)
{
    QString start = lettersThatFit(fm, text, room - fm.horizontalAdvance(kEllipsis));
    while (!start.isEmpty() && start.back().isSpace())
        start.chop(1);
    return start + kEllipsis;
}

// What fitting a caption measures of a text in a font: its advance and its
// ink. A caption asks for the same measures a few times over while it is
// fitted and placed, and laying the text out (and, for the ink, tracing its
// outlines) costs more than the rest of the fitting: the measures of the
// latest few texts are kept.
struct TextMeasures {
    QFont font;
    QString text;
    std::optional<qreal> advance;
    std::optional<QRectF> ink;
    std::optional<std::pair<int, int>> rows;   // drawnRows: top, bottom
    qreal rowsX = 0;                           // drawn this far right of a pixel
};

TextMeasures& measuresOf(const QFont& f, const QString& text)
{
    // Never destroyed: the fonts it holds must not outlive the application's
    // font engines at exit.
    static auto& latest = *new std::deque<TextMeasures>;
    constexpr size_t kKept = 16;
    for (auto it = latest.begin(); it != latest.end(); ++it)
        if (it->text == text && it->font == f) {
            if (it != latest.begin()) {
                TextMeasures hit = std::move(*it);
                latest.erase(it);
                latest.push_front(std::move(hit));
            }
            return latest.front();
        }
    latest.push_front({f, text, {}, {}, {}, 0});
    if (latest.size() > kKept)
        latest.pop_back();
    return latest.front();
}

// The advance of `text` in `f`.
qreal advanceOf(const QFont& f, const QString& text)
{
    TextMeasures& m = measuresOf(f, text);
    if (!m.advance)
        m.advance = QFontMetricsF(f).horizontalAdvance(text);
    return *m.advance;
}

// The bounds of glyphs' outlines in one font, as drawn from the origin. A
// count-up shows a new number at every tick, of the same few digits: tracing
// a glyph's outline runs the font's hinting program, which cost more than
// the rest of fitting the caption, so each glyph is traced once per font.
// The bounds of the latest few fonts are kept (each font's engine with them).
QRectF outlineBounds(const QRawFont& font, quint32 glyph)
{
    struct Store {
        QRawFont font;
        QHash<quint32, QRectF> bounds;
    };
    // Never destroyed, as the measures above.
    static auto& latest = *new std::deque<Store>;
    constexpr size_t kKept = 8;
    auto it = std::find_if(latest.begin(), latest.end(), [&](const Store& st) { return st.font == font; });
    if (it == latest.end()) {
        latest.push_front({font, {}});
        if (latest.size() > kKept)
            latest.pop_back();
        it = latest.begin();
    }
    auto b = it->bounds.constFind(glyph);
    if (b == it->bounds.constEnd())
        b = it->bounds.insert(glyph, font.pathForGlyph(glyph).boundingRect());
    return *b;
}

// The ink of `text` in `f` from the origin on its baseline, laid out and
// traced as QPainterPath::addText does (design metrics, the glyphs at the
// positions of their runs): the union of its glyphs' outline bounds, each
// moved to where the glyph stands.
QRectF inkOf(const QFont& f, const QString& text)
{
    if (f.underline() || f.overline() || f.strikeOut()) {
        QPainterPath path;
        path.addText(0, 0, f, text);
        return path.boundingRect();
    }
    QTextLayout layout(text, f);
    QTextOption option = layout.textOption();
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid())
        return QRectF();
    const QPointF baseline(line.x(), line.y() + line.ascent());
    QRectF ink;
    for (const QGlyphRun& run : line.glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < glyphs.size() && i < positions.size(); ++i) {
            const QRectF b = outlineBounds(font, glyphs[i]);
            if (!b.isNull())
                ink |= b.translated(positions[i] - baseline);
        }
    }
    return ink;
}

// The ink of `text` drawn in `f` from the origin on its baseline: the
// bounds of its glyphs' outlines.
QRectF glyphBounds(const QFont& f, const QString& text)
{
    if (text.trimmed().isEmpty())
        return QRectF();
    TextMeasures& m = measuresOf(f, text);
    if (!m.ink)
        m.ink = inkOf(f, text);
    return *m.ink;
}

// The font and letters of `text` across `width` pixels: the font itself, or
// (TooWide::Smaller) every letter in the font's own widths, wider than the
// room, or condensed just enough down to the readable limit, and past that,
// at the limit, as many letters as fit with an ellipsis. Returns whether the
// letters shown fit.
bool fitAcross(QFont& f, QString& shown, const QString& text, qreal width, TooWide tooWide)
{
    shown = text;
    const qreal natural = advanceOf(f, text);
    if (natural <= width)
        return true;
    if (tooWide == TooWide::Smaller)
        return false;
    for (int stretch = std::min(99, static_cast<int>(std::floor(100.0 * width / natural))); stretch >= kReadableStretch;
         --stretch) {
        f.setStretch(std::max(stretch, 1));
        if (advanceOf(f, text) <= width)
            return true;
    }
    f.setStretch(kReadableStretch);
    shown = cutWithEllipsis(QFontMetricsF(f), text, width);
    return true;
}

// Whether ink of these bounds (from the baseline) can stand inside the room's
// height on a baseline of whole pixels.
bool fitsInHeight(const QRectF& glyphs, const QRectF& room)
{
    return glyphs.isEmpty() || std::floor(room.bottom() - glyphs.bottom()) >= std::ceil(room.top() - glyphs.top());
}

// Sets the caption's line on `baseline` (a whole pixel), moved up or down
// just enough for its ink to lie inside the room's height.
void standOn(FittedCaption& c, qreal baseline, const QRectF& room)
{
    const QFontMetricsF fm(c.font);
    const QRectF glyphs = glyphBounds(c.font, c.shown);
    if (!glyphs.isEmpty()) {
        // Whole pixels, so the letters stay as crisp as where the alignment
        // puts them.
        if (baseline + glyphs.bottom() > room.bottom())
            baseline -= std::ceil(baseline + glyphs.bottom() - room.bottom());
        if (baseline + glyphs.top() < room.top())
            baseline += std::ceil(room.top() - baseline - glyphs.top());
        if (baseline + glyphs.bottom() > room.bottom())
            baseline = std::floor(room.bottom() - glyphs.bottom());
    }
    const qreal x = c.baseline.x();
    c.baseline = QPointF(x, baseline);
    c.drawn = QRectF(x, baseline - fm.ascent(), c.drawn.width(), fm.height());
    c.ink = glyphs.isEmpty() ? QRectF() : glyphs.translated(x, baseline);
}

// Places the line of `c.shown` in `room` as `align` says, then moves it up or
// down just enough for its ink to lie inside the room's height.
void place(FittedCaption& c, const QRectF& room, Qt::Alignment align)
{
    const QFontMetricsF line(c.line);
    const qreal w = advanceOf(c.font, c.shown);
    qreal x = room.left();
    if (align & Qt::AlignHCenter)
        x = room.center().x() - w / 2;
    else if (align & Qt::AlignRight)
        x = room.right() - w;
    qreal top = room.top();
    if (align & Qt::AlignVCenter)
        top = room.center().y() - line.height() / 2;
    else if (align & Qt::AlignBottom)
        top = room.bottom() - line.height();
    c.baseline = QPointF(x, 0);
    c.drawn = QRectF(x, 0, w, 0);
    standOn(c, std::round(top + line.ascent()), room);
}

// The rows of pixels that `text` drawn in `f` covers from its baseline on a
// whole pixel and `x` pixels (a fraction) right of a whole one: the first and
// the last, the baseline's row being 0, of those where a third of a pixel or
// more is ink. The glyphs as drawn, hinted to the pixels, may reach a row
// further or less far than their outlines.
std::pair<int, int> drawnRows(const QFont& f, const QString& text, qreal x)
{
    TextMeasures& m = measuresOf(f, text);
    if (m.rows && m.rowsX == x)
        return *m.rows;
    const QFontMetrics fm(f);
    const int margin = fm.height();
    const int above = fm.ascent() + margin;
    QImage img(std::max(1, fm.horizontalAdvance(text) + 2 * margin), above + fm.descent() + margin,
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    {
        QPainter p(&img);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(QPointF(margin + x, above), text);
    }
    int first = 1, last = 0;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        if (!std::any_of(line, line + img.width(), [](QRgb px) { return qAlpha(px) * 3 >= 255; }))
            continue;
        if (first > last)
            first = y - above;
        last = y - above;
    }
    m.rows = std::pair(first, last);
    m.rowsX = x;
    return *m.rows;
}

} // namespace

FittedCaption fitCaption(const QFont& font, const QString& text, const QRectF& room, Qt::Alignment align,
                         TooWide tooWide, int largest)
{
    FittedCaption c;
    c.font = font;
    c.shown = text;
    c.line = font;
    if (!text.isEmpty()) {
        const qreal width = std::max<qreal>(room.width(), 1.0);
        const bool blank = text.trimmed().isEmpty();
        bool tall = false;
        const int start = largest > 0 ? std::min(largest, pixelSizeOf(font)) : pixelSizeOf(font);
        for (int size = start;; --size) {
            QFont f = font;
            if (size != pixelSizeOf(font))
                f.setPixelSize(size);
            const bool across = fitAcross(f, c.shown, text, width, tooWide);
            c.font = f;
            // A size smaller only where the letters are taller than the room,
            // or too wide for it and not to be cut.
            if (blank || size <= 1)
                break;
            if (across) {
                if (fitsInHeight(glyphBounds(f, c.shown), room))
                    break;
                tall = true;
            }
        }
        // Made smaller for its width alone, it keeps its font's line.
        if (tall)
            c.line = c.font;
    }
    place(c, room, align);
    return c;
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

// Condenses the caption further, down to the readable limit, until every
// word of it, drawn from x0 (pixels of the parent), that starts left of a
// covering window ends before it; past the limit the caption stops at the
// last whole letter before the first such window, with an ellipsis. A
// caption that shows every letter (TooWide::Smaller) is drawn a size smaller
// instead, never condensed.
void clearOfWindows(FittedCaption& c, qreal x0, const QList<QRect>& covers, TooWide tooWide)
{
    if (covers.isEmpty() || c.shown.isEmpty())
        return;
    const QString text = c.shown;
    for (;;) {
        const QFontMetricsF fm(c.font);
        qreal limit = std::numeric_limits<qreal>::max();
        for (int i = 0; i < text.size();) {
            if (text.at(i).isSpace()) {
                ++i;
                continue;
            }
            int j = i;
            while (j < text.size() && !text.at(j).isSpace())
                ++j;
            const qreal a = x0 + fm.horizontalAdvance(text.left(i));
            const qreal b = x0 + fm.horizontalAdvance(text.left(j));
            for (const QRect& w : covers)
                if (a < w.left() && b > w.left())
                    limit = std::min<qreal>(limit, w.left());
            i = j;
        }
        if (limit == std::numeric_limits<qreal>::max())
            return;
        const int stretch = stretchOf(c.font);
        if (tooWide == TooWide::Ellipsis && stretch > kReadableStretch) {
            c.font.setStretch(stretch - 1);
            continue;
        }
        const int size = pixelSizeOf(c.font);
        if (tooWide == TooWide::Ellipsis || size <= 1) {
            c.shown = cutWithEllipsis(fm, text, limit - x0);
            return;
        }
        c.font.setPixelSize(size - 1);
        c.font.setStretch(100);
    }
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
        if (!w || w->isWindow() || w->isHidden() || blinkedOff(w) || drawnOnContainer(w) || (!underAll && !above))
            continue;
        if (w->geometry().intersects(self->geometry()))
            out.append(w->geometry());
    }
    return out;
}

CaptionLayout captionLayout(const QWidget* control)
{
    CaptionLayout c;
    auto oneLine = [&c](const FittedCaption& f) {
        c.shown = f.shown;
        c.font = f.font;
        c.drawn = f.drawn;
        c.ink = f.ink;
    };
    if (const auto* l = qobject_cast<const Label*>(control)) {
        l->layOutIfDue();
        c.text = l->text();
        c.room = l->captionRoom();
        c.wraps = !l->fitsOneLine();
        if (c.wraps) {
            c.shown = c.text;
            c.font = l->font();
            c.drawn = QFontMetricsF(c.font).boundingRect(c.room, int(l->alignment()) | Qt::TextWordWrap, c.text);
            c.ink = c.drawn;
        } else {
            oneLine(l->fitted_);
        }
    } else if (const auto* p = qobject_cast<const Panel*>(control)) {
        c.text = c.shown = p->text();
        c.font = p->font();
        c.room = p->contentsRect();
        c.wraps = true;
        c.drawn = QFontMetricsF(c.font).boundingRect(c.room, int(p->alignment()) | Qt::TextWordWrap, c.text);
        c.ink = c.drawn;
    } else if (const auto* o = qobject_cast<const OptionButton*>(control)) {
        c.text = o->caption();
        c.room = o->captionRoom();
        oneLine(fitCaption(o->font(), c.text, c.room, Qt::AlignLeft | Qt::AlignVCenter));
    } else if (const auto* b = qobject_cast<const CommandButton*>(control)) {
        c.text = b->caption();
        c.room = b->captionRoom();
        oneLine(fitCaption(b->font(), c.text, c.room, Qt::AlignCenter));
    } else if (const auto* f = qobject_cast<const Frame*>(control)) {
        c.text = f->caption();
        c.room = f->captionRoom();
        oneLine(fitCaption(f->font(), c.text, c.room, Qt::AlignLeft | Qt::AlignVCenter));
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

void Label::setShowsEveryLetter(bool on)
{
    everyLetter_ = on;
    fitCaption();
}

void Label::setCaptionRoom(std::function<int()> room)
{
    room_ = std::move(room);
    fitCaption();
}

void Label::setLargestSize(std::function<int()> largest)
{
    largest_ = std::move(largest);
    fitCaption();
}

void Label::setFiguresMiddle(qreal y)
{
    figuresMiddle_ = y;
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
    QRectF room(left, cr.top() + margin(), std::max(0, cr.width() - lead - margin()), cr.height() - 2 * margin());
    const QString t = text();
    if (frameWidth() > 0 && fitsOneLine() && !t.trimmed().isEmpty()) {
        // Inside a border the letters' ink, where it reaches past their
        // advance (a "T" or a "j" leaning out, in its outline or as the
        // hinted glyph is drawn), keeps clear of the border.
        qsizetype first = 0, last = t.size() - 1;
        while (t.at(first).isSpace())
            ++first;
        while (t.at(last).isSpace())
            --last;
        const QRectF ink = glyphBounds(design_, t);
        const QFontMetricsF fm(design_);
        const qreal before = std::max<qreal>({0, -ink.left(), -fm.leftBearing(t.at(first)) - fm.horizontalAdvance(t.left(first))});
        const qreal after = std::max<qreal>({0, ink.right() - advanceOf(design_, t),
                                             -fm.rightBearing(t.at(last)) - fm.horizontalAdvance(t.mid(last + 1))});
        room.setLeft(std::max(room.left(), std::ceil(cr.left() + kCaptionClear + before)));
        room.setRight(std::max(room.left(), std::min(room.right(), std::floor(cr.right() + 1 - kCaptionClear - after))));
    }
    return room;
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

bool Label::fitsOneLine() const
{
    return !wordWrap() && !text().contains(QLatin1Char('\n'));
}

void Label::fitCaption()
{
    // A hidden label (the gamble panel's, the jackpot's, a meter shown only
    // in a win) waits to be shown: fitting a caption loads its font and
    // traces its glyphs, and a caption set again before it shows would be
    // fitted again for nothing. A window of its own is laid out at once.
    if (fitting_)
        return;
    if (!isWindow() && !isVisibleTo(window())) {
        layoutDue_ = true;
        return;
    }
    layOutCaption();
}

void Label::layOutIfDue() const
{
    if (layoutDue_)
        const_cast<Label*>(this)->layOutCaption();
}

void Label::showEvent(QShowEvent* e)
{
    layOutIfDue();
    QLabel::showEvent(e);
}

void Label::layOutCaption()
{
    if (fitting_)
        return;
    layoutDue_ = false;
    fitting_ = true;
    const QString t = text();
    const bool oneLine = fitsOneLine();
    // Inside a frame the text stands half an "x" of the design font in, as
    // a label places it, whatever font the caption is drawn in. Text the
    // label wraps itself keeps its ink clear of the frame all round by a
    // margin, as far in as its letters lean out of their advance.
    if (frameWidth() > 0 && !oneLine) {
        const QFontMetricsF fm(design_);
        qreal lean = 0;
        for (const QChar ch : t)
            lean = std::max({lean, -fm.leftBearing(ch), -fm.rightBearing(ch)});
        const int marginPx = kCaptionClear + int(std::ceil(lean));
        if (margin() != marginPx)
            setMargin(marginPx);
    }
    const int indentPx = frameWidth() > 0 ? std::max(0, QFontMetrics(design_).horizontalAdvance(QLatin1Char('x')) / 2 - margin()) : 0;
    if (indent() != indentPx)
        setIndent(indentPx);
    // An auto-sized label takes the height of its line: its caption is fitted
    // across only, and placed once the label has its size.
    const int largest = largest_ ? largest_() : 0;
    auto fitInto = [this, &t, largest](qreal height) {
        const QRectF room = captionRoom();
        const TooWide tooWide = everyLetter_ ? TooWide::Smaller : TooWide::Ellipsis;
        FittedCaption f = tk::fitCaption(design_, t, QRectF(room.left(), room.top(), availableWidth(), height), alignment(),
                                         tooWide, largest);
        if (!(alignment() & (Qt::AlignHCenter | Qt::AlignRight)) && f.shown.size() > 0) {
            const QString before = f.shown;
            const QFont font = f.font;
            clearOfWindows(f, x() + room.left(), coveringWindows(this), tooWide);
            if (f.shown != before || !(f.font == font)) {
                const QFont line = f.line;
                const QFont given = f.font;
                f = tk::fitCaption(given, f.shown, QRectF(room.left(), room.top(), availableWidth(), height), alignment(),
                                   tooWide);
                // made smaller for the windows alone, it keeps its line
                if (pixelSizeOf(f.line) == pixelSizeOf(given))
                    f.line = line;
            }
        }
        return f;
    };
    fittedAlignment_ = alignment();
    if (oneLine)
        fitted_ = fitInto(autoSize_ ? std::numeric_limits<qreal>::max() / 4 : captionRoom().height());
    else
        fitted_ = FittedCaption{design_, t, {}, {}, {}, design_};
    if (!(fitted_.font == font()))
        QWidget::setFont(fitted_.font);
    if (autoSize_) {
        QSize hint = sizeHint();
        // as high as the line the caption stands on
        hint.rheight() += std::max(0, QFontMetrics(fitted_.line).height() - QFontMetrics(fitted_.font).height());
        if (room_)
            hint.setWidth(std::min(hint.width(), std::max(0, room_())));
        fitPixels(hint);
    }
    // Placed in the label as it now stands.
    if (oneLine) {
        place(fitted_, captionRoom(), alignment());
        // A caption centred across the label's own width is centred by its
        // ink: blanks written before or after its words would otherwise move
        // the words off the middle by half their difference.
        if ((alignment() & Qt::AlignHCenter) && !autoSize_ && !fitted_.ink.isEmpty()) {
            const qreal dx = captionRoom().center().x() - fitted_.ink.center().x();
            fitted_.baseline.rx() += dx;
            fitted_.drawn.translate(dx, 0);
            fitted_.ink.translate(dx, 0);
        }
        // Figures that stand on a given middle do so at every size: the rows
        // they are drawn on as near it as whole pixels allow (half way
        // between two, the higher). Measured on the
        // caption as drawn and all ten figures, so a number keeps its line as
        // its digits change.
        if (figuresMiddle_ && !fitted_.shown.trimmed().isEmpty()) {
            const qreal x = fitted_.baseline.x();
            auto [top, bottom] = drawnRows(fitted_.font, fitted_.shown, x - std::floor(x));
            const auto [figuresTop, figuresBottom] = drawnRows(fitted_.font, QStringLiteral("0123456789"), 0);
            top = std::min(top, figuresTop);
            bottom = std::max(bottom, figuresBottom);
            standOn(fitted_, std::ceil(*figuresMiddle_ - y() - (top + bottom + 1) / 2.0 - 0.5), captionRoom());
        }
    }
    update();
    fitting_ = false;
}

void Label::paintEvent(QPaintEvent* e)
{
    if (!fitsOneLine()) {
        QLabel::paintEvent(e);
        return;
    }
    // The fitted caption: its letters, its font, its place (laid out again
    // for an alignment set since).
    if (layoutDue_ || alignment() != fittedAlignment_)
        layOutCaption();
    QPainter p(this);
    drawFrame(&p);
    if (fitted_.shown.isEmpty())
        return;
    QStyleOption opt;
    opt.initFrom(this);
    p.setPen(opt.palette.color(foregroundRole()));
    p.setFont(fitted_.font);
    p.drawText(fitted_.baseline, fitted_.shown);
}

void Label::changeEvent(QEvent* e)
{
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange && !fitting_) {
        design_ = font();
        fitCaption();
    } else if (e->type() == QEvent::ContentsRectChange && !fitting_) {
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
