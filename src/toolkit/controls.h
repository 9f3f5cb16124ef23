#pragma once
// The controls of the game's windows, on Qt widgets. Positions and sizes are
// twips (15 to a pixel) and are kept exactly as set, so code that moves a
// control by twips never drifts by rounding.
#include <QColor>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QLineF>
#include <QMouseEvent>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QRegion>
#include <QWidget>
#include <functional>
#include <list>
#include <optional>
#include <vector>

namespace tk {

// A colour written as &HBBGGRR.
QColor bgr(unsigned value);

// A design font: family, size in points (at 96 dots an inch, 15 twips a pixel)
// and style. Families that the machine lacks are replaced by installed
// look-alikes (see installFontSubstitutes).
QFont designFont(const QString& family, double points, bool bold = false, bool italic = false);
void installFontSubstitutes();

// How far a caption is condensed at most, in percent of its design width:
// narrower, wide capitals run into each other and stop being letters.
inline constexpr int kReadableStretch = 75;

// Pixels a caption's ink keeps clear of its control's border and of the
// next control: letters that touch a line read as part of it.
inline constexpr int kCaptionClear = 2;

// How a one-line caption is drawn in a room (pixels): the font, the letters
// shown, where its baseline starts, its line box and its ink (the glyphs'
// bounds, descenders and accents included). A caption drawn a size smaller
// to show whole stands on the line of the font it was given (`line`), so
// its baseline stays where that font's would be.
struct FittedCaption {
    QFont font;
    QString shown;
    QPointF baseline;
    QRectF drawn;
    QRectF ink;
    QFont line;
};

// What becomes of a caption too wide for its room: condensed to
// kReadableStretch at most, it shows as many whole letters from its start as
// fit with an ellipsis after them, which tells that letters are left out (a
// name); or, never condensed, it is drawn a size smaller, as often as
// needed, and shows every letter in its font's own widths (a number, where a
// digit left out would read as another number, and a squeezed digit beside
// one of full width reads as a different figure).
enum class TooWide { Ellipsis, Smaller };

// The mark that ends a caption whose last letters are left out.
inline constexpr QChar kEllipsis = QChar(u'\u2026');

// Fits a one-line caption into `room`, placed as `align` says. It keeps the
// font when the caption fits; a wider caption is cut or made smaller as
// `tooWide` says (a caption to be cut is first condensed just enough, but no
// further than kReadableStretch). Its ink stays inside the room's height: the
// caption is drawn higher or lower than the alignment puts it, or a size
// smaller when its letters are taller than the room. `largest`, when above
// 0, is the largest pixel size the caption is drawn in; drawn smaller for
// it, it stands on the line of `font`, as one made smaller for its width.
FittedCaption fitCaption(const QFont& font, const QString& text, const QRectF& room, Qt::Alignment align,
                         TooWide tooWide = TooWide::Ellipsis, int largest = 0);

// Where a control draws its caption: the text, the letters of it that show,
// the font it is drawn in, the box the drawn text takes, its ink and the box
// the control gives it, all in pixels of the control. A wrapped caption takes
// several lines of its box (its ink is the box it takes). A control without a
// caption gives an empty text.
struct CaptionLayout {
    QString text;
    QString shown;
    QFont font;
    QRectF drawn;
    QRectF ink;
    QRectF room;
    bool wraps = false;
};
CaptionLayout captionLayout(const QWidget* control);

// Position and size in twips, mapped onto the widget's pixel geometry.
class TwipGeometry {
public:
    explicit TwipGeometry(QWidget* self) : self_(self) {}
    // Left, Top, Width and Height in twips.
    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);
    void moveTo(int left, int top);
    void setGeometryTwips(int left, int top, int width, int height);
    // Size taken from a picture of the given pixel size (auto-size).
    void fitPixels(QSize pixels);

private:
    void apply();
    QWidget* self_;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
};

class Line;

