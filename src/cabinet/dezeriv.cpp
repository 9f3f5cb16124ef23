#include "cabinet/dezeriv.h"
#include "cabinet/layout.h"
#include "reels/tables.h"
#include "toolkit/runtime.h"
#include "toolkit/units.h"

#include <QIcon>
#include <QFontMetricsF>
#include <QPainter>
#include <cmath>
#include <functional>
#include <memory>

// The compiled-in pictures and sounds (a static library's resources must be
// registered by hand, outside any namespace).
static void initAssets()
{
    Q_INIT_RESOURCE(slotassets);
}

namespace cabinet {

namespace {

QString keyOf(const char* name, int index)
{
    return index ? QStringLiteral("%1(%2)").arg(name).arg(index) : QString::fromLatin1(name);
}

// The control the layout built under that name, of the kind the member
// holds. The layout is fixed data, so a name it lacks or a control of
// another kind is a fault of the program: it stops here, naming the
// control, instead of leaving a null member for a handler to meet later.
template <class T>
T* must(const QHash<QString, QWidget*>& map, const QString& key)
{
    T* control = qobject_cast<T*>(map.value(key));
    if (!control)
        qFatal("the layout has no control %s of the kind its member holds", qPrintable(key));
    return control;
}

// The resource picture of a symbol's tile.
QString symbolPicture(reels::Symbol s)
{
    return QStringLiteral("symbol_") + QLatin1String(reels::symbolName(s));
}

void step(const char* name)
{
    if (startupStep)
        startupStep(name);
}

void applyFont(QWidget* w, const FontSpec& f)
{
    if (f.family)
        w->setFont(tk::designFont(QString::fromLatin1(f.family), f.points, f.bold, f.italic));
}

// A meter box's two captions, the credit or the win in coins and in
// dollars: one amount, read as one figure. They keep their design sizes
// while both fit, the coins clear of the dollars by a gap of one digit;
// past that they are drawn smaller together, in the proportion of their
// design sizes, so neither is squeezed nor made smaller alone. A digit keeps
// its font's own width at every size.
class MeterPair {
public:
    MeterPair(const tk::Label* coins, const tk::Label* dollars, int right)
        : coins_(coins), dollars_(dollars), right_(right)
    {
    }
    // Pixels from the coins label's left edge that its caption may take.
    int coinsRoom() { return (dollarsShow() ? dollars_->x() - sizes().gap : right_) - coins_->x(); }
    int coinsSize() { return sizes().coins; }
    int dollarsSize() { return sizes().dollars; }
    // The dollars label's size as it last laid its caption out: a new coins
    // caption lays the dollars out again only when it changes their size.
    int dollarsFitted = 0;

private:
    struct Sizes {
        int coins = 0, dollars = 0;   // pixel sizes
        int gap = 0;                  // pixels before the dollars label
    };
    bool dollarsShow() const
    {
        return dollars_ && !dollars_->isHidden() && !dollars_->caption().trimmed().isEmpty();
    }
    // The largest sizes at which both captions fit, worked out again when a
    // caption or a place has changed (a label asks several times a layout).
    const Sizes& sizes()
    {
        const bool shows = dollarsShow();
        const QString dollars = shows ? dollars_->caption() : QString();
        const int dollarsX = shows ? dollars_->x() : 0;
        if (known_ && coinsText_ == coins_->caption() && dollarsText_ == dollars && coinsX_ == coins_->x()
            && dollarsX_ == dollarsX)
            return sizes_;
        known_ = true;
        coinsText_ = coins_->caption();
        dollarsText_ = dollars;
        coinsX_ = coins_->x();
        dollarsX_ = dollarsX;
        const QFont coinsFont = coins_->designFont();
        const QFont dollarsFont = dollars_ ? dollars_->designFont() : coinsFont;
        const int design = coinsFont.pixelSize();
        for (int size = design; size >= 1; --size) {
            QFont c = coinsFont;
            c.setPixelSize(size);
            const QFontMetricsF coins(c);
            sizes_.coins = size;
            sizes_.dollars = std::max(1, int(std::lround(double(size) * dollarsFont.pixelSize() / design)));
            sizes_.gap = int(std::ceil(coins.horizontalAdvance(QLatin1Char('0'))));
            const int limit = shows ? dollarsX - sizes_.gap : right_;
            bool fits = coinsX_ + coins.horizontalAdvance(coinsText_) <= limit;
            if (fits && shows) {
                QFont d = dollarsFont;
                d.setPixelSize(sizes_.dollars);
                const qreal room = std::min<qreal>(dollars_->captionRoom().width(), right_ - dollarsX);
                fits = QFontMetricsF(d).horizontalAdvance(dollars) <= room;
            }
            if (fits)
                break;
        }
        return sizes_;
    }

