// Everything the player reads or sees shows whole where it is shown: the
// design's fonts resolve to the installed faces chosen for them; every
// caption of every window lies inside its control and clear of the windows
// stacked over it; every caption the game writes into a meter lies inside
// that meter's box of the background; every picture fits the control that
// shows it, unless the design shows only part of it.
#include "cabinet/layout.h"
#include "common/machine.h"
#include "common/testmain.h"
#include "toolkit/runtime.h"
#include "toolkit/units.h"
#include "windows/aboutvantros.h"
#include "windows/vantrosoptions.h"
#include "windows/vantrospays.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QPainterPath>
#include <QtTest>
#include <cmath>
#include <limits>

using testsupport::Machine;

namespace {

constexpr qreal kSlack = 0.01;   // pixels: rounding of text measures

// The installed face that stands in for each face of the design.
QString substituteOf(const QString& designFamily)
{
    if (designFamily == QLatin1String("Times New Roman"))
        return QStringLiteral("Liberation Serif");
    if (designFamily == QLatin1String("Comic Sans MS"))
        return QStringLiteral("Comic Neue");
    if (designFamily == QLatin1String("Fat"))
        return QStringLiteral("DejaVu Sans");
    return QStringLiteral("Liberation Sans");   // Arial and MS Sans Serif
}

// The states of the windows whose captions are checked.
enum class Scene { MainDesign, MainStarted, OptionsDesign, OptionsOpened, About, Paytable };

// A 12-character name of the widest capitals, and statistics at their limits.
const QString kLongName = QStringLiteral("WWWWWWWWWWWW");

void storeWidestPlayer(Machine& m)
{
    const QString most = QString::number(std::numeric_limits<int32_t>::max());
    const QString least = QString::number(std::numeric_limits<int32_t>::min());
    m.store("currentplayer", kLongName);
    m.store("games", most);
    m.store("wager", "1");
    m.store("total", most);
    m.store("bank", most);
    m.store("amountinvested", least);
    m.store("howmanyspins", "-32768");
    m.store("grandwon", "-32768");
    m.store("majorwon", "-32768");
    m.store("minorwon", "-32768");
    for (int slot = 2; slot <= 6; ++slot)
        m.store("currentplayer", kLongName, "darirarura", QStringLiteral("player%1").arg(slot));
}

// Builds a scene and returns the window whose controls are checked.
QWidget* build(Scene scene, Machine& m, std::unique_ptr<QWidget>& own)
{
    switch (scene) {
    case Scene::MainDesign:
        m.w = std::make_unique<cabinet::dezeriv>(m.doubles.services());
        return m.w.get();
    case Scene::MainStarted:
        storeWidestPlayer(m);
        m.start();
        return m.w.get();
    case Scene::OptionsDesign:
        m.start();
        own = std::make_unique<windows::vantrosoptions>(*m.w);
        return own.get();
    case Scene::OptionsOpened:
        storeWidestPlayer(m);
        m.start();
        m.w->btnoptions_MouseDown(1, 0, 0, 0);
        return m.w->optionsWindow;
    case Scene::About:
        m.start();
        own = std::make_unique<windows::aboutvantros>(*m.w);
        return own.get();
    case Scene::Paytable:
        m.start();
        own = std::make_unique<windows::vantrospays>(*m.w);
        return own.get();
    }
    return nullptr;
}

bool isCaptioned(const QWidget* w) { return !tk::captionLayout(w).text.trimmed().isEmpty(); }

bool drawnOnContainer(const QWidget* w) { return qobject_cast<const tk::Label*>(w) || qobject_cast<const tk::Image*>(w); }

// The shown windows that lie over `c` in its container: every windowed
// sibling over a label, the windowed siblings stacked above a window.
QList<QRect> windowsOver(const QWidget* c)
{
    QList<QRect> out;
    bool above = false;
    for (const QObject* o : c->parentWidget()->children()) {
        if (o == c) {
            above = true;
            continue;
        }
        const auto* s = qobject_cast<const QWidget*>(o);
        if (!s || s->isHidden() || drawnOnContainer(s) || (!drawnOnContainer(c) && !above))
            continue;
        if (s->geometry().intersects(c->geometry()))
            out << s->geometry();
    }
    return out;
}

// The words of a one-line caption as drawn, from the left of the first
// letter to the right of the last and from the highest ink to the lowest, in
// pixels of the container.
QList<QRectF> wordsOf(const tk::CaptionLayout& c, const QWidget* control)
{
    QList<QRectF> out;
    const QFontMetricsF fm(c.font);
    const QPointF at = QPointF(control->pos()) + c.drawn.topLeft();
    const qreal baseline = at.y() + fm.ascent();
    for (int i = 0; i < c.shown.size();) {
        if (c.shown.at(i).isSpace()) {
            ++i;
            continue;
        }
        int j = i;
        while (j < c.shown.size() && !c.shown.at(j).isSpace())
            ++j;
        const qreal a = fm.horizontalAdvance(c.shown.left(i));
        const qreal b = fm.horizontalAdvance(c.shown.left(j));
        const QRectF ink = fm.tightBoundingRect(c.shown.mid(i, j - i));
        out << QRectF(at.x() + a, baseline + ink.top(), b - a, ink.height());
        i = j;
    }
    return out;
}

// The ink of a one-line caption as drawn: the outlines of its glyphs, in
// pixels of the control.
QRectF inkOf(const tk::CaptionLayout& c)
{
    QPainterPath path;
    path.addText(0, 0, c.font, c.shown);
    return path.boundingRect().translated(c.drawn.left(), c.drawn.top() + QFontMetricsF(c.font).ascent());
}

int stretchOf(const QFont& f) { return f.stretch() > 0 ? f.stretch() : 100; }

QString sceneName(Scene s)
{
    switch (s) {
    case Scene::MainDesign: return QStringLiteral("main window as designed");
    case Scene::MainStarted: return QStringLiteral("main window, widest player");
    case Scene::OptionsDesign: return QStringLiteral("options as designed");
    case Scene::OptionsOpened: return QStringLiteral("options, widest player");
    case Scene::About: return QStringLiteral("about");
    case Scene::Paytable: return QStringLiteral("paytable");
    }
    return QString();
}

QImage resource(const QString& name) { return QImage(QStringLiteral(":/pic/%1.png").arg(name)); }
QImage listResource(const QString& list, int i) { return QImage(QStringLiteral(":/list/%1/%2.png").arg(list).arg(i)); }

// One row per suit, by its code.
void suitRows()
{
    QTest::addColumn<int>("suit");
    QTest::newRow("hearts") << 1;
    QTest::newRow("clubs") << 2;
    QTest::newRow("diamonds") << 3;
    QTest::newRow("spades") << 4;
}

// A control of the gamble panel as the panel shows it, and the panel there
// with the control hidden.
struct OverPanel {
    QImage with, under;
};

OverPanel grabOverPanel(cabinet::dezeriv& w, QWidget* c)
{
    const QRect r = c->geometry();
    OverPanel g;
    g.with = w.pandouble->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    c->hide();
    g.under = w.pandouble->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    c->show();
    return g;
}

// The first history button showing a suit on the shown panel.
tk::CommandButton* showHistoryCard(cabinet::dezeriv& w, int suit)
{
    tk::CommandButton* b = w.historypic(1);
    b->setPicture(w.imagelistcards(5 + suit));
    w.panfreespin->hide();
    w.pandouble->show();
    b->show();
    w.show();
    return b;
}

} // namespace

