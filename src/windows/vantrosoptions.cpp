// The options window: its layout, opening, statistics panel and closing.
// The player slots, the option groups and the screen-size buttons are in
// playerslots.cpp, playeroptions.cpp and displayswitch.cpp.
#include "windows/vantrosoptions.h"
#include "cabinet/dezeriv.h"
#include "toolkit/checked.h"
#include "toolkit/units.h"
#include "windows/playerrecord.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPointer>
#include <QTextDocument>
#include <QValidator>
#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace windows {

namespace {

enum class Kind { Frame, Label, BorderLabel, TextBox, Option, Command, Note };

struct Font {
    const char* family = nullptr;
    double points = 0;
    bool bold = false;
};

struct LayoutEntry {
    const char* name;
    int index;                 // index in its control array, -1 for a single control
    Kind kind;
    const char* container;     // nullptr: the window
    int left, top, width, height;   // twips
    const char* text;
    Font font;
    unsigned fore;             // &HBBGGRR, or kNone
    unsigned back;             // &HBBGGRR, or kNone
};

constexpr unsigned kNone = 0xFFFFFFFFu;
constexpr unsigned kBlue = 0xFF0000;
constexpr unsigned kDarkBlue = 0x800000;
constexpr unsigned kRed = 0x0000FF;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kYellow = 0x00FFFF;

constexpr Font kFrameFont{"Times New Roman", 11.25, true};
constexpr Font kCaptionFont{"Times New Roman", 9.75, true};
constexpr Font kBigButtonFont{"Comic Sans MS", 14.25, true};
constexpr Font kSlotFont{"MS Sans Serif", 9.75, false};
constexpr Font kSpeedFont{"MS Sans Serif", 8.25, false};
constexpr Font kStatFont{"Comic Sans MS", 8.25, false};

// The window's design: client area and controls, containers before what
// they hold.
constexpr int kClientWidth = 8580;
constexpr int kClientHeight = 5745;

std::vector<LayoutEntry> optionsLayout()
{
    using K = Kind;
    std::vector<LayoutEntry> t;
    auto add = [&t](LayoutEntry s) { t.push_back(s); };
    add({"Framemain", -1, K::Frame, nullptr, 0, 120, 8595, 5415, "Dezeriv Options", kFrameFont, kBlue, kNone});
    add({"lblplayername", -1, K::Label, "Framemain", 240, 360, 4200, 255,
         "Input Players Name                                    Then Enter", kCaptionFont, kBlue, kNone});
    add({"player1", -1, K::TextBox, "Framemain", 1900, 240, 1455, 375, "", {}, kNone, kNone});
    add({"lblcurrentplayer", -1, K::BorderLabel, "Framemain", 100, 720, 3375, 300, "", kStatFont, kRed, kNone});
    for (int i = 1; i <= 6; ++i)
        add({"machine", i, K::Option, "Framemain", 100, 1200 + 360 * (i - 1), 1500, 300, " ", kSlotFont, kRed, kNone});
    static const char* const stats[] = {"lblgames", "lblwager", "lbltotalwon", "lblwinlose", "lblreturned",
                                        "lblinvested", "lblfreespins", "lblgrandwon", "lblmajorwon", "lblminorwon"};
    static const int statLeft[] = {2000, 2000, 2000, 2000, 2000, 2000, 2010, 2010, 2010, 2010};
    static const int statWidth[] = {2505, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500, 2500};
    for (int k = 0; k < 10; ++k)
        add({stats[k], -1, K::BorderLabel, "Framemain", statLeft[k], 1200 + 360 * k, statWidth[k], 300, "", kStatFont,
             kDarkBlue, k < 6 ? kWhite : kNone});
    add({"Label1", -1, K::BorderLabel, "Framemain", 120, 3360, 1695, 855,
         "    Total won does not include any funds from jackpots.", kStatFont, kDarkBlue, kYellow});
    add({"Framecounter", -1, K::Frame, "Framemain", 4710, 330, 1600, 930, "Win Counter", kFrameFont, kBlue, kNone});
    add({"wincounter", 1, K::Option, "Framecounter", 105, 285, 1200, 250, "", kCaptionFont, kBlue, kNone});
    add({"wincounter", 2, K::Option, "Framecounter", 105, 600, 1200, 250, "", kCaptionFont, kBlue, kNone});
    add({"soundonof", -1, K::Frame, "Framemain", 4710, 1380, 1600, 1020, "toggle sound", kFrameFont, kBlue, kNone});
    add({"sounds", 1, K::Option, "soundonof", 105, 375, 1200, 300, " ON", kCaptionFont, kBlue, kNone});
    add({"sounds", 2, K::Option, "soundonof", 120, 630, 1300, 300, " OFF", kCaptionFont, kBlue, kNone});
    add({"Framespeed", -1, K::Frame, "Framemain", 4710, 2350, 3690, 1335, "Reel Speed", kFrameFont, kBlue, kNone});
    static const char* const speedCaption[] = {"1", "2", "3", "4", "5"};
    for (int k = 0; k <= 4; ++k)
        add({"setspeed", k, K::Option, "Framespeed", 120 + 600 * k, 360, 375, 300, speedCaption[k], kSpeedFont, kNone, kNone});
    add({"fastslow", -1, K::Label, "Framespeed", 120, 720, 2895, 255, "<<<Faster                       Slower>>>",
         kCaptionFont, kDarkBlue, kNone});
    add({"speedlab", -1, K::Label, "Framespeed", 135, 960, 2535, 270, "", kCaptionFont, kBlue, kNone});
    add({"payout", 1, K::Frame, "Framemain", 4740, 3700, 3660, 735, "Payout %", kFrameFont, kBlue, kNone});
    add({"Amtpayout", 0, K::Option, "payout(1)", 120, 360, 1000, 300, "Realistic", kCaptionFont, kDarkBlue, kNone});
    add({"Amtpayout", 1, K::Option, "payout(1)", 1200, 360, 735, 300, "Loose", kCaptionFont, kDarkBlue, kNone});
    add({"Amtpayout", 2, K::Option, "payout(1)", 1920, 360, 1635, 300, "Dream Machine !!", kCaptionFont, kDarkBlue, kNone});
    add({"btnokplayer", -1, K::Command, "Framemain", 120, 4800, 4335, 435, "O.K. Close and save changes", kBigButtonFont,
         kBlue, kNone});
    add({"Btndeletedetails", -1, K::Command, "Framemain", 4680, 4800, 3615, 435, "Delete Current Player", kBigButtonFont,
         kRed, kNone});
    add({"Frame1", -1, K::Frame, nullptr, 6400, 455, 1980, 2070, "Screen Size", kFrameFont, kBlue, kNone});
    add({"cmdorigonal", -1, K::Command, "Frame1", 50, 300, 1900, 300, "Origonal Screen Size", kCaptionFont, kBlue, kNone});
    add({"cmdlargescreen", -1, K::Command, "Frame1", 50, 800, 1900, 300, "Large Size 800X600", kCaptionFont, kBlue, kNone});
    add({"Text1", -1, K::Note, "Frame1", 100, 1200, 1750, 705, "Note :- Some machines \nmay not support this \noption.",
         kSpeedFont, kRed, kYellow});
    return t;
}

// Drops every character that is not printable (controls, format marks) from
// the text and moves the cursor with it. No limit of length.
class PrintableText : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override
    {
        QString kept;
        int cursor = pos;
        for (qsizetype i = 0; i < input.size();) {
            char32_t c = input.at(i).unicode();
            qsizetype units = 1;
            if (QChar::isHighSurrogate(c) && i + 1 < input.size() && input.at(i + 1).isLowSurrogate()) {
                c = QChar::surrogateToUcs4(input.at(i), input.at(i + 1));
                units = 2;
            }
            if (QChar::isPrint(c))
                kept += input.mid(i, units);
            else if (i < pos)
                cursor -= int(std::min<qsizetype>(units, pos - i));
            i += units;
        }
        input = kept;
        pos = cursor;
        return Acceptable;
    }
};

