// The main window as designed: geometry, start states, arrays, picture
// lists and timers.
#include "common/machine.h"
#include "common/testmain.h"
#include "toolkit/units.h"

#include <cmath>
#include <vector>

class TestLayout : public QObject {
    Q_OBJECT
private slots:
    void init() { m = std::make_unique<testsupport::Machine>(); m->w = std::make_unique<cabinet::dezeriv>(m->doubles.services()); }
    void cleanup() { m.reset(); }
    void window();
    void controls_data();
    void controls();
    void arrays();
    void reelWindowsHoldTheirCells();
    void stripsShowTheirStripPictures_data();
    void stripsShowTheirStripPictures();
    void pictureLists();
    void timers();
    void stacking();
    void borders_data();
    void borders();
    void pictureButtonsShowWhatLiesUnderThem_data();
    void pictureButtonsShowWhatLiesUnderThem();
    void returnPlaqueSitsInsideTheRecess();
    void pressedLookIsTheButtonPressedIn_data();
    void pressedLookIsTheButtonPressedIn();

private:
    std::unique_ptr<testsupport::Machine> m;
};

void TestLayout::window()
{
    auto& w = *m->w;
    QCOMPARE(w.size(), QSize(820, 602));
    QCOMPARE(w.caption(), QString("Slots_VeziZarovaz"));
    QVERIFY(w.KeyPreview);
    QCOMPARE(w.client()->backColor(), QColor(Qt::white));
    QCOMPARE(w.client()->picture().size(), QSize(800, 600));
}

void TestLayout::controls_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");   // position and size in pixels
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("parent");
    // Sizes of pictures that size their control follow the picture, plus the
    // border of a bordered picture box; a control inside a bordered box sits
    // inside the border (the control panel's 3D edge is 2 pixels, the flat
    // gamble panel's and wheel board's line 1 pixel).
    QTest::newRow("PANELBANK") << "PANELBANK" << QRect(175, 10, -1, -1) << true << true << "";
    QTest::newRow("Lblcredit") << "Lblcredit" << QRect(239, 10, 73, 22) << true << true << "";
    QTest::newRow("lblgrand") << "lblgrand" << QRect(205, 33, 82, 21) << true << true << "";
    QTest::newRow("Lblcurrentwin") << "Lblcurrentwin" << QRect(649, 10, -1, -1) << false << true << "";
    QTest::newRow("LABTHISWIN") << "LABTHISWIN" << QRect(499, 9, 111, 19) << false << true << "";
    QTest::newRow("Image2") << "Image2" << QRect(0, 0, 57, 65) << true << true << "";
    QTest::newRow("btnopenmenu") << "btnopenmenu" << QRect(742, 0, 56, 67) << true << true << "";
    QTest::newRow("menupic") << "menupic" << QRect(680, 64, 121, 177) << false << true << "";
    QTest::newRow("xit") << "xit" << QRect(8, 128, 104, 34) << true << true << "menupic";
    QTest::newRow("Picture1") << "Picture1" << QRect(67, 70, 125, 375) << true << true << "";
    QTest::newRow("Picture5") << "Picture5" << QRect(616, 70, 125, 375) << true << true << "";
    QTest::newRow("reel3") << "reel3" << QRect(0, 0, 125, 3625) << true << true << "Picture3";
    QTest::newRow("flasher(5)") << "flasher(5)" << QRect(0, 125, 125, 125) << false << true << "Picture2";
    QTest::newRow("lin(1)") << "lin(1)" << QRect(9, 241, 52, 27) << true << true << "";
    QTest::newRow("lin(20)") << "lin(20)" << QRect(749, 271, 52, 27) << true << false << "";
    QTest::newRow("lin(26)") << "lin(26)" << QRect(749, 241, 52, 27) << true << true << "";
    QTest::newRow("panfreespin") << "panfreespin" << QRect(0, 460, 804, 139) << true << true << "";
    QTest::newRow("payline(1)") << "payline(1)" << QRect(43, 14, 61, 41) << true << true << "panfreespin";
    QTest::newRow("doublebutton") << "doublebutton" << QRect(576, 14, 106, 97) << true << false << "panfreespin";
    QTest::newRow("pplay(6)") << "pplay(6)" << QRect(362, 56, 57, 44) << true << true << "panfreespin";
    QTest::newRow("notes") << "notes" << QRect(494, 56, 77, 44) << true << true << "panfreespin";
    QTest::newRow("dollar1") << "dollar1" << QRect(714, 2, 73, 49) << false << true << "panfreespin";
    QTest::newRow("play(3)") << "play(3)" << QRect(0, 0, 81, 33) << false << true << "";
    QTest::newRow("pannomoney") << "pannomoney" << QRect(96, 192, 627, 148) << false << true << "";
    QTest::newRow("pandouble") << "pandouble" << QRect(259, 67, 272, 392) << false << true << "";
    QTest::newRow("cancelbet") << "cancelbet" << QRect(74, 233, 104, 30) << true << true << "pandouble";
    QTest::newRow("historypic(5)") << "historypic(5)" << QRect(185, 265, 33, 33) << false << true << "pandouble";
    QTest::newRow("takewin") << "takewin" << QRect(663, 496, 105, 49) << false << true << "";
    QTest::newRow("Btnreturn2game") << "Btnreturn2game" << QRect(98, 480, 604, 84) << false << true << "";
    QTest::newRow("jackpotframe") << "jackpotframe" << QRect(65, 69, 677, 382) << false << true << "";
    QTest::newRow("jackpotball21") << "jackpotball21" << QRect(313, 68, 121, 121) << true << true << "jackpotframe";
    QTest::newRow("ctlfrees1") << "ctlfrees1" << QRect(107, 480, 473, 65) << false << true << "";
}