Q_DECLARE_METATYPE(Scene)

class TestFit : public QObject {
    Q_OBJECT
private slots:
    void fontsResolve_data();
    void fontsResolve();
    void captionsShowWhole_data();
    void captionsShowWhole();
    void meterCaptionsFitTheirBoxes_data();
    void meterCaptionsFitTheirBoxes();
    void meterFiguresKeepTheirDigitsAndGap_data();
    void meterFiguresKeepTheirDigitsAndGap();
    void meterFiguresStandMidBox_data();
    void meterFiguresStandMidBox();
    void paidSpinShowsGoodLuckWhole();
    void slotNamesStayReadable_data();
    void slotNamesStayReadable();
    void dialogControlsWithoutADesignFontUseTheDialogFont();
    void picturesFitTheirControls_data();
    void picturesFitTheirControls();
    void listPicturesFitTheirControls_data();
    void listPicturesFitTheirControls();
    void historyCardsSitInTheirWell();
    void pastHistoryStandsMidwayBetweenWellAndSlot();
    void historyCardsShowTheWellRoundThem_data();
    void historyCardsShowTheWellRoundThem();
    void amountAtRiskStandsMidPlate_data();
    void amountAtRiskStandsMidPlate();
    void riskCaptionStandsInTheMiddleOfThePlate_data();
    void riskCaptionStandsInTheMiddleOfThePlate();
    void historyCardsLeaveTheWellsRimClear_data();
    void historyCardsLeaveTheWellsRimClear();
    void suitBetsShowAFaceRoundALargePip_data();
    void suitBetsShowAFaceRoundALargePip();
    void betBevelsKeepOffThePanelsFrames_data();
    void betBevelsKeepOffThePanelsFrames();
};

void TestFit::fontsResolve_data()
{
    QTest::addColumn<QString>("family");
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("italic");
    QTest::addColumn<int>("pixels");
    QTest::newRow("Arial 12 bold") << "Arial" << 12.0 << true << false << 16;
    QTest::newRow("Arial 9.75 bold") << "Arial" << 9.75 << true << false << 13;
    QTest::newRow("Times New Roman 9.75 bold") << "Times New Roman" << 9.75 << true << false << 13;
    QTest::newRow("Times New Roman 11.25 bold") << "Times New Roman" << 11.25 << true << false << 15;
    QTest::newRow("Comic Sans MS 14.25 bold") << "Comic Sans MS" << 14.25 << true << false << 19;
    QTest::newRow("Comic Sans MS 8.25") << "Comic Sans MS" << 8.25 << false << false << 11;
    QTest::newRow("Comic Sans MS 27.75 bold italic") << "Comic Sans MS" << 27.75 << true << true << 37;
    QTest::newRow("MS Sans Serif 9.75") << "MS Sans Serif" << 9.75 << false << false << 13;
    QTest::newRow("MS Sans Serif 8.25") << "MS Sans Serif" << 8.25 << false << false << 11;
    QTest::newRow("Fat 27.75 bold") << "Fat" << 27.75 << true << false << 37;
}

void TestFit::fontsResolve()
{
    // Sizes are the design's points at 96 dots an inch, whatever the screen
    // reports; the face is the chosen stand-in, not a fallback.
    QFETCH(QString, family);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(bool, italic);
    QFETCH(int, pixels);
    const QFont f = tk::designFont(family, points, bold, italic);
    const QFontInfo info(f);
    QCOMPARE(info.family(), substituteOf(family));
    QCOMPARE(info.pixelSize(), pixels);
    QCOMPARE(info.bold(), bold);
    QCOMPARE(info.italic(), italic);
}

void TestFit::captionsShowWhole_data()
{
    QTest::addColumn<Scene>("scene");
    QTest::addColumn<QString>("control");
    for (Scene scene : {Scene::MainDesign, Scene::MainStarted, Scene::OptionsDesign, Scene::OptionsOpened, Scene::About,
                        Scene::Paytable}) {
        Machine m;
        std::unique_ptr<QWidget> own;
        QWidget* window = build(scene, m, own);
        QVERIFY(window);
        QStringList names;
        for (const QWidget* c : window->findChildren<QWidget*>())
            if (!c->objectName().isEmpty() && isCaptioned(c))
                names << c->objectName();
        QVERIFY2(!names.isEmpty(), qPrintable(sceneName(scene)));
        for (const QString& n : names)
            QTest::newRow(qPrintable(sceneName(scene) + QStringLiteral(": ") + n)) << scene << n;
    }
}

void TestFit::captionsShowWhole()
{
    QFETCH(Scene, scene);
    QFETCH(QString, control);
    Machine m;
    std::unique_ptr<QWidget> own;
    QWidget* window = build(scene, m, own);
    QVERIFY(window);
    const QWidget* c = window->findChild<QWidget*>(control);
    QVERIFY(c);
    const tk::CaptionLayout cap = tk::captionLayout(c);
    const QString what = control + QStringLiteral(" \"") + cap.text + QLatin1Char('"');

    // drawn in the stand-in of its design face
    QVERIFY2(QFontInfo(cap.font).family().startsWith(QLatin1String("Liberation"))
                 || QFontInfo(cap.font).family() == QLatin1String("Comic Neue")
                 || QFontInfo(cap.font).family() == QLatin1String("DejaVu Sans"),
             qPrintable(what + QStringLiteral(" in ") + QFontInfo(cap.font).family()));
    // the room lies inside the control, and the caption inside its room
    QVERIFY2(QRectF(c->rect()).adjusted(-kSlack, -kSlack, kSlack, kSlack).contains(cap.room), qPrintable(what));
    QVERIFY2(cap.drawn.left() >= cap.room.left() - kSlack && cap.drawn.right() <= cap.room.right() + kSlack,
             qPrintable(what + QStringLiteral(": %1 wide in %2").arg(cap.drawn.width()).arg(cap.room.width())));
    if (cap.wraps) {
        QVERIFY2(cap.drawn.height() <= cap.room.height() + kSlack, qPrintable(what));
        return;
    }
    // a one-line caption is condensed no further than it reads, and shows
    // its first letters, whole, with an ellipsis where letters are left out
    QVERIFY2(stretchOf(cap.font) >= tk::kReadableStretch,
             qPrintable(what + QStringLiteral(" condensed to %1 %").arg(stretchOf(cap.font))));
    const QString shows = what + QStringLiteral(" shows \"%1\"").arg(cap.shown);
    QVERIFY2(!cap.shown.trimmed().isEmpty(), qPrintable(shows));
    if (cap.shown != cap.text)
        QVERIFY2(cap.shown.endsWith(tk::kEllipsis) && cap.text.startsWith(cap.shown.chopped(1)), qPrintable(shows));
    // its ink, descenders and accents included, lies inside the control in
    // height, and inside its room
    const QRectF ink = inkOf(cap);
    const QString inkAt = QStringLiteral(": ink %1..%2 high, room %3..%4, control 0..%5")
                              .arg(ink.top()).arg(ink.bottom()).arg(cap.room.top()).arg(cap.room.bottom()).arg(c->height());
    QVERIFY2(ink.top() >= cap.room.top() - kSlack && ink.bottom() <= cap.room.bottom() + kSlack, qPrintable(what + inkAt));
    QVERIFY2(ink.top() >= -kSlack && ink.bottom() <= c->height() + kSlack, qPrintable(what + inkAt));
    // a one-line caption's words keep clear of the windows over it
    for (const QRectF& word : wordsOf(cap, c))
        for (const QRect& over : windowsOver(c))
            QVERIFY2(word.right() <= over.left() + kSlack || word.left() >= over.right() + 1 - kSlack
                         || word.bottom() <= over.top() + kSlack || word.top() >= over.bottom() + 1 - kSlack,
                     qPrintable(what + QStringLiteral(": a word at %1..%2 under a window at %3..%4")
                                           .arg(word.left()).arg(word.right()).arg(over.left()).arg(over.right() + 1)));
}