// A control's picture: a pixmap given by code, or a picture of the resources
// named now and decoded when it is first painted or asked for, so that a
// control that starts hidden costs nothing until it shows. Its size is read
// from the picture's header when asked for before that.
class PictureSlot {
public:
    void set(const QPixmap& p);
    void setResource(const QString& name);
    const QPixmap& pixmap() const;
    // The pixmap to paint. A picture read in place from its unpacked copy
    // is painted from there the first time only: from its second paint on
    // it is painted from a copy of its own (see resourcePictureCopy).
    const QPixmap& forPaint() const;
    QSize size() const;
    bool isNull() const { return name_.isEmpty() && pixmap_.isNull(); }
    // Whether it shows this very pixmap already (decoded, not by name).
    bool holds(const QPixmap& p) const { return name_.isEmpty() && pixmap_.cacheKey() == p.cacheKey(); }
    // Lets go of a resource picture that was decoded from PNG: it is named
    // again and decoded anew when next painted or asked for. A picture
    // stored unpacked (read in place or copied for painting), or one given
    // by code, stays. Returns whether it let go of one.
    bool letGo();

private:
    mutable QPixmap pixmap_;
    mutable QString name_;   // a resource picture not decoded yet
    mutable QString shown_;  // the resource picture decoded into pixmap_
    mutable QSize size_;     // its size, once asked for
    mutable bool unpacked_ = false;  // shown_ is stored unpacked
    mutable bool inPlace_ = false;   // pixmap_ reads its pixels where they lie
    mutable bool painted_ = false;   // and has been painted once
};

// Lets go of the pictures decoded from PNG that the controls in `window`
// hold while they are hidden (or inside a hidden container); each is
// decoded again when its control is next painted. Returns how many controls
// let go of one.
int letGoOfHiddenPictures(QWidget* window);

// How a picture box or an image blinks: shown and hidden tick after tick
// while a win flashes. Blinked off, the control stays a shown window of the
// window system, but draws nothing and lets the mouse through, and what lies
// beneath it is repainted; blinked on again, only the control is repainted.
// Showing a window costs far more than repainting it: each show looks for
// what the pointer is over, which asks the X server where the pointer is. A
// control that has child windows is hidden outright instead, as they would
// go on drawing. Showing or hiding the control ends its blink.
class Blink {
public:
    bool off() const { return off_; }
    void set(QWidget& w, bool on);
    // Puts back what blinking off changed; returns whether it was off.
    bool end(QWidget& w);
    // Whether the control paints every pixel of its rectangle once it is on
    // again (its colour changed while it was off).
    void setOpaqueWhenOn(bool opaque) { opaque_ = opaque; }

private:
    bool off_ = false;
    // What blinking off changed: whether the control was opaque and let the
    // mouse through.
    bool opaque_ = false;
    bool mouseThrough_ = false;
};

// Whether `w` is a picture box or an image that is blinked off.
bool blinkedOff(const QWidget* w);

// A surface that draws a background colour, an optional picture at its
// top-left, and the line segments placed on it, all beneath its child
// windows. The main window's client area and every picture box are surfaces.
class Surface : public QWidget, public TwipGeometry {
    Q_OBJECT
public:
    explicit Surface(QWidget* parent = nullptr);
    void setBackColor(const QColor& c);
    QColor backColor() const { return back_; }
    void setPicture(const QPixmap& p);
    // The resource picture ":/pic/<name>.png", decoded on first use.
    void setPictureResource(const QString& name);
    const QPixmap& picture() const { return picture_.pixmap(); }
    void setAutoSize(bool on) { autoSize_ = on; }
    // FlatBorder and SingleBorder are a one-pixel line, Inset3D a two-pixel
    // sunken edge. Children are placed inside the border, as is the picture.
    enum Border { NoBorder, FlatBorder, SingleBorder, Inset3D };
    void setBorder(Border b);
    Border border() const { return border_; }
    // Width in pixels of the border on each side.
    int borderInset() const;
    // Twips per coordinate unit of the lines on this surface.
    void setScale(double twipsPerUnitX, double twipsPerUnitY);
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    void addLine(Line* line);
    const std::vector<Line*>& lines() const { return lines_; }
    // Repaints an area of what is drawn on the surface itself (background,
    // picture, lines), leaving out what its opaque child windows cover.
    void updateBeneathChildren(const QRegion& area);
    // Handlers of the surface's own mouse events (pixels of the surface).
    std::function<void(int button, int shift, int x, int y)> onMouseMove;
    // See PictureSlot::letGo.
    bool letGoOfPicture() { return picture_.letGo(); }
    // Forgets the lines kept drawn (and the picture they were drawn on);
    // each is drawn anew when next shown.
    void letGoOfLinePictures();
    qsizetype linePictureBytes() const { return linePictureBytes_; }
    // See Blink. A surface blinked off counts as hidden.
    void blink(bool on) { blink_.set(*this, on); }
    bool blinkedOff() const { return blink_.off(); }
    bool isHidden() const { return blink_.off() || QWidget::isHidden(); }
    bool isVisible() const { return !blink_.off() && QWidget::isVisible(); }
    void setVisible(bool visible) override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;

private:
    void pictureChanged();
    // Whether the surface paints every pixel of its rectangle.
    bool opaqueBack() const { return back_.alpha() == 255 && !testAttribute(Qt::WA_TranslucentBackground); }
    Blink blink_;
    QColor back_ = Qt::white;
    PictureSlot picture_;
    bool autoSize_ = false;
    Border border_ = NoBorder;
    double scaleX_ = 1.0, scaleY_ = 1.0;
    std::vector<Line*> lines_;
    // Lines as drawn, most recently shown first (see drawLine): the pieces
    // of each that hold the part of its stroke painted so far.
    struct LinePiece {
        QPoint at;
        QImage image;
    };
    struct LinePicture {
        QLineF line;
        QRgb colour;
        int width;
        std::vector<LinePiece> pieces;
        QRegion drawn;   // the part of its stroke the pieces hold
        // Rectangles of the surface in which the pieces hold all of the
        // stroke, as painted lately: a flashing line asks for the same few
        // again and again.
        std::vector<QRect> whole;
    };
    void paintArea(QPainter& p, const QRect& area, const QPixmap* picture);
    // Draws what of the line falls in `area`.
    void drawLine(QPainter& p, const Line& l, const QRect& area);
    std::list<LinePicture> linePictures_;
    qsizetype linePictureBytes_ = 0;
    // Where a few pieces of a line at a time are drawn before they are kept:
    // at most kLineScratchPixels, unless one piece is larger.
    static constexpr qint64 kLineScratchPixels = 16 * 1024;
    std::vector<quint32> lineScratch_;
};