void TestLayout::controls()
{
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    QFETCH(QString, parent);
    QWidget* c = m->w->control(name);
    QVERIFY2(c, qPrintable(name));
    QCOMPARE(c->pos(), pixels.topLeft());
    if (pixels.width() >= 0)
        QCOMPARE(c->size(), pixels.size());
    QCOMPARE(!c->isHidden(), visible);
    QCOMPARE(c->isEnabled(), enabled);
    const QWidget* expectedParent = parent.isEmpty() ? m->w->client() : m->w->control(parent);
    QCOMPARE(c->parentWidget(), expectedParent);
}

void TestLayout::arrays()
{
    auto& w = *m->w;
    QCOMPARE(w.payline.lbound(), 1);
    QCOMPARE(w.payline.ubound(), 5);
    QCOMPARE(w.pplay.ubound(), 6);
    QCOMPARE(w.play.ubound(), 6);
    QCOMPARE(w.flasher.ubound(), 15);
    QCOMPARE(w.lin.ubound(), 26);
    QCOMPARE(w.Lineflash.ubound(), 6);
    QCOMPARE(w.suitbet.ubound(), 4);
    QCOMPARE(w.historypic.ubound(), 5);
    QVERIFY(!w.lin(0));
    QVERIFY(!w.lin(27));
    for (int i = 1; i <= 26; ++i)
        QVERIFY(w.lin(i));
    for (int i = 1; i <= 6; ++i) {
        QVERIFY(w.Lineflash(i));
        QVERIFY(!w.Lineflash(i)->isVisible());
        QCOMPARE(w.Lineflash(i)->borderWidth(), 10);
    }
}

void TestLayout::reelWindowsHoldTheirCells()
{
    // Cells in snake order: reel 2 and 4 count upwards from the bottom.
    auto& w = *m->w;
    const int cells[5][3] = {{1, 2, 3}, {6, 5, 4}, {7, 8, 9}, {12, 11, 10}, {13, 14, 15}};
    for (int r = 1; r <= 5; ++r) {
        QCOMPARE(w.reelstrip(r)->parentWidget(), w.reelwindow(r));
        for (int row = 0; row < 3; ++row) {
            tk::PictureBox* f = w.flasher(cells[r - 1][row]);
            QCOMPARE(f->parentWidget(), w.reelwindow(r));
            QCOMPARE(f->Top(), row * 1875);
        }
    }
}

void TestLayout::stripsShowTheirStripPictures_data()
{
    QTest::addColumn<int>("reel");
    for (int r = 1; r <= 5; ++r)
        QTest::newRow(qPrintable(QStringLiteral("reel%1").arg(r))) << r;
}

// Each strip, painted whole, is its reel's strip picture pixel for pixel.
void TestLayout::stripsShowTheirStripPictures()
{
    QFETCH(int, reel);
    tk::Image* strip = m->w->reelstrip(reel);
    const QImage picture = QImage(QStringLiteral(":/pic/reel%1.png").arg(reel)).convertToFormat(QImage::Format_RGB32);
    QCOMPARE(strip->size(), picture.size());
    QCOMPARE(strip->grab().toImage().convertToFormat(QImage::Format_RGB32), picture);
}