void TestFit::meterCaptionsFitTheirBoxes_data()
{
    // Every meter at the largest and the smallest value its variable holds
    // (the credit, the wins and the jackpots are 32-bit cents, the last bet
    // 16-bit coins), in coins and in dollars.
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("firstCaption");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("secondCaption");
    using cabinet::dezeriv;
    const int32_t most = std::numeric_limits<int32_t>::max();
    const int32_t least = std::numeric_limits<int32_t>::min();
    auto row = [](const char* name, const char* a, const QString& ca, const char* b, const QString& cb) {
        QTest::newRow(name) << QString::fromLatin1(a) << ca << QString::fromLatin1(b) << cb;
    };
    // The credit after start-up, insertions and settlements.
    row("credit 0", "PANELBANK", dezeriv::digits(0), "Lblcredit", dezeriv::money(0));
    row("credit 99999.99", "PANELBANK", dezeriv::digits(9999999), "Lblcredit", dezeriv::money(9999999));
    row("credit of ten digits", "PANELBANK", dezeriv::digits(2147483000), "Lblcredit", dezeriv::money(2147483000));
    row("credit near the 32-bit limit", "PANELBANK", dezeriv::digits(most), "Lblcredit", dezeriv::money(most));
    row("credit at the negative limit", "PANELBANK", dezeriv::digits(least), "Lblcredit", dezeriv::money(least));
    // The win meter: a paid spin's start, no win, a count-up, a gamble stake.
    row("paid spin: Good Luck", "LABWIN", QStringLiteral("          Good Luck"), "lblwin", QStringLiteral(" "));
    row("no win", "LABWIN", QStringLiteral("    No Win"), "lblwin", QString());
    row("5-digit win", "LABWIN", dezeriv::digits(12345), "lblwin", dezeriv::money(12345));
    row("7-digit win", "LABWIN", dezeriv::digits(9999999), "lblwin", dezeriv::money(9999999));
    row("largest win", "LABWIN", dezeriv::digits(most), "lblwin", dezeriv::money(most));
    row("smallest win", "LABWIN", dezeriv::digits(least), "lblwin", dezeriv::money(least));
    // The last bet, and this free spin's win in its place.
    row("largest bet played", "lbllast", dezeriv::digits(500), "", QString());
    row("largest bet", "lbllast", dezeriv::digits(std::numeric_limits<int16_t>::max()), "", QString());
    row("smallest bet", "lbllast", dezeriv::digits(std::numeric_limits<int16_t>::min()), "", QString());
    row("this win, largest", "Lblcurrentwin", dezeriv::digits(most), "", QString());
    row("this win, smallest", "Lblcurrentwin", dezeriv::digits(least), "", QString());
    // The jackpots as they grow.
    for (const char* jackpot : {"lblgrand", "lblmajor", "lblminor"}) {
        row(qPrintable(QStringLiteral("%1, largest").arg(jackpot)), jackpot, dezeriv::money(most), "", QString());
        row(qPrintable(QStringLiteral("%1, smallest").arg(jackpot)), jackpot, dezeriv::money(least), "", QString());
    }
}

void TestFit::meterCaptionsFitTheirBoxes()
{
    QFETCH(QString, first);
    QFETCH(QString, firstCaption);
    QFETCH(QString, second);
    QFETCH(QString, secondCaption);
    Machine m;
    auto& w = m.start();
    const cabinet::MeterBox* box = nullptr;
    for (const cabinet::MeterBox& b : cabinet::kMeterBoxes)
        if (first == QLatin1String(b.first))
            box = &b;
    QVERIFY(box);
    const QRectF boxPixels(box->left / 15.0, box->top / 15.0, box->width / 15.0, box->height / 15.0);
    auto* a = qobject_cast<tk::Label*>(w.control(first));
    auto* b = second.isEmpty() ? nullptr : qobject_cast<tk::Label*>(w.control(second));
    QVERIFY(a);
    QCOMPARE(box->second ? QString::fromLatin1(box->second) : QString(), second);
    a->show();
    // (Where the figures stand from top to bottom: meterFiguresStandMidBox.)
    // The game writes the two captions in either order.
    for (int order = 0; order < 2; ++order) {
        if (order == 0 || !b) {
            a->setCaption(firstCaption);
            if (b)
                b->setCaption(secondCaption);
        } else {
            b->setCaption(secondCaption);
            a->setCaption(firstCaption);
        }
        QList<QRectF> inked;
        for (tk::Label* l : {a, b}) {
            if (!l || l->caption().trimmed().isEmpty())
                continue;
            const tk::CaptionLayout cap = tk::captionLayout(l);
            QCOMPARE(QFontInfo(cap.font).family(), QStringLiteral("Liberation Sans"));
            // every digit shows, in letters that still read: a number with a
            // digit left out would read as another number
            QCOMPARE(cap.shown, l->caption());
            QVERIFY2(stretchOf(cap.font) >= tk::kReadableStretch,
                     qPrintable(l->objectName() + QStringLiteral(" condensed to %1 %").arg(stretchOf(cap.font))));
            // the whole caption shows: inside the label, the label's text
            // inside the meter box
            QVERIFY2(cap.drawn.right() <= l->width() + kSlack && cap.drawn.left() >= -kSlack,
                     qPrintable(l->objectName() + QStringLiteral(": %1 wide, label %2").arg(cap.drawn.width()).arg(l->width())));
            const QList<QRectF> words = wordsOf(cap, l);
            QVERIFY(!words.isEmpty());
            const QRectF ink(words.first().left(), words.first().top(), words.last().right() - words.first().left(),
                             words.first().height());
            QVERIFY2(ink.left() >= boxPixels.left() - kSlack && ink.right() <= boxPixels.right() + kSlack,
                     qPrintable(l->objectName() + QStringLiteral(" \"%1\" at %2..%3, box %4..%5")
                                                      .arg(l->caption()).arg(ink.left()).arg(ink.right())
                                                      .arg(boxPixels.left()).arg(boxPixels.right())));
            inked << ink;
        }
        // the two captions of one box do not run into each other
        if (inked.size() == 2)
            QVERIFY2(inked[0].right() < inked[1].left(),
                     qPrintable(QStringLiteral("%1 ends at %2, %3 starts at %4")
                                    .arg(first).arg(inked[0].right()).arg(second).arg(inked[1].left())));
    }
}