// A picture box: a surface that holds child controls and clips them. It is a
// window of its own: the mouse does not pass through it.
class PictureBox : public Surface {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);
};

// A line segment drawn on its container's surface, beneath every child
// window of that container. End points are in the container's units.
class Line : public QObject {
    Q_OBJECT
public:
    explicit Line(Surface* container);
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
    void setPoints(double x1, double y1, double x2, double y2);
    void setBorderColor(const QColor& c);
    QColor borderColor() const { return color_; }
    void setBorderWidth(int pixels);
    int borderWidth() const { return width_; }
    void setInsideSolid(bool on) { insideSolid_ = on; }
    void setVisible(bool on);
    bool isVisible() const { return visible_; }
    Surface* container() const { return container_; }
    void paint(QPainter& p) const;
    // The segment in the container's pixels; the pixels its drawing may
    // touch, and their bounds.
    QLineF pixelLine() const;
    QRegion area() const;
    QRect bounds() const;

private:
    QRegion strokeArea() const;
    mutable QLineF areaLine_;
    mutable int areaWidth_ = -1;
    mutable QRegion area_;
    Surface* container_;
    QColor color_ = Qt::black;
    int width_ = 1;
    bool visible_ = true;
    bool insideSolid_ = false;
};

// An image control: a picture that acts as a button. Mouse down and up carry
// the button (1 left, 2 right, 4 middle), the shift state and the position in
// twips. A hidden or disabled image takes no mouse events.
class Image : public QWidget, public TwipGeometry {
    Q_OBJECT
public:
    explicit Image(QWidget* parent = nullptr);
    void setPicture(const QPixmap& p);
    // The resource picture ":/pic/<name>.png", decoded on first use.
    void setPictureResource(const QString& name);
    const QPixmap& picture() const { return picture_.pixmap(); }
    // See PictureSlot::letGo.
    bool letGoOfPicture() { return picture_.letGo(); }
    // The picture as a column of cells of one size, each a resource picture
    // that every image shares (decoded once, when a cell showing it is first
    // painted), drawn at its size from the top: a tall picture that repeats
    // a few cells costs only those cells. The image takes the column's size.
    // picture() stays null; setPicture() ends the column.
    void setCellColumn(const QStringList& resourceNames);
    const QStringList& cellColumn() const { return cells_; }
    void setStretch(bool on) { stretch_ = on; update(); }
    void setSingleBorder(bool on) { border_ = on; update(); }
    // See Blink. An image blinked off counts as hidden.
    void blink(bool on) { blink_.set(*this, on); }
    bool blinkedOff() const { return blink_.off(); }
    bool isHidden() const { return blink_.off() || QWidget::isHidden(); }
    bool isVisible() const { return !blink_.off() && QWidget::isVisible(); }
    void setVisible(bool visible) override;
    // The release of a press always comes back to the image that took the
    // press, also when its MouseDown handler hid or disabled it (the pressed
    // look): its MouseUp is what shows the picture again.
    std::function<void(int button, int shift, int x, int y)> onMouseDown;
    std::function<void(int button, int shift, int x, int y)> onMouseUp;
    std::function<void(int button, int shift, int x, int y)> onMouseMove;
    std::function<void()> onClick;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void release(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPointF pos);
    void stopFollowingRelease();
    void pictureChanged();
    Blink blink_;
    PictureSlot picture_;
    QStringList cells_;
    mutable std::vector<QPixmap> cellPictures_;   // each cell's tile once painted
    bool cellsPainted_ = false;   // the column has been painted once
    bool cellsCopied_ = false;    // its tiles come from sharedResourcePictureCopy
    QSize cellSize_;
    bool stretch_ = false;
    bool border_ = false;
    bool pressedInside_ = false;
    bool followingRelease_ = false;   // watching the windows for the release
    bool releaseTaken_ = false;       // the release of this press has been handled
};