// The note's lines keep their ink clear of its border: the document's
// margin keeps them off it, and its font is condensed just enough for the
// longest line to end as far before the border on the right.
void fitNote(QPlainTextEdit* note)
{
    note->document()->setDocumentMargin(tk::kCaptionClear);
    const qreal room = note->contentsRect().width() - 2 * tk::kCaptionClear;
    const QStringList lines = note->toPlainText().split(QLatin1Char('\n'));
    QFont f = note->font();
    for (int stretch = 100; stretch >= tk::kReadableStretch; --stretch) {
        f.setStretch(stretch);
        const QFontMetricsF fm(f);
        qreal widest = 0;
        for (QString line : lines) {
            while (!line.isEmpty() && line.back().isSpace())
                line.chop(1);
            if (!line.isEmpty())
                widest = std::max(widest, fm.horizontalAdvance(line) + std::max<qreal>(0, -fm.rightBearing(line.back())));
        }
        if (widest <= room)
            break;
    }
    note->setFont(f);
}

QString keyOf(const LayoutEntry& s)
{
    return s.index >= 0 ? QStringLiteral("%1(%2)").arg(QLatin1String(s.name)).arg(s.index) : QString::fromLatin1(s.name);
}

void place(QWidget* w, int left, int top, int width, int height)
{
    w->setGeometry(tk::px(left), tk::px(top), tk::px(width), tk::px(height));
}