    const tk::Label* coins_;
    const tk::Label* dollars_;
    int right_;
    bool known_ = false;
    QString coinsText_, dollarsText_;
    int coinsX_ = 0, dollarsX_ = 0;
    Sizes sizes_;
};

// Calls back when the watched control is shown, hidden, moved or resized.
class ShownOrMoved : public QObject {
public:
    ShownOrMoved(QObject* parent, std::function<void()> changed) : QObject(parent), changed_(std::move(changed)) {}

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        switch (e->type()) {
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::Move:
        case QEvent::Resize:
            changed_();
            break;
        default:
            break;
        }
        return false;
    }

private:
    std::function<void()> changed_;
};

// The plaque's picture: rounded ends of this many pixels, and a straight
// middle that stretches.
constexpr int kPlaqueEnd = 14;
// Pixels between the count's digits and the plaque's outer edge on each side.
constexpr int kPlaqueMargin = 10;

} // namespace

dezeriv::dezeriv(const platform::Services& services, QWidget* parent)
    : tk::Form(kClientWidth, kClientHeight, parent), svc(services), clockScope(svc.clock)
{
    if (svc.settings) {
        records = std::make_unique<platform::BackgroundStore>(*svc.settings, svc.settings->blocksOnDisk());
        svc.settings = records.get();
        connect(records.get(), &platform::BackgroundStore::saved, this, &dezeriv::recordsaved);
    }
    initAssets();
    setObjectName("dezeriv");
    setCaption(kDesignCaption);
    setWindowIcon(QIcon(tk::resourcePicture("icon")));
    setFont(tk::designFont("Comic Sans MS", 8.25, true));
    // Fixed single border, no maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::white);
    setPalette(pal);

    // The background picture at the top-left, white beyond it; the window's
    // own scale for the segments drawn on it.
    client()->setBackColor(Qt::white);
    client()->setPictureResource("background");
    client()->setScale(tk::kWindowScaleX, tk::kWindowScaleY);
    step("window frame and background");

    buildControls();
    KeyPreview = true;
    wireEvents();
    step("events wired");
}

dezeriv::~dezeriv()
{
    // The base destructors hide the children: the plaque must not follow the
    // count of a window that is no longer whole.
    delete countplaqueWatch;
    // The next window of the process (a test's) starts a game of its own.
    if (quitting)
        tk::setEnding(false);
}