// A label: transparent, optionally sizing itself to its text. It is a
// control under the pointer like any other: the mouse stops at an enabled
// label, so the window's own mouse move does not come over it.
// A one-line caption is laid out by fitCaption: condensed when it is wider
// than its room, its ink inside the label's height, and its words clear of
// the windows stacked above the label.
class Label : public QLabel, public TwipGeometry {
    Q_OBJECT
public:
    explicit Label(QWidget* parent = nullptr);
    void setCaption(const QString& text);
    QString caption() const { return text(); }
    void setAutoSize(bool on);
    bool autoSize() const { return autoSize_; }
    void setForeColor(const QColor& c);
    void setCentred(bool on);
    // The pixels from the label's left edge that its caption may take, asked
    // each time the caption is laid out. Unset, an auto-sized label grows
    // with its caption and any other label gives it its own width.
    void setCaptionRoom(std::function<int()> room);
    // Lays the caption out again, for a room that has changed. A label hidden
    // in its window (it or a container of it) does so when it is shown, or
    // when its layout is asked for (captionLayout): a hidden label's font is
    // not even loaded before then.
    void fitCaption();
    // Whether a caption too wide for its room is drawn smaller rather than
    // cut: on for a number, every digit of which must show.
    void setShowsEveryLetter(bool on);
    // The largest pixel size the caption may be drawn in, asked each time it
    // is laid out (0: its font's own); smaller than its font's, the caption
    // keeps its font's line (the label's height). Two captions read as one
    // figure take smaller sizes together so.
    void setLargestSize(std::function<int()> largest);
    // The height in the container (pixels from its top: 19.5 is the middle
    // of row 19) on which the middle of the caption's figures stands,
    // whatever size it is drawn in: a meter's number in the middle of the box
    // drawn round it. The baseline stays on a whole pixel and the ink inside
    // the label.
    void setFiguresMiddle(qreal y);
    // The font set on the label, before any condensing.
    QFont designFont() const { return design_; }
    // The box the caption is laid out in, in pixels of the label.
    QRectF captionRoom() const;

signals:
    void captionChanged();

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
    void mouseReleaseEvent(QMouseEvent* e) override { e->accept(); }
    void mouseMoveEvent(QMouseEvent* e) override { e->accept(); }
    void changeEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void paintEvent(QPaintEvent* e) override;

private:
    friend CaptionLayout captionLayout(const QWidget* control);
    // Lays the caption out now, hidden or not.
    void layOutCaption();
    // Lays out a caption whose layout waits for the label to be shown.
    void layOutIfDue() const;
    int textIndent() const;
    qreal availableWidth() const;
    // Whether the caption is one line laid out by fitCaption (else QLabel
    // draws it).
    bool fitsOneLine() const;
    bool autoSize_ = false;
    bool everyLetter_ = false;
    bool fitting_ = false;
    bool layoutDue_ = false;   // laid out when shown, or when asked for
    QFont design_;
    FittedCaption fitted_;
    Qt::Alignment fittedAlignment_;
    std::function<int()> room_;
    std::function<int()> largest_;
    std::optional<qreal> figuresMiddle_;
};