QString header(const char* word, int blanks)
{
    return QString::fromLatin1(word) + QString(blanks, QChar(' '));
}

// Blanks after the statistics headers: the opening's and the slot choice's,
// each in the form with values (games played) and the form with headers only.
constexpr vantrosoptions::Headers kOpeningValues{4, 12, 11, 19, 1, 5, 13, 12, 5};
constexpr vantrosoptions::Headers kOpeningHeaders{4, 6, 5, 6, 5, 5, 6, 5, 5};

} // namespace

std::function<QSize()> vantrosoptions::screenSize;

vantrosoptions::vantrosoptions(cabinet::dezeriv& mainWindow)
    : SideWindow(mainWindow, kClientWidth, kClientHeight)
{
    setObjectName("vantrosoptions");
    belongTo(&cabinet::dezeriv::optionsWindow);
    setCaption(QStringLiteral("VeziZarovaz Options"));
    setWindowIcon(mainWindow.windowIcon());
    // A close box, no minimize or maximize button.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                   | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_DeleteOnClose);
    const QColor face(0xC0, 0xC0, 0xC0);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, face);
    setPalette(pal);
    client()->setBackColor(face);

    buildControls();
    wireEvents();

}


QWidget* vantrosoptions::control(const QString& name) const
{
    return byName_.value(name);
}