void TestFit::meterFiguresKeepTheirDigitsAndGap_data()
{
    QTest::addColumn<QString>("coins");
    QTest::addColumn<QString>("dollars");
    QTest::addColumn<int>("amount");
    QTest::addColumn<bool>("designSize");
    QTest::addColumn<bool>("dollarsFirst");   // the game writes the two captions in either order
    for (const bool dollarsFirst : {false, true}) {
        auto row = [dollarsFirst](const char* name, const char* coins, const char* dollars, int amount, bool designSize) {
            QTest::newRow(qPrintable(QString::fromLatin1(name) + (dollarsFirst ? ", dollars written first" : "")))
                << QString::fromLatin1(coins) << QString::fromLatin1(dollars) << amount << designSize << dollarsFirst;
        };
        row("credit of six digits", "PANELBANK", "Lblcredit", 999999, true);
        row("credit of seven digits", "PANELBANK", "Lblcredit", 2017670, false);
        row("credit of ten digits", "PANELBANK", "Lblcredit", std::numeric_limits<int32_t>::max(), false);
        row("win of five digits", "LABWIN", "lblwin", 12345, true);
        row("grand jackpot win", "LABWIN", "lblwin", 2003350, false);
        row("win of ten digits", "LABWIN", "lblwin", 2147483000, false);
    }
}

// The credit and the win show one amount in coins and in dollars, read as
// one figure. On the screen the coins' digits keep their font's own width
// (a squeezed digit reads as another figure beside the full-width ones of
// the meter next to it) and stand a digit's width clear of the dollars, up
// to ten digits of credit; where the box runs out of room the two are drawn
// smaller together, in the proportion of their design sizes.
void TestFit::meterFiguresKeepTheirDigitsAndGap()
{
    QFETCH(QString, coins);
    QFETCH(QString, dollars);
    QFETCH(int, amount);
    QFETCH(bool, designSize);
    QFETCH(bool, dollarsFirst);
    Machine m;
    auto& w = m.start();
    auto* a = qobject_cast<tk::Label*>(w.control(coins));
    auto* b = qobject_cast<tk::Label*>(w.control(dollars));
    QVERIFY(a && b);
    // from a short amount, as a count-up or a credit grows
    a->setCaption(cabinet::dezeriv::digits(5));
    b->setCaption(cabinet::dezeriv::money(5));
    if (dollarsFirst)
        b->setCaption(cabinet::dezeriv::money(amount));
    a->setCaption(cabinet::dezeriv::digits(amount));
    b->setCaption(cabinet::dezeriv::money(amount));
    const tk::CaptionLayout ca = tk::captionLayout(a), cb = tk::captionLayout(b);
    QCOMPARE(ca.shown, a->caption());
    QCOMPARE(cb.shown, b->caption());

    // drawn in their fonts' own widths, smaller together or not at all
    QCOMPARE(stretchOf(ca.font), 100);
    QCOMPARE(stretchOf(cb.font), 100);
    const int designA = a->designFont().pixelSize(), designB = b->designFont().pixelSize();
    const int sizeA = QFontInfo(ca.font).pixelSize(), sizeB = QFontInfo(cb.font).pixelSize();
    if (designSize) {
        QCOMPARE(sizeA, designA);
        QCOMPARE(sizeB, designB);
    } else {
        QVERIFY2(sizeA < designA && sizeB < designB, qPrintable(QStringLiteral("%1 and %2 pixels").arg(sizeA).arg(sizeB)));
        QVERIFY2(std::abs(double(sizeB) - double(sizeA) * designB / designA) <= 0.5 + kSlack,
                 qPrintable(QStringLiteral("%1 and %2 pixels, designed %3 and %4").arg(sizeA).arg(sizeB).arg(designA).arg(designB)));
    }

    // what the player sees: the coins in yellow, the dollars in white, inside
    // the meter's box
    const cabinet::MeterBox* box = nullptr;
    for (const cabinet::MeterBox& mb : cabinet::kMeterBoxes)
        if (coins == QLatin1String(mb.first))
            box = &mb;
    QVERIFY(box);
    w.show();
    const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inside = QRect(tk::px(box->left), tk::px(box->top), tk::px(box->width), tk::px(box->height)).adjusted(3, 2, -3, -2);
    auto columns = [&](auto isInk) {
        int first = -1, last = -1;
        for (int x = inside.left(); x <= inside.right(); ++x)
            for (int y = inside.top(); y <= inside.bottom(); ++y)
                if (isInk(QColor(shot.pixel(x, y)))) {
                    if (first < 0)
                        first = x;
                    last = x;
                    break;
                }
        return std::pair(first, last);
    };
    const auto yellow = columns([](const QColor& c) { return c.red() > 150 && c.green() > 150 && c.blue() < 120; });
    const auto white = columns([](const QColor& c) {
        return c.red() > 150 && c.green() > 150 && c.blue() > 150 && std::abs(c.red() - c.blue()) < 60;
    });
    QVERIFY(yellow.first >= 0 && white.first >= 0);
    const int digitsShown = a->caption().size();
    const qreal digit = QFontMetricsF(ca.font).horizontalAdvance(QLatin1Char('0'));
    const int inkWide = yellow.second - yellow.first + 1;
    const int gap = white.first - yellow.second - 1;
    const QString seen = QStringLiteral("%1 digits over %2 pixels, %3 pixels before the dollars; a digit %4 pixels")
                             .arg(digitsShown).arg(inkWide).arg(gap).arg(digit);
    // every digit as wide as its font's (the ink lacks only the outer
    // bearings of the first and the last)
    QVERIFY2(inkWide >= (digitsShown - 1) * digit, qPrintable(seen));
    // a clear gap of a digit's width before the dollars
    QVERIFY2(gap >= std::floor(digit), qPrintable(seen));
    QVERIFY2(white.second <= inside.right() - 1, qPrintable(seen));

    // a short amount after it takes the design sizes again
    a->setCaption(cabinet::dezeriv::digits(375));
    b->setCaption(cabinet::dezeriv::money(375));
    QCOMPARE(QFontInfo(tk::captionLayout(a).font).pixelSize(), designA);
    QCOMPARE(QFontInfo(tk::captionLayout(b).font).pixelSize(), designB);
}