void TestLayout::pictureLists()
{
    auto& w = *m->w;
    QCOMPARE(w.linepics.count(), 50);
    QCOMPARE(w.linepics(1).size(), QSize(45, 25));
    QCOMPARE(w.linepics(50).size(), QSize(45, 25));
    QCOMPARE(w.ImageList1.count(), 18);
    QCOMPARE(w.ImageList2(6).size(), QSize(125, 125));
    QCOMPARE(w.morphing.count(), 9);
    QCOMPARE(w.jackpotwin(12).size(), QSize(443, 57));
    QCOMPARE(w.imagelistcards.count(), 24);
    QVERIFY(!w.imagelistcards(5).isNull());
    QVERIFY(w.linepics(0).isNull());
}

void TestLayout::timers()
{
    auto& w = *m->w;
    const QList<QPair<QString, int>> expected = {
        {"tmrshowbuttons", 200}, {"tmrcoins", 100}, {"tmrtick", 100}, {"tmrautospin", 400},
        {"Timerwincounter", 50}, {"Timerrespin", 200}, {"Timer4", 100}, {"tmrlineflash", 100},
        {"Timerscatters", 100}, {"tmrfrees", 100}, {"tmrbell", 100}, {"tmrdecidejackpot", 100},
        {"tmrshowjackpot", 100}};
    QCOMPARE(w.timers().size(), 13);
    for (const auto& [name, interval] : expected) {
        tk::Timer* t = w.timer(name);
        QVERIFY2(t, qPrintable(name));
        QCOMPARE(t->interval(), interval);
        QCOMPARE(t->isEnabled(), name == "tmrshowbuttons");
    }
}

void TestLayout::stacking()
{
    // Windowed controls lie above the images and labels of their container:
    // the cell frames above the strips, the overlays above the reel windows.
    auto& w = *m->w;
    auto above = [](QWidget* a, QWidget* b) {
        const auto kids = a->parentWidget()->children();
        return kids.indexOf(a) > kids.indexOf(b);
    };
    QVERIFY(above(w.flasher(1), w.reel1));
    QVERIFY(above(w.pandouble, w.Picture3));
    QVERIFY(above(w.jackpotframe, w.Picture1));
    QVERIFY(above(w.menupic, w.Picture5));
    QVERIFY(above(w.pannomoney, w.Picture3));
    QVERIFY(above(w.Picture1, w.lin(1)));
}

void TestLayout::borders_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("inset");       // border width in pixels
    QTest::addColumn<QSize>("designSize"); // twips
    QTest::addColumn<QString>("child");
    QTest::newRow("control panel, 3D edge") << "panfreespin" << 2 << QSize(12060, 2085) << "coinsin";
    QTest::newRow("gamble panel, flat line") << "pandouble" << 1 << QSize(4080, 5880) << "betred";
    QTest::newRow("wheel board, flat line") << "jackpotframe" << 1 << QSize(10155, 5730) << "jackpotball11";
    QTest::newRow("menu panel, none") << "menupic" << 0 << QSize(1815, 2655) << "about";
    QTest::newRow("reel window, none") << "Picture2" << 0 << QSize(1875, 5625) << "reel2";
}

void TestLayout::borders()
{
    QFETCH(QString, box);
    QFETCH(int, inset);
    QFETCH(QSize, designSize);
    QFETCH(QString, child);
    auto* b = qobject_cast<tk::PictureBox*>(m->w->control(box));
    QVERIFY(b);
    QCOMPARE(b->borderInset(), inset);
    // An auto-sized box is its picture plus its border: the design size.
    QCOMPARE(QSize(b->Width(), b->Height()), designSize);
    QCOMPARE(b->size(), QSize(tk::px(designSize.width()), tk::px(designSize.height())));
    if (!b->picture().isNull())
        QCOMPARE(b->size(), b->picture().size() + QSize(2 * inset, 2 * inset));
    // A child keeps its twips, counted from inside the border.
    QWidget* c = m->w->control(child);
    auto* g = dynamic_cast<tk::TwipGeometry*>(c);
    QVERIFY(g);
    QCOMPARE(c->parentWidget(), static_cast<QWidget*>(b));
    QCOMPARE(c->pos(), QPoint(inset + tk::px(g->Left()), inset + tk::px(g->Top())));
}

void TestLayout::pictureButtonsShowWhatLiesUnderThem_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"betred", "cancelbet", "betblack", "suitbet(1)", "suitbet(2)", "suitbet(3)", "suitbet(4)",
                             "historypic(1)", "historypic(5)", "takewin", "Btnreturn2game", "about", "mnuviewpaytable", "viewpaylines", "xit"})
        QTest::newRow(name) << QString(name);
}