void vantrosoptions::buildControls()
{
    for (const LayoutEntry& s : optionsLayout()) {
        QWidget* parent = s.container ? byName_.value(QString::fromLatin1(s.container)) : client();
        if (!parent)
            continue;
        QWidget* made = nullptr;
        switch (s.kind) {
        case Kind::Frame: {
            auto* f = new tk::Frame(parent);
            f->setCaption(QString::fromLatin1(s.text));
            if (s.fore != kNone)
                f->setForeColor(tk::bgr(s.fore));
            made = f;
            break;
        }
        case Kind::Label:
        case Kind::BorderLabel: {
            auto* l = new tk::Label(parent);
            // Captions carry the player's typed name: never read as markup.
            l->setTextFormat(Qt::PlainText);
            l->setCaption(QString::fromLatin1(s.text));
            if (s.fore != kNone)
                l->setForeColor(tk::bgr(s.fore));
            if (s.kind == Kind::BorderLabel) {
                l->setFrameStyle(QFrame::Box | QFrame::Plain);
                l->setLineWidth(1);
                l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
            }
            if (s.back != kNone) {
                l->setAttribute(Qt::WA_TranslucentBackground, false);
                l->setAttribute(Qt::WA_NoSystemBackground, false);
                l->setAutoFillBackground(true);
                QPalette pal = l->palette();
                pal.setColor(QPalette::Window, tk::bgr(s.back));
                l->setPalette(pal);
            }
            if (std::string_view(s.name) == "Label1")
                l->setWordWrap(true);
            made = l;
            break;
        }
        case Kind::TextBox:
            made = new tk::TextBox(parent);
            // The name box takes printable characters only, whether typed,
            // pasted or composed.
            static_cast<tk::TextBox*>(made)->setValidator(new PrintableText(made));
            break;
        case Kind::Option: {
            auto* o = new tk::OptionButton(parent);
            o->setCaption(QString::fromLatin1(s.text));
            if (s.fore != kNone)
                o->setForeColor(tk::bgr(s.fore));
            made = o;
            break;
        }
        case Kind::Command: {
            auto* b = new tk::CommandButton(parent);
            b->setCaption(QString::fromLatin1(s.text));
            if (s.fore != kNone)
                b->setForeColor(tk::bgr(s.fore));
            made = b;
            break;
        }
        case Kind::Note: {
            auto* n = new QPlainTextEdit(parent);
            n->setPlainText(QString::fromLatin1(s.text));
            n->setLineWrapMode(QPlainTextEdit::NoWrap);
            n->setFrameStyle(QFrame::Box | QFrame::Plain);
            n->document()->setDocumentMargin(1);
            n->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            n->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            QPalette pal = n->palette();
            pal.setColor(QPalette::Base, tk::bgr(s.back));
            pal.setColor(QPalette::Text, tk::bgr(s.fore));
            n->setPalette(pal);
            made = n;
            break;
        }
        }
        // A control has a font of its own, the window's unless the design
        // gives one: it does not take the font of the frame that holds it.
        made->setFont(s.font.family ? tk::designFont(QString::fromLatin1(s.font.family), s.font.points, s.font.bold)
                                    : font());
        if (auto* g = dynamic_cast<tk::TwipGeometry*>(made))
            g->setGeometryTwips(s.left, s.top, s.width, s.height);
        else
            place(made, s.left, s.top, s.width, s.height);
        if (auto* note = qobject_cast<QPlainTextEdit*>(made))
            fitNote(note);
        made->setObjectName(keyOf(s));
        byName_.insert(keyOf(s), made);
    }

    auto get = [this](const QString& key) { return byName_.value(key); };
    auto label = [&](const char* n) { return static_cast<tk::Label*>(get(QLatin1String(n))); };
    auto frame = [&](const char* n) { return static_cast<tk::Frame*>(get(QLatin1String(n))); };
    auto command = [&](const char* n) { return static_cast<tk::CommandButton*>(get(QLatin1String(n))); };
    auto option = [&](const char* n, int i) {
        return static_cast<tk::OptionButton*>(get(QStringLiteral("%1(%2)").arg(QLatin1String(n)).arg(i)));
    };

    Framemain = frame("Framemain");
    lblplayername = label("lblplayername");
    player1 = static_cast<tk::TextBox*>(get("player1"));
    lblcurrentplayer = label("lblcurrentplayer");
    for (int i = 1; i <= 6; ++i)
        machine.set(i, option("machine", i));
    lblgames = label("lblgames");
    lblwager = label("lblwager");
    lbltotalwon = label("lbltotalwon");
    lblwinlose = label("lblwinlose");
    lblreturned = label("lblreturned");
    lblinvested = label("lblinvested");
    lblfreespins = label("lblfreespins");
    lblgrandwon = label("lblgrandwon");
    lblmajorwon = label("lblmajorwon");
    lblminorwon = label("lblminorwon");
    Label1 = label("Label1");
    Framecounter = frame("Framecounter");
    for (int i = 1; i <= 2; ++i) {
        wincounter.set(i, option("wincounter", i));
        sounds.set(i, option("sounds", i));
    }
    soundonof = frame("soundonof");
    Framespeed = frame("Framespeed");
    for (int k = 0; k <= 4; ++k)
        setspeed.set(k, option("setspeed", k));
    fastslow = label("fastslow");
    speedlab = label("speedlab");
    payout.set(1, static_cast<tk::Frame*>(get("payout(1)")));
    for (int k = 0; k <= 2; ++k)
        Amtpayout.set(k, option("Amtpayout", k));
    btnokplayer = command("btnokplayer");
    Btndeletedetails = command("Btndeletedetails");
    Frame1 = frame("Frame1");
    cmdorigonal = command("cmdorigonal");
    cmdlargescreen = command("cmdlargescreen");
    Text1 = static_cast<QPlainTextEdit*>(get("Text1"));
}