void TestFit::meterFiguresStandMidBox_data()
{
    // A meter's captions at the design size and drawn smaller, up to the
    // limits of its variable, and the words the win meter shows.
    QTest::addColumn<QStringList>("labels");
    QTest::addColumn<QStringList>("captions");
    using cabinet::dezeriv;
    const int32_t most = std::numeric_limits<int32_t>::max();
    const int32_t least = std::numeric_limits<int32_t>::min();
    auto pair = [](const char* name, const char* coins, const char* dollars, int amount) {
        QTest::newRow(name) << QStringList{QString::fromLatin1(coins), QString::fromLatin1(dollars)}
                            << QStringList{dezeriv::digits(amount), dezeriv::money(amount)};
    };
    pair("credit of six digits", "PANELBANK", "Lblcredit", 999999);
    pair("credit after a grand jackpot", "PANELBANK", "Lblcredit", 2010890);
    pair("credit of ten digits", "PANELBANK", "Lblcredit", 2147483000);
    pair("credit near the 32-bit limit", "PANELBANK", "Lblcredit", most);
    pair("credit at the negative limit", "PANELBANK", "Lblcredit", least);
    pair("win of five digits", "LABWIN", "lblwin", 12345);
    pair("grand jackpot win", "LABWIN", "lblwin", 2001500);
    pair("win of ten digits", "LABWIN", "lblwin", 2147483000);
    pair("smallest win", "LABWIN", "lblwin", least);
    auto one = [](const char* name, const char* label, const QString& caption) {
        QTest::newRow(name) << QStringList{QString::fromLatin1(label)} << QStringList{caption};
    };
    one("paid spin: Good Luck", "LABWIN", QStringLiteral("          Good Luck"));
    one("no win", "LABWIN", QStringLiteral("    No Win"));
    one("last bet", "lbllast", dezeriv::digits(50));
    one("largest bet", "lbllast", dezeriv::digits(std::numeric_limits<int16_t>::max()));
    one("smallest bet", "lbllast", dezeriv::digits(std::numeric_limits<int16_t>::min()));
    one("this win", "Lblcurrentwin", dezeriv::digits(125));
    one("this win, largest", "Lblcurrentwin", dezeriv::digits(most));
    one("this win, smallest", "Lblcurrentwin", dezeriv::digits(least));
    for (const char* jackpot : {"lblgrand", "lblmajor", "lblminor"}) {
        one(jackpot, jackpot, dezeriv::money(200330));
        one(qPrintable(QStringLiteral("%1, largest").arg(jackpot)), jackpot, dezeriv::money(most));
        one(qPrintable(QStringLiteral("%1, smallest").arg(jackpot)), jackpot, dezeriv::money(least));
    }
}

// Drawn at its design size or smaller, a meter's figure stands in the middle
// of its box from top to bottom: as many rows of the box above its ink as
// below it, to half a row (a figure of an even number of rows in a box of an
// odd number, or the other way round, can do no better). Rows of grabs of
// the window with the captions and without them; a row is ink where a pixel
// of it differs from the box by a third of the letters' light or more.
void TestFit::meterFiguresStandMidBox()
{
    QFETCH(QStringList, labels);
    QFETCH(QStringList, captions);
    Machine m;
    auto& w = m.start();
    QList<tk::Label*> shown;
    for (const QString& name : labels) {
        auto* l = qobject_cast<tk::Label*>(w.control(name));
        QVERIFY(l);
        l->show();
        shown << l;
    }
    const cabinet::MeterBox* box = nullptr;
    for (const cabinet::MeterBox& mb : cabinet::kMeterBoxes)
        if (labels.first() == QLatin1String(mb.first))
            box = &mb;
    QVERIFY(box);
    w.show();
    for (int i = 0; i < shown.size(); ++i)
        shown[i]->setCaption(captions[i]);
    const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect outer(tk::px(box->left), tk::px(box->top), tk::px(box->width), tk::px(box->height));
    QList<QRect> places;
    for (tk::Label* l : shown)
        places << (QRect(l->x(), outer.top(), l->width(), outer.height()) & outer);
    for (tk::Label* l : shown)
        l->setCaption(QString());
    const QImage bare = w.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const qreal middle = (outer.top() + outer.bottom()) / 2.0;
    for (int i = 0; i < shown.size(); ++i) {
        const QRect& columns = places[i];
        int first = -1, last = -1;
        for (int y = columns.top(); y <= columns.bottom(); ++y)
            for (int x = columns.left(); x <= columns.right(); ++x) {
                const QRgb a = shot.pixel(x, y), b = bare.pixel(x, y);
                if (std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))}) > 80) {
                    if (first < 0)
                        first = y;
                    last = y;
                    break;
                }
            }
        const QString seen = QStringLiteral("%1 \"%2\": box rows %3..%4 (middle %5), ink rows %6..%7 (middle %8)")
                                 .arg(shown[i]->objectName(), captions[i]).arg(outer.top()).arg(outer.bottom())
                                 .arg(middle).arg(first).arg(last).arg((first + last) / 2.0);
        QVERIFY2(first >= 0, qPrintable(seen));
        QVERIFY2(std::abs((first + last) / 2.0 - middle) <= 0.5, qPrintable(seen));
    }
}

void TestFit::paidSpinShowsGoodLuckWhole()
{
    // While the reels turn, the win meter says "Good Luck", whole: the win
    // meter's label is not cut by the last-bet header beside the box.
    Machine m;
    m.store("bank", "5000");
    m.store("currentplayer", kLongName);
    auto& w = m.start();
    w.LABWIN->setCaption(cabinet::dezeriv::digits(9999999));
    w.lblwin->setCaption(cabinet::dezeriv::money(9999999));
    w.play(1)->setValue(1);   // the doubles draw at once; the captions of the start stay to check
    w.LABWIN->setCaption(QStringLiteral("          Good Luck"));
    w.lblwin->setCaption(QStringLiteral(" "));
    const tk::CaptionLayout cap = tk::captionLayout(w.LABWIN);
    const qreal right = w.LABWIN->x() + cap.drawn.right();
    QVERIFY2(right <= w.LABLASTBET->x() + kSlack, qPrintable(QString::number(right)));
    QVERIFY(cap.drawn.right() <= w.LABWIN->width() + kSlack);
}

void TestFit::slotNamesStayReadable_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("whole");
    QTest::newRow("twelve W") << kLongName << false;
    QTest::newRow("twelve M") << QStringLiteral("MMMMMMMMMMMM") << false;
    QTest::newRow("a name condensed a little") << QStringLiteral("MAXIMILIANUS") << true;
    QTest::newRow("twelve I") << QStringLiteral("IIIIIIIIIIII") << true;
}

void TestFit::slotNamesStayReadable()
{
    // A name too wide for its slot button is condensed only as far as its
    // letters stay letters; past that it shows as many whole letters from
    // its start as fit before an ellipsis, which tells that letters are
    // left out.
    QFETCH(QString, name);
    QFETCH(bool, whole);
    Machine m;
    m.store("currentplayer", name);
    m.start();
    m.w->btnoptions_MouseDown(1, 0, 0, 0);
    QVERIFY(m.w->optionsWindow);
    const tk::OptionButton* slot = m.w->optionsWindow->machine(1);
    QVERIFY(slot);
    QCOMPARE(slot->caption(), name);
    const tk::CaptionLayout cap = tk::captionLayout(slot);
    const QFontMetricsF fm(cap.font);
    QVERIFY2(stretchOf(cap.font) >= tk::kReadableStretch, qPrintable(QString::number(stretchOf(cap.font))));
    QVERIFY(fm.horizontalAdvance(cap.shown) <= cap.room.width() + kSlack);
    if (whole) {
        QCOMPARE(cap.shown, name);
        return;
    }
    QCOMPARE(stretchOf(cap.font), tk::kReadableStretch);
    QVERIFY2(cap.shown.endsWith(tk::kEllipsis), qPrintable(cap.shown));
    const QString start = cap.shown.chopped(1);
    QVERIFY2(start.size() >= 6 && name.startsWith(start), qPrintable(cap.shown));
    QVERIFY(fm.horizontalAdvance(name.left(start.size() + 1) + tk::kEllipsis) > cap.room.width());
}