// A button that shows a glossy picture keeps its bevel, and its corners show
// what lies under the button (the panel or the cabinet), never a face colour
// of their own.
void TestLayout::pictureButtonsShowWhatLiesUnderThem()
{
    QFETCH(QString, name);
    auto& w = *m->w;
    auto* b = qobject_cast<tk::CommandButton*>(w.control(name));
    QVERIFY(b);
    for (int k = 1; k <= 4; ++k)   // the suit pictures the gamble puts on its buttons
        w.suitbet(k)->setPicture(w.imagelistcards(5 + k));
    for (int k = 1; k <= 5; ++k)   // and on the history's
        w.historypic(k)->setPicture(w.imagelistcards(5 + (k - 1) % 4 + 1));
    w.panfreespin->hide();
    for (QWidget* c = b; c != w.client(); c = c->parentWidget())
        c->show();
    w.show();
    QWidget* box = b->parentWidget();
    const QRect r = b->geometry();
    const QImage with = box->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    b->hide();
    const QImage under = box->grab(r).toImage().convertToFormat(QImage::Format_RGB32);
    b->show();
    QVERIFY2(with != under, "the button shows nothing");
    const QRgb faceGrey = qRgb(0xc0, 0xc0, 0xc0);
    // the bevel: a light top edge and a dark bottom edge, along the button's
    // edge, or round the card on the history's buttons
    const QRect bevel = b->bevelRect();
    QCOMPARE(bevel == QRect(QPoint(0, 0), r.size()), !name.startsWith(QLatin1String("historypic")));
    QCOMPARE(with.pixel(bevel.center().x(), bevel.top()), qRgb(255, 255, 255));
    QCOMPARE(with.pixel(bevel.center().x(), bevel.bottom()), qRgb(64, 64, 64));
    // the corners inside a bevel along the edge, or the button's own corners
    // outside a bevel round the card
    const int in = bevel == QRect(QPoint(0, 0), r.size()) ? 1 : 0;
    for (const int x0 : {in, r.width() - 3 - in})
        for (const int y0 : {in, r.height() - 3 - in})
            for (int y = y0; y < y0 + 3; ++y)
                for (int x = x0; x < x0 + 3; ++x) {
                    QVERIFY2(with.pixel(x, y) != faceGrey, qPrintable(QStringLiteral("grey at %1, %2").arg(x).arg(y)));
                    QVERIFY2(with.pixel(x, y) == under.pixel(x, y),
                             qPrintable(QStringLiteral("at %1, %2: %3 over %4").arg(x).arg(y)
                                            .arg(QColor(with.pixel(x, y)).name(), QColor(under.pixel(x, y)).name())));
                }
}

void TestLayout::returnPlaqueSitsInsideTheRecess()
{
    // The payline viewer's return plaque stands in the middle of the
    // gold-rimmed recess of the lower area, as the free-spin banners do: the
    // rim shows whole round it, with as much of the recess at its left as at
    // its right, and as much above it as below it. The plaque's picture fills
    // its button, whose bevel is 2 pixels out from the picture's gold rim.
    auto& w = *m->w;
    const QImage bg = w.client()->picture().toImage();
    const QRect plaque = w.Btnreturn2game->geometry();
    auto gold = [&bg](QPoint p) {
        const QColor c = bg.pixelColor(p);
        return c.red() > 150 && c.green() > 100 && c.red() - c.blue() > 60;
    };
    auto firstGold = [&](QPoint at, QPoint step) {
        while (bg.rect().contains(at) && !gold(at))
            at += step;
        return at;
    };
    const QPoint middle = plaque.center();
    QVERIFY(!gold(middle));
    for (const int x : {plaque.left(), middle.x(), plaque.right()}) {
        const int top = firstGold(QPoint(x, middle.y()), QPoint(0, -1)).y();
        const int bottom = firstGold(QPoint(x, middle.y()), QPoint(0, 1)).y();
        const QString down = QStringLiteral("at x %1: plaque rows %2..%3, rim at %4 and %5")
                                 .arg(x).arg(plaque.top()).arg(plaque.bottom()).arg(top).arg(bottom);
        QVERIFY2(top < plaque.top() && bottom > plaque.bottom(), qPrintable(down));
        QVERIFY2(plaque.top() - top == bottom - plaque.bottom(), qPrintable(down));
    }
    const int left = firstGold(middle, QPoint(-1, 0)).x();
    const int right = firstGold(middle, QPoint(1, 0)).x();
    const QString across = QStringLiteral("plaque columns %1..%2, rim at %3 and %4")
                               .arg(plaque.left()).arg(plaque.right()).arg(left).arg(right);
    QVERIFY2(left < plaque.left() && right > plaque.right(), qPrintable(across));
    QVERIFY2(plaque.left() - left == right - plaque.right(), qPrintable(across));
}