void vantrosoptions::wireEvents()
{
    machine.forEach([this](int i, tk::OptionButton* b) { b->onClick = [this, i] { machine_Click(i); }; });
    wincounter.forEach([this](int i, tk::OptionButton* b) { b->onClick = [this, i] { wincounter_Click(i); }; });
    sounds.forEach([this](int i, tk::OptionButton* b) { b->onClick = [this, i] { sounds_Click(i); }; });
    setspeed.forEach([this](int i, tk::OptionButton* b) { b->onClick = [this, i] { setspeed_Click(i); }; });
    Amtpayout.forEach([this](int i, tk::OptionButton* b) { b->onClick = [this, i] { Amtpayout_Click(i); }; });
    player1->onKeyPress = [this](int16_t& k) { player1_KeyPress(k); };
    btnokplayer->onClick = [this] { btnokplayer_Click(); };
    Btndeletedetails->onClick = [this] { Btndeletedetails_Click(); };
    cmdlargescreen->onClick = [this] { cmdlargescreen_Click(); };
    cmdorigonal->onClick = [this] { cmdorigonal_Click(); };
    onQueryUnload = [this](int16_t& cancel, int mode) { Form_QueryUnload(cancel, mode); };
}

bool vantrosoptions::eventFilter(QObject* watched, QEvent* event)
{
    // Until the opening has filled the window, clicks and keys on it are
    // dropped: the slot choice yields while the window already shows.
    if (opening_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (auto* w = qobject_cast<QWidget*>(watched); w && w->window() == this)
                return true;
            break;
        default:
            break;
        }
    }
    return tk::Form::eventFilter(watched, event);
}

bool vantrosoptions::writestatistics(bool withValues, const Headers& h)
{
    const auto& s = main;
    auto n = [](long long v) { return QString::number(v); };
    lblcurrentplayer->setCaption(header("Current Player", h.player) + s.shownname(s.currentplayer).toUpper());
    if (!withValues) {
        lblgames->setCaption(header("Games Played", h.games));
        lblwager->setCaption(header("Total Wagered", h.wager));
        lbltotalwon->setCaption(header("Total Won", h.total));
        lblwinlose->setCaption(header("Winning/Losing", h.winlose));
        lblreturned->setCaption(header("Returned To Player", h.returned));
        lblinvested->setCaption(header("Total Invested", h.invested));
        lblfreespins->setCaption(header("Freespins Won", h.freespins));
        lblgrandwon->setCaption(header("Grand Jackpots Won", h.jackpots));
        lblmajorwon->setCaption(header("Major jackpots Won", h.jackpots));
        lblminorwon->setCaption(header("Minor Jackpots Won", h.jackpots));
        return true;
    }
    bool ok = true;
    lblgames->setCaption(header("Games Played", h.games) + n(s.games));
    lblwager->setCaption(header("Total Wagered", h.wager) + n(s.wager));
    lbltotalwon->setCaption(header("Total Won", h.total) + n(s.total));
    // Credit less what came from outside and from jackpots, in 32 bits.
    const long long outside = static_cast<long long>(s.jackpotbank) + s.amountinvested;
    const long long winlose = s.bank - outside;
    if (tk::fits<int32_t>(outside) && tk::fits<int32_t>(winlose))
        lblwinlose->setCaption(header("Winning/Losing", h.winlose) + n(winlose));
    else
        ok = false;
    if (s.wager != 0) {
        const double percent = std::floor(static_cast<double>(s.total) / static_cast<double>(s.wager) * 100.0);
        lblreturned->setCaption(header("Returned To Player", h.returned) + QStringLiteral("% ")
                                + n(static_cast<long long>(percent)));
    } else {
        // Nothing wagered: no percentage, the header alone (never the
        // figure of the player shown before).
        lblreturned->setCaption(header("Returned To Player", h.returned));
    }
    lblinvested->setCaption(header("Total Invested", h.invested) + n(s.amountinvested));
    lblfreespins->setCaption(header("Freespins Won", h.freespins) + n(s.howmanyspins));
    lblgrandwon->setCaption(header("Grand Jackpots Won", h.jackpots) + n(s.grandwon));
    lblmajorwon->setCaption(header("Major jackpots Won", h.jackpots) + n(s.majorwon));
    lblminorwon->setCaption(header("Minor Jackpots Won", h.jackpots) + n(s.minorwon));
    return ok;
}