void TestFit::dialogControlsWithoutADesignFontUseTheDialogFont()
{
    // The name box and the about box's OK have no font of their own in the
    // design: they take the dialogs' small sans, not the large bold serif of
    // the frame around the name box.
    Machine m;
    m.start();
    m.w->btnoptions_MouseDown(1, 0, 0, 0);
    QVERIFY(m.w->optionsWindow);
    windows::aboutvantros about(*m.w);
    for (const QWidget* c : {static_cast<const QWidget*>(m.w->optionsWindow->player1), static_cast<const QWidget*>(about.cmdOK)}) {
        const QFontInfo info(c->font());
        QCOMPARE(info.family(), QStringLiteral("Liberation Sans"));
        QCOMPARE(info.pixelSize(), 11);
        QVERIFY(!info.bold());
    }
}

void TestFit::picturesFitTheirControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QSize>("room");   // pixels of the design size, inside any border
    for (const cabinet::ControlSpec& s : cabinet::mainWindowLayout()) {
        if (!s.picture || (s.flags & cabinet::Stretch))
            continue;   // a stretched picture always fits
        const int border = (s.flags & cabinet::Border3D) ? 2 : (s.flags & cabinet::FlatBorder) ? 1 : 0;
        const QSize room(tk::px(s.width) - 2 * border, tk::px(s.height) - 2 * border);
        QString name = QString::fromLatin1(s.name);
        if (s.index > 0)
            name += QStringLiteral("(%1)").arg(s.index);
        QTest::newRow(qPrintable(name)) << name << QString::fromLatin1(s.picture) << room;
    }
    QTest::newRow("the window's background") << "dezeriv" << "background" << QSize(820, 602);
    QTest::newRow("the paytable window") << "vantrospays" << "paytable" << QSize(518, 519);
}

void TestFit::picturesFitTheirControls()
{
    QFETCH(QString, control);
    QFETCH(QString, picture);
    QFETCH(QSize, room);
    Machine m;   // registers the pictures
    m.start();
    const QImage img = resource(picture);
    QVERIFY2(!img.isNull(), qPrintable(picture));
    QVERIFY2(img.width() <= room.width() && img.height() <= room.height(),
             qPrintable(QStringLiteral("%1 is %2 x %3 in %4 x %5").arg(picture).arg(img.width()).arg(img.height())
                            .arg(room.width()).arg(room.height())));
}

void TestFit::listPicturesFitTheirControls_data()
{
    // Each list picture the game puts into a control; the design shows only
    // the middle of the small suit pictures in the history's buttons.
    QTest::addColumn<QString>("list");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("clippedByDesign");
    QTest::newRow("payline tabs") << "linepics" << 1 << 50 << "lin(1)" << false;
    QTest::newRow("scatter frames") << "ImageList1" << 1 << 18 << "flasher(1)" << false;
    QTest::newRow("wild frames and the blank cell") << "ImageList2" << 1 << 6 << "flasher(1)" << false;
    QTest::newRow("bell frames") << "morphing" << 1 << 9 << "flasher(1)" << false;
    QTest::newRow("jackpot banners") << "jackpotwin" << 1 << 12 << "jackpotpicture" << false;
    QTest::newRow("suits on the suit bets") << "imagelistcards" << 6 << 9 << "suitbet(1)" << false;
    QTest::newRow("suits in the history") << "imagelistcards" << 6 << 9 << "historypic(1)" << true;
}

void TestFit::listPicturesFitTheirControls()
{
    QFETCH(QString, list);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, control);
    QFETCH(bool, clippedByDesign);
    Machine m;
    auto& w = m.start();
    const auto* c = dynamic_cast<const tk::TwipGeometry*>(w.control(control));
    QVERIFY(c);
    const QSize room(tk::px(c->Width()), tk::px(c->Height()));
    for (int i = from; i <= to; ++i) {
        const QImage img = listResource(list, i);
        QVERIFY(!img.isNull());
        const bool fits = img.width() <= room.width() && img.height() <= room.height();
        QVERIFY2(fits != clippedByDesign, qPrintable(QStringLiteral("%1 %2: %3 x %4 in %5 x %6").arg(list).arg(i)
                                                         .arg(img.width()).arg(img.height()).arg(room.width()).arg(room.height())));
        if (clippedByDesign) {
            // what is cut off is the picture's rim, never its suit: no pixel
            // of the suit's red or black lies outside the middle shown
            const QRect shown((img.width() - room.width()) / 2, (img.height() - room.height()) / 2, room.width(),
                              room.height());
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x) {
                    const QColor px = img.pixelColor(x, y);
                    const bool red = px.red() > 150 && px.green() < 100 && px.blue() < 100;
                    const bool black = px.value() < 80;
                    if (px.alpha() > 128 && (red || black) && !shown.contains(x, y))
                        QFAIL(qPrintable(QStringLiteral("%1 %2: suit pixel at %3,%4 outside the middle shown")
                                             .arg(list).arg(i).arg(x).arg(y)));
                }
        }
    }
}

void TestFit::historyCardsSitInTheirWell()
{
    // The gamble panel's picture has a well for the history's cards: its rim
    // runs round the five slots with even margins above and below, and left
    // and right, and the "past history" caption beneath keeps clear of the
    // rim and of the cards. Pixels of the panel's picture, which lies inside
    // the panel's border.
    Machine m;
    auto& w = m.start();
    const QImage panel = resource("pandouble");
    QVERIFY(!panel.isNull());
    const QPoint inset(w.pandouble->borderInset(), w.pandouble->borderInset());
    QRect seats;
    for (int i = 1; i <= 5; ++i)
        seats |= w.historypic(i)->geometry().translated(-inset);
    // the rim's gold line over the panel's blue
    auto rim = [&panel](int x, int y) {
        const QColor c = panel.pixelColor(x, y);
        return c.red() > 40 && c.red() >= c.blue();
    };
    auto firstRim = [&](QPoint at, QPoint step) {
        while (QRect(QPoint(0, 0), panel.size()).contains(at) && !rim(at.x(), at.y()))
            at += step;
        return at;
    };
    const int middleRow = seats.center().y();
    const int left = firstRim(QPoint(seats.center().x(), middleRow), QPoint(-1, 0)).x();
    const int right = firstRim(QPoint(seats.center().x(), middleRow), QPoint(1, 0)).x();
    const QString across = QStringLiteral("cards %1..%2, rim at %3 and %4").arg(seats.left()).arg(seats.right()).arg(left).arg(right);
    QVERIFY2(left < seats.left() && right > seats.right(), qPrintable(across));
    QVERIFY2(seats.left() - left == right - seats.right(), qPrintable(across));
    int lowestRim = 0;
    for (int i = 1; i <= 5; ++i) {
        const int x = w.historypic(i)->geometry().translated(-inset).center().x();
        const int top = firstRim(QPoint(x, middleRow), QPoint(0, -1)).y();
        const int bottom = firstRim(QPoint(x, middleRow), QPoint(0, 1)).y();
        const QString down = QStringLiteral("card %1 at x %2: cards %3..%4, rim at %5 and %6")
                                 .arg(i).arg(x).arg(seats.top()).arg(seats.bottom()).arg(top).arg(bottom);
        QVERIFY2(top < seats.top() && bottom > seats.bottom(), qPrintable(down));
        QVERIFY2(seats.top() - top == bottom - seats.bottom(), qPrintable(down));
        lowestRim = std::max(lowestRim, bottom);
    }
    // the caption's ink lies below the rim's row, so clear of the cards too
    const tk::CaptionLayout cap = tk::captionLayout(w.Lblpasthistory);
    QCOMPARE(cap.shown, QStringLiteral("past history"));
    const QRectF ink = cap.ink.translated(w.Lblpasthistory->pos() - inset);
    QVERIFY2(ink.top() >= lowestRim + 1, qPrintable(QStringLiteral("ink from %1, rim at %2").arg(ink.top()).arg(lowestRim)));
    for (int i = 1; i <= 5; ++i)
        QVERIFY(!ink.intersects(QRectF(w.historypic(i)->geometry().translated(-inset))));
}