void TestLayout::pressedLookIsTheButtonPressedIn_data()
{
    QTest::addColumn<QString>("name");
    for (const char* name : {"payline(1)", "payline(5)", "autoplayon", "autoplayoff", "btnoptions", "pplay(1)", "pplay(2)",
                             "pplay(3)", "pplay(4)", "pplay(5)", "pplay(6)", "coinsin", "notes", "doublebutton"})
        QTest::newRow(name) << QString(name);
}

// A picture button of the control panel is hidden while it is pressed (and
// while its spin runs): where it stood the player sees the same button
// pressed into its socket, a shade darker, not a dark hole. On the window as
// grabbed, the pressed look keeps most of the button's brightness, its
// colour, and its label and shape (the two pictures' brightness follows the
// same pattern, a few pixels apart at most).
void TestLayout::pressedLookIsTheButtonPressedIn()
{
    QFETCH(QString, name);
    auto& w = *m->w;
    auto* button = qobject_cast<tk::Image*>(w.control(name));
    QVERIFY(button);
    w.show();
    const QRect place(button->mapTo(&w, QPoint(0, 0)), button->size());
    auto grab = [&w, &place] { return w.grab(place).toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage up = grab();
    button->hide();
    const QImage down = grab();
    button->show();
    QCOMPARE(grab(), up);

    auto luminance = [](QRgb c) { return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c); };
    auto mean = [&luminance](const QImage& img, auto channel) {
        double sum = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                sum += channel(img.pixel(x, y), luminance);
        return sum / (img.width() * img.height());
    };
    auto lum = [](QRgb c, auto l) { return l(c); };
    const double bright = mean(up, lum), pressed = mean(down, lum);
    QVERIFY2(pressed >= 0.5 * bright, qPrintable(QStringLiteral("brightness %1 pressed, %2 at rest").arg(pressed).arg(bright)));
    // the same colour: each channel's share of the light
    for (int k = 0; k < 3; ++k) {
        auto share = [k](QRgb c, auto) {
            const double all = qRed(c) + qGreen(c) + qBlue(c) + 1;
            return (k == 0 ? qRed(c) : k == 1 ? qGreen(c) : qBlue(c)) / all;
        };
        const double atRest = mean(up, share), in = mean(down, share);
        QVERIFY2(std::abs(atRest - in) <= 0.06, qPrintable(QStringLiteral("channel %1: %2 pressed, %3 at rest").arg(k).arg(in).arg(atRest)));
    }
    // the same label and shape: the brightness of the two pictures, softened
    // over three pixels and inside the button's edges, correlates at some
    // shift of a few pixels
    auto softened = [&luminance](const QImage& img) {
        std::vector<double> out(size_t(img.width()) * img.height());
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                double sum = 0;
                int n = 0;
                for (int v = std::max(0, y - 1); v <= std::min(img.height() - 1, y + 1); ++v)
                    for (int u = std::max(0, x - 1); u <= std::min(img.width() - 1, x + 1); ++u)
                        sum += luminance(img.pixel(u, v)), ++n;
                out[size_t(y) * img.width() + x] = sum / n;
            }
        return out;
    };
    const std::vector<double> a = softened(up), b = softened(down);
    const int width = up.width();
    double best = -1;
    const QRect inner = up.rect().adjusted(4, 4, -4, -4);
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx) {
            double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
            int n = 0;
            for (int y = inner.top(); y <= inner.bottom(); ++y)
                for (int x = inner.left(); x <= inner.right(); ++x) {
                    const double pa = a[size_t(y) * width + x], pb = b[size_t(y + dy) * width + x + dx];
                    sa += pa, sb += pb, saa += pa * pa, sbb += pb * pb, sab += pa * pb, ++n;
                }
            const double va = saa - sa * sa / n, vb = sbb - sb * sb / n;
            if (va > 0 && vb > 0)
                best = std::max(best, (sab - sa * sb / n) / std::sqrt(va * vb));
        }
    QVERIFY2(best >= 0.7, qPrintable(QStringLiteral("correlation %1").arg(best)));
}

SLOTS_TEST_MAIN(TestLayout)
#include "test_layout.moc"