// A 3D command button with an optional picture and caption. Setting its
// value to 1 from code runs its click at once, inside the setting call,
// whether it is enabled and visible or not.
class CommandButton : public QWidget, public TwipGeometry {
    Q_OBJECT
public:
    explicit CommandButton(QWidget* parent = nullptr);
    void setPicture(const QPixmap& p);
    // The resource picture ":/pic/<name>.png", decoded on first use.
    void setPictureResource(const QString& name);
    const QPixmap& picture() const { return picture_.pixmap(); }
    // The face as a picture (a shaded face where one colour would look flat),
    // drawn from the top-left corner over the face colour, beneath the
    // picture and the caption. Where it is see-through the face colour shows.
    void setFacePictureResource(const QString& name);
    // The bevel runs round the part of the picture that shows (its
    // pixels that are not see-through) instead of along the button's edge:
    // a small picture on a see-through face then stands raised by itself,
    // and what lies round it keeps its own edges. With no picture, or
    // nothing of it showing, the bevel runs along the edge.
    void setBevelAroundPicture(bool on);
    // The rectangle the bevel runs round, in pixels of the button.
    QRect bevelRect() const;
    // See PictureSlot::letGo; the face's picture is let go as well.
    bool letGoOfPicture();
    void setCaption(const QString& text) { caption_ = text; update(); }
    QString caption() const { return caption_; }
    void setForeColor(const QColor& c) { fore_ = c; update(); }
    void setBackColor(const QColor& c) { back_ = c; update(); }
    void setValue(int v);
    std::function<void()> onClick;
    // The box the caption may take, in pixels of the button.
    QRectF captionRoom() const;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    // Where the picture is drawn, pressed or not.
    QPoint pictureOrigin() const;
    PictureSlot picture_;
    PictureSlot face_;
    QString caption_;
    QColor fore_ = Qt::black;
    QColor back_ = QColor(0xc0, 0xc0, 0xc0);
    bool down_ = false;
    bool bevelAroundPicture_ = false;
    // The showing part of the picture last measured, and which picture it was.
    mutable qint64 measuredKey_ = 0;
    mutable QRect measured_;
};

// A 3D panel: a raised frame with a centred, wrapped caption.
class Panel : public QLabel, public TwipGeometry {
    Q_OBJECT
public:
    explicit Panel(QWidget* parent = nullptr);
    void setCaption(const QString& text) { setText(text); }
    QString caption() const { return text(); }
    void setColors(const QColor& back, const QColor& fore);
};

// A 3D option button. Selecting it from code (setValue(true)) runs its click
// at once and clears the other option buttons of the same container.
class OptionButton : public QWidget, public TwipGeometry {
    Q_OBJECT
public:
    explicit OptionButton(QWidget* parent = nullptr);
    void setCaption(const QString& text) { caption_ = text; update(); }
    QString caption() const { return caption_; }
    bool value() const { return value_; }
    void setValue(bool on);
    void setForeColor(const QColor& c) { fore_ = c; update(); }
    std::function<void()> onClick;
    // The box the caption may take, in pixels of the button: right of the
    // round indicator, up to the button's edge or kCaptionClear before a
    // window stacked above it.
    QRectF captionRoom() const;
    // Pixels from the button's left edge to its caption.
    static constexpr int kCaptionIndent = 16;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;

private:
    QString caption_;
    QColor fore_ = Qt::black;
    bool value_ = false;
};

// A 3D frame: a titled box that groups controls.
class Frame : public QFrame, public TwipGeometry {
    Q_OBJECT
public:
    explicit Frame(QWidget* parent = nullptr);
    void setCaption(const QString& text) { caption_ = text; update(); }
    QString caption() const { return caption_; }
    void setForeColor(const QColor& c) { fore_ = c; update(); }
    // The box the caption may take, in pixels of the frame: along its top
    // edge, lowered as far as its letters need to keep kCaptionClear below a
    // frame beside it whose lower edge reaches into them.
    QRectF captionRoom() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString caption_;
    QColor fore_ = Qt::black;
};

// A one-line text box; its key handler sees each typed character first and
// may change it (0 drops the key).
class TextBox : public QLineEdit, public TwipGeometry {
    Q_OBJECT
public:
    explicit TextBox(QWidget* parent = nullptr);
    std::function<void(int16_t& keyascii)> onKeyPress;

protected:
    void keyPressEvent(QKeyEvent* e) override;
};

// A control array: controls indexed over a fixed range, mostly from 1.
// An index outside the range gives nullptr, so a statement with a bad index
// can be skipped.
template <class T>
class ControlArray {
public:
    ControlArray(int lowest, int highest) : lo_(lowest), items_(highest - lowest + 1, nullptr) {}
    T* operator()(int i) const { return has(i) ? items_[i - lo_] : nullptr; }
    T* operator[](int i) const { return (*this)(i); }
    void set(int i, T* c) { if (has(i)) items_[i - lo_] = c; }
    bool has(int i) const { return i >= lo_ && i < lo_ + static_cast<int>(items_.size()); }
    int lbound() const { return lo_; }
    int ubound() const { return lo_ + static_cast<int>(items_.size()) - 1; }
    template <class F>
    void forEach(F f) const { for (int i = lbound(); i <= ubound(); ++i) if (items_[i - lo_]) f(i, items_[i - lo_]); }

private:
    int lo_;
    std::vector<T*> items_;
};

// Sets the application-wide mouse pointer: 0 the default, 11 the hourglass.
void setScreenMousePointer(int shape);
int screenMousePointer();

} // namespace tk