void TestFit::pastHistoryStandsMidwayBetweenWellAndSlot()
{
    // The "past history" caption stands in the middle of the band between
    // the cards' well and the result slot of the panel's picture: as many
    // free rows above its ink as below it, one at least. Rows of the panel's
    // picture, through the caption's middle column.
    Machine m;
    auto& w = m.start();
    const QImage panel = resource("pandouble");
    const QPoint inset(w.pandouble->borderInset(), w.pandouble->borderInset());
    const tk::CaptionLayout cap = tk::captionLayout(w.Lblpasthistory);
    const QRectF ink = cap.ink.translated(w.Lblpasthistory->pos() - inset);
    const int first = int(std::floor(ink.top() + kSlack));
    const int last = int(std::ceil(ink.bottom() - kSlack)) - 1;
    const int x = int(ink.center().x());
    auto rim = [&panel, x](int y) {
        const QColor c = panel.pixelColor(x, y);
        return c.red() > 40 && c.red() >= c.blue();
    };
    int above = first - 1;
    while (above >= 0 && !rim(above))
        --above;
    int below = last + 1;
    while (below < panel.height() && !rim(below))
        ++below;
    const QString rows = QStringLiteral("ink rows %1..%2, rims at rows %3 and %4").arg(first).arg(last).arg(above).arg(below);
    QVERIFY2(above >= 0 && below < panel.height(), qPrintable(rows));
    QVERIFY2(first - above - 1 >= 1, qPrintable(rows));
    QVERIFY2(first - above - 1 == below - last - 1, qPrintable(rows));
}

void TestFit::historyCardsShowTheWellRoundThem_data() { suitRows(); }

void TestFit::historyCardsShowTheWellRoundThem()
{
    // A card of the history stands in its button with the well showing round
    // it inside the bevel, 2 or 3 pixels on every side, and its pip keeps 2
    // pixels of the card round it. Pixels of the panel as drawn, with the
    // button shown and hidden.
    QFETCH(int, suit);
    Machine m;
    auto& w = m.start();
    tk::CommandButton* b = showHistoryCard(w, suit);
    const QRect r = b->geometry();
    const auto [with, under] = grabOverPanel(w, b);
    // inside the bevel: what differs from the well is the card
    QRect card;
    for (int y = 1; y < r.height() - 1; ++y)
        for (int x = 1; x < r.width() - 1; ++x)
            if (with.pixel(x, y) != under.pixel(x, y))
                card |= QRect(x, y, 1, 1);
    // the pip: red or near-black inside the card's outermost pixels (which
    // blend the card's edge with the dark well)
    QRect pip;
    for (int y = card.top() + 1; y < card.bottom(); ++y)
        for (int x = card.left() + 1; x < card.right(); ++x) {
            const QColor c = with.pixelColor(x, y);
            const bool red = c.red() > 150 && c.green() < 100 && c.blue() < 100;
            const bool black = c.value() < 80;
            if (red || black)
                pip |= QRect(x, y, 1, 1);
        }
    const QString where = QStringLiteral("button 0..%1 x 0..%2 with its bevel on the outer rows and columns; card %3..%4 x %5..%6, pip %7..%8 x %9..%10")
                              .arg(r.width() - 1).arg(r.height() - 1)
                              .arg(card.left()).arg(card.right()).arg(card.top()).arg(card.bottom())
                              .arg(pip.left()).arg(pip.right()).arg(pip.top()).arg(pip.bottom());
    for (const int well : {card.left() - 1, card.top() - 1, r.width() - 2 - card.right(), r.height() - 2 - card.bottom()})
        QVERIFY2(well >= 2 && well <= 3, qPrintable(where));
    QVERIFY2(!pip.isEmpty() && card.adjusted(2, 2, -2, -2).contains(pip), qPrintable(where));
}

void TestFit::amountAtRiskStandsMidPlate_data()
{
    QTest::addColumn<int>("stake");
    QTest::newRow("50") << 50;
    QTest::newRow("4000") << 4000;
    QTest::newRow("600000000") << 600000000;
}

void TestFit::amountAtRiskStandsMidPlate()
{
    // The amount at risk reads in the middle of its plate on the panel's
    // picture: the middle of its ink within a pixel of the middle of the
    // plate's light inside.
    QFETCH(int, stake);
    Machine m;
    auto& w = m.start();
    w.risklab->setCaption(QStringLiteral("At Risk  ") + QString::number(stake));
    const QImage panel = resource("pandouble");
    const QPoint inset(w.pandouble->borderInset(), w.pandouble->borderInset());
    const QRectF ink = tk::captionLayout(w.risklab).ink.translated(w.risklab->pos() - inset);
    const int y = int(ink.center().y());
    auto light = [&panel, y](int x) {
        const QColor c = panel.pixelColor(x, y);
        return c.red() > 235 && c.green() > 215 && c.blue() > 160;
    };
    int left = int(ink.center().x()), right = left;
    QVERIFY(light(left));
    while (left > 0 && light(left - 1))
        --left;
    while (right + 1 < panel.width() && light(right + 1))
        ++right;
    const qreal plate = (left + right + 1) / 2.0;
    QVERIFY2(std::abs(ink.center().x() - plate) <= 1.0,
             qPrintable(QStringLiteral("ink %1..%2, plate's inside %3..%4").arg(ink.left()).arg(ink.right()).arg(left).arg(right)));
}

void TestFit::riskCaptionStandsInTheMiddleOfThePlate_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("a small stake") << QStringLiteral("At Risk  50");
    QTest::newRow("a large stake") << QStringLiteral("At Risk  600000000");
    QTest::newRow("a lost bet") << QStringLiteral("    No Win  ");
}

void TestFit::riskCaptionStandsInTheMiddleOfThePlate()
{
    // The words on the plate of the panel's picture stand in its middle:
    // from top to bottom within a pixel, from left to right within half a
    // pixel, the blanks round "No Win" included. The plate is everything
    // light or gold round the middle of the words' ink, up to the panel's
    // dark blue.
    QFETCH(QString, caption);
    Machine m;
    auto& w = m.start();
    w.pandouble->show();
    w.risklab->setCaption(caption);
    const QImage panel = resource("pandouble");
    const QPoint inset(w.pandouble->borderInset(), w.pandouble->borderInset());
    const QRectF ink = tk::captionLayout(w.risklab).ink.translated(w.risklab->pos() - inset);
    QVERIFY(!ink.isEmpty());
    const QPoint mid(int(ink.center().x()), int(ink.center().y()));
    auto plate = [&panel](int x, int y) { return panel.valid(x, y) && panel.pixelColor(x, y).red() > 100; };
    QVERIFY(plate(mid.x(), mid.y()));
    int top = mid.y(), bottom = mid.y(), left = mid.x(), right = mid.x();
    while (plate(mid.x(), top - 1))
        --top;
    while (plate(mid.x(), bottom + 1))
        ++bottom;
    while (plate(left - 1, mid.y()))
        --left;
    while (plate(right + 1, mid.y()))
        ++right;
    const QString where = QStringLiteral("ink %1..%2 x %3..%4, plate %5..%6 x %7..%8")
                              .arg(ink.left()).arg(ink.right()).arg(ink.top()).arg(ink.bottom())
                              .arg(left).arg(right + 1).arg(top).arg(bottom + 1);
    QVERIFY2(std::abs(ink.center().y() - (top + bottom + 1) / 2.0) <= 1.0, qPrintable(where));
    QVERIFY2(std::abs(ink.center().x() - (left + right + 1) / 2.0) <= 0.5, qPrintable(where));
}