void dezeriv::buildControls()
{
    QHash<QString, QWidget*> containers;
    QHash<QString, tk::Line*> lines;
    auto containerOf = [&](const ControlSpec& s) -> QWidget* {
        return s.container ? containers.value(QString::fromLatin1(s.container)) : client();
    };

    // Controls are made in table order (containers before what they hold);
    // then windowed controls are raised above the images, labels and lines of
    // their container, keeping their table order among themselves.
    const auto& table = mainWindowLayout();
    auto isWindowed = [](const ControlSpec& s) {
        return s.kind == Kind::PictureBox || s.kind == Kind::PictureControl || s.kind == Kind::CommandButton
            || s.kind == Kind::Panel;
    };
    {
        for (const ControlSpec& s : table) {
            const QString key = keyOf(s.name, s.index);
            if (controlsByName.contains(key) || lines.contains(key))
                continue;
            QWidget* parent = containerOf(s);
            if (!parent)
                continue;
            QWidget* made = nullptr;
            switch (s.kind) {
            case Kind::Line: {
                auto* l = new tk::Line(client());
                l->setObjectName(key);
                l->setBorderWidth(10);
                l->setInsideSolid(s.flags & InsideSolid);
                l->setVisible(!(s.flags & Hidden));
                Lineflash.set(s.index, l);
                lines.insert(key, l);
                break;
            }
            case Kind::Label: {
                auto* l = new tk::Label(parent);
                applyFont(l, s.font);
                if (s.foreColor != kDefaultColor)
                    l->setForeColor(tk::bgr(s.foreColor));
                l->setGeometryTwips(s.left, s.top, s.width, s.height);
                l->setCentred(s.flags & Centred);
                if (s.flags & Middle)
                    l->setAlignment((l->alignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter);
                l->setCaption(QString::fromUtf8(s.text ? s.text : ""));
                l->setAutoSize(s.flags & AutoSize);
                made = l;
                break;
            }
            case Kind::Image: {
                auto* im = new tk::Image(parent);
                im->setGeometryTwips(s.left, s.top, s.width, s.height);
                im->setStretch(s.flags & Stretch);
                im->setSingleBorder(s.flags & SingleBorder);
                if (s.picture)
                    im->setPictureResource(QString::fromLatin1(s.picture));
                made = im;
                break;
            }
            case Kind::PictureBox:
            case Kind::PictureControl: {
                auto* pb = new tk::PictureBox(parent);
                pb->setGeometryTwips(s.left, s.top, s.width, s.height);
                if (s.backColor != kDefaultColor)
                    pb->setBackColor(tk::bgr(s.backColor));
                if (s.flags & Border3D)
                    pb->setBorder(tk::Surface::Inset3D);
                else if (s.flags & FlatBorder)
                    pb->setBorder(tk::Surface::FlatBorder);
                pb->setAutoSize(s.flags & AutoSize);
                if (s.kind == Kind::PictureControl)
                    pb->setAttribute(Qt::WA_TranslucentBackground), pb->setBackColor(Qt::transparent);
                if (s.picture)
                    pb->setPictureResource(QString::fromLatin1(s.picture));
                containers.insert(key, pb);
                made = pb;
                break;
            }
            case Kind::CommandButton: {
                auto* b = new tk::CommandButton(parent);
                b->setGeometryTwips(s.left, s.top, s.width, s.height);
                applyFont(b, s.font);
                if (s.foreColor != kDefaultColor)
                    b->setForeColor(tk::bgr(s.foreColor));
                if (s.flags & SeeThrough)
                    b->setBackColor(Qt::transparent);
                if (s.picture && (s.flags & PictureIsFace))
                    b->setFacePictureResource(QString::fromLatin1(s.picture));
                else if (s.picture)
                    b->setPictureResource(QString::fromLatin1(s.picture));
                b->setBevelAroundPicture(s.flags & BevelOnPicture);
                made = b;
                break;
            }
            case Kind::Panel: {
                auto* p = new tk::Panel(parent);
                p->setGeometryTwips(s.left, s.top, s.width, s.height);
                applyFont(p, s.font);
                p->setColors(tk::bgr(s.backColor), tk::bgr(s.foreColor));
                p->setCaption(QString::fromUtf8(s.text ? s.text : ""));
                made = p;
                break;
            }
            }
            if (!made)
                continue;
            made->setObjectName(key);
            if (s.tip)
                made->setToolTip(QString::fromUtf8(s.tip));
            if (s.flags & Disabled)
                made->setEnabled(false);
            if (s.flags & Hidden)
                made->hide();
            controlsByName.insert(key, made);
        }
        for (const ControlSpec& s : table)
            if (isWindowed(s))
                if (QWidget* w = controlsByName.value(keyOf(s.name, s.index)))
                    w->raise();
    }
    step("controls");

    const auto& m = controlsByName;
    PANELBANK = must<tk::Label>(m, "PANELBANK");
    Lblcredit = must<tk::Label>(m, "Lblcredit");
    LABWIN = must<tk::Label>(m, "LABWIN");
    lblwin = must<tk::Label>(m, "lblwin");
    lbllast = must<tk::Label>(m, "lbllast");
    Lblcurrentwin = must<tk::Label>(m, "Lblcurrentwin");
    lblgrand = must<tk::Label>(m, "lblgrand");
    lblmajor = must<tk::Label>(m, "lblmajor");
    lblminor = must<tk::Label>(m, "lblminor");
    spinsleft = must<tk::Label>(m, "spinsleft");
    LABLASTBET = must<tk::PictureBox>(m, "LABLASTBET");
    LABTHISWIN = must<tk::PictureBox>(m, "LABTHISWIN");
    Image2 = must<tk::Image>(m, "Image2");
    btnopenmenu = must<tk::Image>(m, "btnopenmenu");
    menupic = must<tk::PictureBox>(m, "menupic");
    about = must<tk::CommandButton>(m, "about");
    mnuviewpaytable = must<tk::CommandButton>(m, "mnuviewpaytable");
    viewpaylines = must<tk::CommandButton>(m, "viewpaylines");
    xit = must<tk::CommandButton>(m, "xit");
    Picture1 = must<tk::PictureBox>(m, "Picture1");
    Picture2 = must<tk::PictureBox>(m, "Picture2");
    Picture3 = must<tk::PictureBox>(m, "Picture3");
    Picture4 = must<tk::PictureBox>(m, "Picture4");
    Picture5 = must<tk::PictureBox>(m, "Picture5");
    reel1 = must<tk::Image>(m, "reel1");
    reel2 = must<tk::Image>(m, "reel2");
    reel3 = must<tk::Image>(m, "reel3");
    reel4 = must<tk::Image>(m, "reel4");
    reel5 = must<tk::Image>(m, "reel5");
    for (int i = 1; i <= 15; ++i)
        flasher.set(i, must<tk::PictureBox>(m, keyOf("flasher", i)));
    for (int i = 1; i <= 26; ++i)
        lin.set(i, must<tk::Image>(m, keyOf("lin", i)));
    panfreespin = must<tk::PictureBox>(m, "panfreespin");
    for (int i = 1; i <= 5; ++i)
        payline.set(i, must<tk::Image>(m, keyOf("payline", i)));
    autoplayon = must<tk::Image>(m, "autoplayon");
    autoplayoff = must<tk::Image>(m, "autoplayoff");
    btnoptions = must<tk::Image>(m, "btnoptions");
    doublebutton = must<tk::Image>(m, "doublebutton");
    for (int i = 1; i <= 6; ++i) {
        pplay.set(i, must<tk::Image>(m, keyOf("pplay", i)));
        play.set(i, must<tk::CommandButton>(m, keyOf("play", i)));
    }
    coinsin = must<tk::Image>(m, "coinsin");
    notes = must<tk::Image>(m, "notes");
    dollar1 = must<tk::PictureBox>(m, "dollar1");
    halfcoin1 = must<tk::PictureBox>(m, "halfcoin1");
    pannomoney = must<tk::Panel>(m, "pannomoney");
    pandouble = must<tk::PictureBox>(m, "pandouble");
    risklab = must<tk::Label>(m, "risklab");
    lblsuit = must<tk::Label>(m, "lblsuit");
    lblblackred = must<tk::Label>(m, "lblblackred");
    Lblpasthistory = must<tk::Label>(m, "Lblpasthistory");
    piccardholder = must<tk::Image>(m, "piccardholder");
    for (int i = 1; i <= 4; ++i)
        suitbet.set(i, must<tk::CommandButton>(m, keyOf("suitbet", i)));
    betred = must<tk::CommandButton>(m, "betred");
    cancelbet = must<tk::CommandButton>(m, "cancelbet");
    betblack = must<tk::CommandButton>(m, "betblack");
    for (int i = 1; i <= 5; ++i)
        historypic.set(i, must<tk::CommandButton>(m, keyOf("historypic", i)));
    gamblewin = must<tk::Image>(m, "gamblewin");
    gamblelose = must<tk::Image>(m, "gamblelose");
    ctlfrees1 = must<tk::PictureBox>(m, "ctlfrees1");
    ctrlfreesleft1 = must<tk::PictureBox>(m, "ctrlfreesleft1");
    freespinscompleted1 = must<tk::PictureBox>(m, "freespinscompleted1");
    takewin = must<tk::CommandButton>(m, "takewin");
    Btnreturn2game = must<tk::CommandButton>(m, "Btnreturn2game");
    jackpotframe = must<tk::PictureBox>(m, "jackpotframe");
    lbljackpotwon = must<tk::Label>(m, "lbljackpotwon");
    jackpotpicture = must<tk::Image>(m, "jackpotpicture");
    jackpotball11 = must<tk::PictureBox>(m, "jackpotball11");
    jackpotball21 = must<tk::PictureBox>(m, "jackpotball21");
    jackpotball31 = must<tk::PictureBox>(m, "jackpotball31");

    // A meter shows every digit of its number in its font's own widths, a
    // size smaller where need be: a digit left out would read as another
    // number. Its figures stand in the middle of the meter's box of the
    // background from top to bottom, at every size. Its auto-sized label
    // keeps its caption inside the box, clear of the label beside it while
    // that one shows something; the two captions of a box take smaller sizes
    // together.
    for (const MeterBox& box : kMeterBoxes) {
        auto* first = must<tk::Label>(m, box.first);
        auto* second = box.second ? must<tk::Label>(m, box.second) : nullptr;
        const qreal middle = (box.top + box.height / 2.0) / tk::kTwipsPerPixel;
        first->setShowsEveryLetter(true);
        first->setFiguresMiddle(middle);
        if (second) {
            second->setShowsEveryLetter(true);
            second->setFiguresMiddle(middle);
        }
        if (!first->autoSize())
            continue;
        auto pair = std::make_shared<MeterPair>(first, second, tk::px(box.left + box.width - kMeterInset));
        first->setCaptionRoom([pair] { return pair->coinsRoom(); });
        first->setLargestSize([pair] { return pair->coinsSize(); });
        if (second) {
            second->setLargestSize([pair] { return pair->dollarsFitted = pair->dollarsSize(); });
            connect(second, &tk::Label::captionChanged, first, &tk::Label::fitCaption);
            connect(first, &tk::Label::captionChanged, second, [pair, second] {
                if (pair->dollarsSize() != pair->dollarsFitted)
                    second->fitCaption();
            });
        }
    }

    // The count of free spins left stands on its plaque, which follows it.
    countplaque = new tk::Image(spinsleft->parentWidget());
    countplaque->setObjectName("countplaque");
    countplaque->setAttribute(Qt::WA_TransparentForMouseEvents);
    countplaque->hide();
    countplaque->stackUnder(spinsleft);
    connect(spinsleft, &tk::Label::captionChanged, this, &dezeriv::placecountplaque);
    countplaqueWatch = new ShownOrMoved(spinsleft, [this] { placecountplaque(); });
    spinsleft->installEventFilter(countplaqueWatch);

    // The strips show the symbol tiles cell by cell, as the strip pictures
    // do; the five strips share the tiles.
    for (int r = 1; r <= reels::kReels; ++r) {
        QStringList cells;
        for (int cell = 1; cell <= reels::kStripCells; ++cell)
            cells << symbolPicture(reels::stripPictureCell(r, cell));
        reelstrip(r)->setCellColumn(cells);
    }

    // Picture lists.
    linepics.load("linepics", 50);
    ImageList1.load("ImageList1", 18);
    ImageList2.load("ImageList2", 6);
    morphing.load("morphing", 9);
    jackpotwin.load("jackpotwin", 12);
    imagelistcards.load("imagelistcards", 24);

    step("picture lists");

    // Timers.
    for (const TimerSpec& t : mainWindowTimers()) {
        auto* timer = new tk::Timer(this, t.interval, t.enabled);
        timer->setObjectName(QString::fromLatin1(t.name));
        timersByName.insert(QString::fromLatin1(t.name), timer);
    }
    tmrshowbuttons = timersByName.value("tmrshowbuttons");
    tmrcoins = timersByName.value("tmrcoins");
    tmrtick = timersByName.value("tmrtick");
    tmrautospin = timersByName.value("tmrautospin");
    Timerwincounter = timersByName.value("Timerwincounter");
    Timerrespin = timersByName.value("Timerrespin");
    Timer4 = timersByName.value("Timer4");
    tmrlineflash = timersByName.value("tmrlineflash");
    Timerscatters = timersByName.value("Timerscatters");
    tmrfrees = timersByName.value("tmrfrees");
    tmrbell = timersByName.value("tmrbell");
    tmrdecidejackpot = timersByName.value("tmrdecidejackpot");
    tmrshowjackpot = timersByName.value("tmrshowjackpot");
}

tk::PictureBox* dezeriv::reelwindow(int reel) const
{
    switch (reel) {
    case 1: return Picture1;
    case 2: return Picture2;
    case 3: return Picture3;
    case 4: return Picture4;
    case 5: return Picture5;
    default: return nullptr;
    }
}

tk::Image* dezeriv::reelstrip(int reel) const
{
    switch (reel) {
    case 1: return reel1;
    case 2: return reel2;
    case 3: return reel3;
    case 4: return reel4;
    case 5: return reel5;
    default: return nullptr;
    }
}

void dezeriv::wireEvents()
{
    wireCabinet();
    wireReels();
    wireWinDisplay();
    wireFeatures();
}

void dezeriv::placecountplaque()
{
    if (!countplaque)
        return;
    const tk::CaptionLayout cap = tk::captionLayout(spinsleft);
    if (spinsleft->isHidden() || cap.ink.isEmpty()) {
        countplaque->hide();
        return;
    }
    // The digits sit in the middle of the plaque, which keeps clear of the
    // spins-left banner on its left and is never narrower than its two ends.
    const QSize size = tk::resourcePictureSize("countplaque");
    const QRect ink = cap.ink.translated(spinsleft->pos()).toAlignedRect();
    const int margin = std::max(kPlaqueEnd / 2, std::min(kPlaqueMargin, ink.left() - ctrlfreesleft1->geometry().right() - 2));
    const int width = std::max(ink.width() + 2 * margin, 2 * kPlaqueEnd + 1);
    const int left = ink.left() - (width - ink.width()) / 2;
    const int top = ink.top() - (size.height() - ink.height()) / 2;
    if (countplaque->picture().width() != width) {
        const QPixmap art = tk::resourcePicture("countplaque");
        QPixmap pm(width, art.height());
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        const int middle = art.width() - 2 * kPlaqueEnd;
        p.drawPixmap(QRect(0, 0, kPlaqueEnd, art.height()), art, QRect(0, 0, kPlaqueEnd, art.height()));
        p.drawPixmap(QRect(kPlaqueEnd, 0, width - 2 * kPlaqueEnd, art.height()), art,
                     QRect(kPlaqueEnd, 0, middle, art.height()));
        p.drawPixmap(QRect(width - kPlaqueEnd, 0, kPlaqueEnd, art.height()), art,
                     QRect(art.width() - kPlaqueEnd, 0, kPlaqueEnd, art.height()));
        p.end();
        countplaque->setPicture(pm);
    }
    countplaque->setGeometryTwips(tk::twips(left), tk::twips(top), tk::twips(width), tk::twips(size.height()));
    countplaque->show();
}

} // namespace cabinet