void vantrosoptions::hideflashers()
{
    main.flasher.forEach([](int, tk::PictureBox* f) { f->hide(); });
}

void vantrosoptions::Form_Load()
{
    opening_ = true;
    QPointer<vantrosoptions> self(this);

    // Coins still being counted in belong to the slot that paid for them:
    // they are credited before a slot choice can make another slot current.
    main.finishcoins();

    show();
    // The record goes to the store's own thread, as after a game: the window
    // answers at once, whatever the disk. The reads below are answered from
    // it; a failure is told as a failed save during play is.
    main.saveplayerlater(cabinet::dezeriv::NameKey::Last);
    // The game may end while that box is open (a store that saves at once
    // tells it here): the window then fills itself no further.
    if (!self || main.exiting())
        return;

    // The slot list.
    for (int i = 1; i <= 6; ++i) {
        QString name;
        if (main.services().settings)
            name = main.services().settings->read(kPlayerApp, playersection(i), QStringLiteral("currentplayer"));
        const QString shown = main.shownname(name).toUpper();
        machine(i)->setCaption(shown.isEmpty() ? QStringLiteral("Vacant") : shown);
    }

    // Choosing the current slot reloads it (or, while the disk is behind,
    // keeps the record in play) and fills both windows. The game may end at
    // the slot choice's yield: the window then fills itself no further.
    if (tk::OptionButton* current = machine(main.slotnumber()))
        current->setValue(true);
    if (!self || main.exiting())
        return;

    showsettings();

    if (main.games == 0)
        writestatistics(false, kOpeningHeaders);
    else
        writestatistics(true, kOpeningValues);
    opening_ = false;
}

void vantrosoptions::btnokplayer_Click()
{
    // A failed save is told once: the close handling below saves again.
    QPointer<vantrosoptions> self(this);
    failuretold_ = !main.saveplayer(cabinet::dezeriv::NameKey::Last);
    // The game ended while the box was open: the window is not closed (its
    // close would write the record again).
    if (failuretold_ && (!main.tellsavefailed() || !self))
        return;
    player1->clear();
    main.setEnabled(true);
    main.show();
    main.raise();
    hideflashers();
    if (main.reelspeed == 0)
        main.reelspeed = 1;
    unload();
}

void vantrosoptions::Form_QueryUnload(int16_t& cancel, int unloadMode)
{
    Q_UNUSED(unloadMode);
    if (opening_) {
        cancel = 1;   // not filled yet: the close waits for the opening
        return;
    }
    if (closed_)
        return;
    closed_ = true;
    main.setEnabled(true);
    hideflashers();
    main.doublebutton->setEnabled(false);
    if (main.reelspeed == 0)
        main.reelspeed = 1;
    // The game ended while the box was open: the main window stays as the
    // exit left it.
    if (!main.saveplayer(cabinet::dezeriv::NameKey::None) && !failuretold_ && !main.tellsavefailed())
        return;
    player1->clear();
    main.show();
    main.raise();
    main.activateWindow();
    hide();
    forget();
}

} // namespace windows