void TestFit::historyCardsLeaveTheWellsRimClear_data() { suitRows(); }

void TestFit::historyCardsLeaveTheWellsRimClear()
{
    // A history card's bevel is the card's own edge: the rows and columns of
    // its button next to the well's rim show the well, as they do with the
    // button hidden, and the card it frames is lit above (a white top row)
    // and shaded below (a dark bottom row).
    QFETCH(int, suit);
    Machine m;
    auto& w = m.start();
    tk::CommandButton* b = showHistoryCard(w, suit);
    const QRect r = b->geometry();
    const auto [with, under] = grabOverPanel(w, b);
    QRect card;
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            const bool edge = x == 0 || y == 0 || x == r.width() - 1 || y == r.height() - 1;
            if (with.pixel(x, y) == under.pixel(x, y))
                continue;
            QVERIFY2(!edge, qPrintable(QStringLiteral("at %1, %2 along the rim: %3 over the well's %4")
                                           .arg(x).arg(y).arg(QColor(with.pixel(x, y)).name(), QColor(under.pixel(x, y)).name())));
            card |= QRect(x, y, 1, 1);
        }
    QVERIFY(!card.isEmpty());
    QCOMPARE(with.pixel(card.center().x(), card.top()), qRgb(255, 255, 255));
    QCOMPARE(with.pixel(card.center().x(), card.bottom()), qRgb(64, 64, 64));
}

void TestFit::suitBetsShowAFaceRoundALargePip_data() { suitRows(); }

void TestFit::suitBetsShowAFaceRoundALargePip()
{
    // A suit bet reads as a button: round the part of its suit picture that
    // shows (the card), inside its bevel and the pixel of the panel that the
    // colour bets also keep within theirs, nine in ten pixels are its own
    // face, not the panel beneath; and the card's pip reaches across all of
    // the card but 6 pixels, in its longer direction.
    QFETCH(int, suit);
    Machine m;
    auto& w = m.start();
    w.panfreespin->hide();
    w.show();
    w.doublebutton->setEnabled(true);
    w.doublebutton_MouseDown(1, 0, 0, 0);   // the opening puts the suit pictures on
    tk::CommandButton* b = w.suitbet(suit);
    const QImage picture = b->picture().toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!picture.isNull());
    const QRect r = b->geometry();
    QRect card;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) != 0)
                card |= QRect(x, y, 1, 1);
    card.translate((r.width() - picture.width()) / 2, (r.height() - picture.height()) / 2);
    const auto [with, under] = grabOverPanel(w, b);
    int round = 0, face = 0;
    for (int y = 2; y < r.height() - 2; ++y)
        for (int x = 2; x < r.width() - 2; ++x) {
            if (card.contains(x, y))
                continue;
            ++round;
            face += with.pixel(x, y) != under.pixel(x, y);
        }
    QRect pip;
    for (int y = card.top() + 1; y < card.bottom(); ++y)
        for (int x = card.left() + 1; x < card.right(); ++x) {
            const QColor c = with.pixelColor(x, y);
            if (std::min({c.red(), c.green(), c.blue()}) < 120)
                pip |= QRect(x, y, 1, 1);
        }
    const QString where = QStringLiteral("card %1 x %2 at %3, %4; face on %5 of the %6 pixels round it; pip %7 x %8")
                              .arg(card.width()).arg(card.height()).arg(card.left()).arg(card.top())
                              .arg(face).arg(round).arg(pip.width()).arg(pip.height());
    QVERIFY2(round > 0 && face * 10 >= round * 9, qPrintable(where));
    QVERIFY2(std::max(pip.width(), pip.height()) >= std::min(card.width(), card.height()) - 6, qPrintable(where));
}

void TestFit::betBevelsKeepOffThePanelsFrames_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("hearts") << "suitbet(1)";
    QTest::newRow("clubs") << "suitbet(2)";
    QTest::newRow("diamonds") << "suitbet(3)";
    QTest::newRow("spades") << "suitbet(4)";
    QTest::newRow("red") << "betred";
    QTest::newRow("take win") << "cancelbet";
    QTest::newRow("black") << "betblack";
}

void TestFit::betBevelsKeepOffThePanelsFrames()
{
    // A bet button's bevel, and the pixel of the panel it keeps round its
    // face, lie on the panel's blue ground: never across the gold frame of
    // the card or the rim of the history's well, which would read as lines
    // cut through them. The card keeps its gold frame all round it. Pixels of
    // the panel as drawn, with the button shown and hidden.
    QFETCH(QString, button);
    Machine m;
    auto& w = m.start();
    w.panfreespin->hide();
    w.show();
    w.doublebutton->setEnabled(true);
    w.doublebutton_MouseDown(1, 0, 0, 0);
    auto* b = qobject_cast<tk::CommandButton*>(w.control(button));
    QVERIFY(b);
    const QRect r = b->geometry();
    const auto [with, under] = grabOverPanel(w, b);
    auto frame = [](QRgb px) {
        const QColor c(px);
        return c.red() > 40 && c.red() >= c.blue();
    };
    for (int y = 0; y < r.height(); ++y)
        for (int x = 0; x < r.width(); ++x) {
            const int ring = std::min({x, y, r.width() - 1 - x, r.height() - 1 - y});
            if (ring > 1)
                continue;
            QVERIFY2(!frame(under.pixel(x, y)),
                     qPrintable(QStringLiteral("%1 at %2, %3 of the panel (%4 in from its edge): %5 over the panel's %6")
                                    .arg(button).arg(r.left() + x).arg(r.top() + y).arg(ring)
                                    .arg(QColor(with.pixel(x, y)).name(), QColor(under.pixel(x, y)).name())));
        }
    // the card's frame: two pixels of gold outside its holder, all along
    // each side
    const QImage panel = w.pandouble->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect card = w.piccardholder->geometry();
    for (int out = 1; out <= 2; ++out) {
        for (int x = card.left() + 4; x <= card.right() - 4; ++x)
            for (const int y : {card.top() - out, card.bottom() + out})
                QVERIFY2(frame(panel.pixel(x, y)), qPrintable(QStringLiteral("no frame at %1, %2").arg(x).arg(y)));
        for (int y = card.top() + 4; y <= card.bottom() - 4; ++y)
            for (const int x : {card.left() - out, card.right() + out})
                QVERIFY2(frame(panel.pixel(x, y)), qPrintable(QStringLiteral("no frame at %1, %2").arg(x).arg(y)));
    }
}

SLOTS_TEST_MAIN(TestFit)
#include "test_fit.moc"
