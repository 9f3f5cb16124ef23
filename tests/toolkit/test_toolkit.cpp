// The window-runtime behaviours the game depends on.
#include "common/testmain.h"
#include "platform/doubles.h"
#include "toolkit/checked.h"
#include "toolkit/controls.h"
#include "toolkit/form.h"
#include "toolkit/runtime.h"
#include "toolkit/units.h"

#include <QEventLoop>
#include <QImage>
#include <QLinearGradient>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPaintEvent>
#include <QPushButton>
#include <QResource>
#include <QScreen>
#include <QSignalSpy>
#include <QWindow>
#include <QThread>
#include <QTimer>
#include <functional>
#include <map>

class TestToolkit : public QObject {
    Q_OBJECT
private slots:
    void pressByCodeRunsClickEvenHiddenAndDisabled();
    void optionButtonSelectedByCodeRunsClick();
    void timerMissedDuringBlockingPauseTicksOnce();
    void timerSwitchedOnRunsNoTickAndNeverReentersItsTick();
    void testClockRunsTimersOnlyAsTimePasses();
    void testClockTicksInTimeOrder_data();
    void testClockTicksInTimeOrder();
    void testClockKeepsARunningTimersBeat();
    void handlerReenteredThroughYield();
    void yieldAndBoxTellTheGameIsEnding_data();
    void yieldAndBoxTellTheGameIsEnding();
    void checkedArithmetic_data();
    void checkedArithmetic();
    void keyPreviewChangesAndDropsKeys();
    void windowMouseMoveOnlyWhereNoEnabledControl();
    void releaseComesBackToThePressedImage_data();
    void releaseComesBackToThePressedImage();
    void pictureListsIndexFromOne();
    void resourcePictureSizesAndShowsItsControl_data();
    void resourcePictureSizesAndShowsItsControl();
    void cellColumnShowsItsCellsStacked();
    void pictureListsReleaseTheirPictures();
    void hiddenControlsLetGoOfDecodedPictures_data();
    void hiddenControlsLetGoOfDecodedPictures();
    void pictureReadInPlaceIsCopiedWhenPaintedAgain_data();
    void pictureReadInPlaceIsCopiedWhenPaintedAgain();
    void surfaceDrawsItsLinesAgainOnceLetGo();
    void unitsAndWindowScale();
    void autoSizeLabelGrowsWithText();
    void centredLabelCentresItsWords_data();
    void centredLabelCentresItsWords();
    void hiddenLabelLaysOutItsCaptionWhenShown_data();
    void hiddenLabelLaysOutItsCaptionWhenShown();
    void pauseSleepsThroughTheClock();
    void hookScopesPutBackWhatTheyFound_data();
    void hookScopesPutBackWhatTheyFound();
    void closeRequestCanCancel();
    void messageBoxBreaksLinesAtCarriageReturns();
    void lineChangeRepaintsOnlyWhatItCovers_data();
    void lineChangeRepaintsOnlyWhatItCovers();
    void blinkingLineRepaintsNothingBesideItsStroke_data();
    void blinkingLineRepaintsNothingBesideItsStroke();
    void lineBetweenOpaqueWindowsRepaintsOneRectanglePerGap();
    void drawnLinesMatchTheirDirectDrawing_data();
    void drawnLinesMatchTheirDirectDrawing();
    void lineAreaHoldsEveryPixelItsDrawingSets_data();
    void lineAreaHoldsEveryPixelItsDrawingSets();
    void captionsAreMeasuredInTheirOwnFont();
    void opaqueSurfaceRepaintsWithoutWhatLiesBeneath_data();
    void opaqueSurfaceRepaintsWithoutWhatLiesBeneath();
    void samePictureAgainRepaintsNothing();
    void buttonBevelRunsRoundItsPicture_data();
    void buttonBevelRunsRoundItsPicture();
    void buttonFacePictureLiesUnderItsPicture();
    void pausePaintsEveryShownWindowBeforeSleeping_data();
    void pausePaintsEveryShownWindowBeforeSleeping();
    void yieldPaintsOnceAfterTheTimersDueInIt_data();
    void yieldPaintsOnceAfterTheTimersDueInIt();
    void modalLoopInsideYieldPaintsAsUsual();
    void surfaceShowsItsColourWherePictureLeavesRoom_data();
    void surfaceShowsItsColourWherePictureLeavesRoom();
    void blinkingControlStaysShownAndShowsWhatLiesBeneath_data();
    void blinkingControlStaysShownAndShowsWhatLiesBeneath();
};

namespace {

// Records the paint events of one window's widgets: the region each widget
// painted, in its own coordinates.
class PaintRecorder : public QObject {
public:
    explicit PaintRecorder(QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintRecorder() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && o->isWidgetType() && static_cast<QWidget*>(o)->window() == window_)
            painted[static_cast<QWidget*>(o)] += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
    QHash<QWidget*, QRegion> painted;

private:
    QWidget* window_;
};

// Counts the events of some types that reach one object.
class EventCounter : public QObject {
public:
    EventCounter(QObject* target, QList<QEvent::Type> types, int& count) : types_(std::move(types)), count_(count)
    {
        target->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (types_.contains(e->type()))
            ++count_;
        return false;
    }

private:
    QList<QEvent::Type> types_;
    int& count_;
};

// A picture with something in every pixel, for a surface's background.
QPixmap gradientPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    QPainter p(&image);
    QLinearGradient g(0, 0, size.width(), size.height());
    g.setColorAt(0, QColor(200, 40, 40));
    g.setColorAt(0.5, QColor(20, 20, 120));
    g.setColorAt(1, QColor(240, 220, 30));
    p.fillRect(image.rect(), g);
    return QPixmap::fromImage(image);
}

// A picture box, image or command button ("box", "image", "button") in
// `parent`, showing the resource picture `picture`, or `given` when that is
// empty, and a way to read the picture it holds.
struct PictureControl {
    QWidget* widget = nullptr;
    std::function<QPixmap()> picture;
};

PictureControl makePictureControl(const QString& kind, QWidget* parent, const QString& picture, const QPixmap& given)
{
    if (kind == "box") {
        auto* box = new tk::PictureBox(parent);
        box->setAutoSize(true);
        picture.isEmpty() ? box->setPicture(given) : box->setPictureResource(picture);
        return {box, [box] { return box->picture(); }};
    }
    if (kind == "button") {
        auto* button = new tk::CommandButton(parent);
        button->setGeometryTwips(0, 0, 1200, 600);
        picture.isEmpty() ? button->setPicture(given) : button->setPictureResource(picture);
        return {button, [button] { return button->picture(); }};
    }
    auto* image = new tk::Image(parent);
    picture.isEmpty() ? image->setPicture(given) : image->setPictureResource(picture);
    return {image, [image] { return image->picture(); }};
}

// Shows a window and waits until everything it asked for has been painted.
bool showAndSettle(QWidget& window)
{
    window.show();
    if (!QTest::qWaitForWindowExposed(&window, 120000))
        return false;
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        tk::flushPaints();
    }
    return true;
}

// The window as it stands on the screen equals the window drawn afresh.
bool screenShowsWhatIsDrawn(QWidget& window)
{
    QScreen* screen = window.screen();
    if (!screen)
        return false;
    const QImage onScreen = screen->grabWindow(window.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage drawn = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    return !onScreen.isNull() && onScreen == drawn;
}

// The pixels a segment of a surface at the default scale (twips) may touch
// when drawn: its end points' box, widened by half the pen and the smoothed
// edge.
QRect strokeBox(const tk::Line& l)
{
    const int margin = (l.borderWidth() + 1) / 2 + 2;
    return QRectF(QPointF(l.X1, l.Y1) / tk::kTwipsPerPixel, QPointF(l.X2, l.Y2) / tk::kTwipsPerPixel)
        .normalized()
        .toAlignedRect()
        .adjusted(-margin, -margin, margin, margin);
}

} // namespace

void TestToolkit::pressByCodeRunsClickEvenHiddenAndDisabled()
{
    tk::Form form(3000, 3000);
    auto* b = new tk::CommandButton(form.client());
    int clicks = 0;
    b->onClick = [&] { ++clicks; };
    b->hide();
    b->setEnabled(false);
    b->setValue(1);
    QCOMPARE(clicks, 1);   // inside the pressing statement
    b->setValue(0);
    QCOMPARE(clicks, 1);
}

void TestToolkit::optionButtonSelectedByCodeRunsClick()
{
    tk::Form form(3000, 3000);
    auto* a = new tk::OptionButton(form.client());
    auto* b = new tk::OptionButton(form.client());
    int clicksA = 0, clicksB = 0;
    a->onClick = [&] { ++clicksA; };
    b->onClick = [&] { ++clicksB; };
    a->setValue(true);
    QCOMPARE(clicksA, 1);
    b->setValue(true);
    QCOMPARE(clicksB, 1);
    QVERIFY(!a->value());
    QVERIFY(b->value());
}

void TestToolkit::timerMissedDuringBlockingPauseTicksOnce()
{
    tk::Timer timer(nullptr, 10, false);
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    timer.setEnabled(true);
    QThread::msleep(120);   // the thread is busy for many intervals
    QCOMPARE(ticks, 0);     // ticks come only from the event loop
    tk::doevents();
    QCOMPARE(ticks, 1);     // and missed ones are not made up
}

void TestToolkit::timerSwitchedOnRunsNoTickAndNeverReentersItsTick()
{
    tk::Timer timer(nullptr, 5, false);
    int ticks = 0, depth = 0, maxDepth = 0;
    timer.onTimer = [&] {
        ++ticks;
        maxDepth = std::max(maxDepth, ++depth);
        QThread::msleep(20);
        tk::doevents();   // a yield inside the tick lets other events run, not this tick
        timer.tick();
        --depth;
    };
    timer.setEnabled(true);
    QCOMPARE(ticks, 0);
    QTRY_VERIFY_WITH_TIMEOUT(ticks >= 2, 120000);   // they must come; the bound is for a hang only
    QCOMPARE(maxDepth, 1);
    timer.setEnabled(false);
    QVERIFY(!timer.isEnabled());
}

namespace {

// Timers made on a test clock, and the log of their ticks ("A@30": timer A at
// 30 ms on the clock).
struct ClockedTimers {
    platform::TestClock clock;
    tk::ClockScope clockInForce{&clock};
    std::vector<std::unique_ptr<tk::Timer>> timers;
    QStringList log;

    ~ClockedTimers() { timers.clear(); }
    // Timer A, B, ... in the order made; `inTick` runs inside its tick.
    tk::Timer& add(int interval, std::function<void(int tick)> inTick = {})
    {
        const QString name(QChar('A' + int(timers.size())));
        auto& t = *timers.emplace_back(std::make_unique<tk::Timer>(nullptr, interval, false));
        t.onTimer = [this, name, inTick, ticks = 0]() mutable {
            log << QStringLiteral("%1@%2").arg(name).arg(clock.now());
            if (inTick)
                inTick(++ticks);
        };
        return t;
    }
};

} // namespace

// On a test clock a timer ticks only when the test lets its time come, and
// only from the event loop: a yield runs it once it is due, however many
// intervals a pause has let pass; the pause itself runs none.
void TestToolkit::testClockRunsTimersOnlyAsTimePasses()
{
    ClockedTimers c;
    c.add(1).setEnabled(true);
    tk::doevents();
    QCOMPARE(c.log, QStringList());
    c.clock.advance(0);
    QCOMPARE(c.log, QStringList());
    tk::pause(5);
    QCOMPARE(c.log, QStringList());
    QCOMPARE(c.clock.now(), qint64(5));
    tk::doevents();
    tk::doevents();
    QCOMPARE(c.log, QStringList({"A@5"}));
    c.clock.advance(2);
    QCOMPARE(c.log, QStringList({"A@5", "A@6", "A@7"}));
    c.timers[0]->setEnabled(false);
    c.clock.advance(100);
    QCOMPARE(c.log.size(), 3);
    QCOMPARE(c.clock.pauses, QList<int>({5}));
}

// Ticks in the order they fall due; of two due at once, the one scheduled
// first. A pause inside a tick runs no tick; the ticks missed meanwhile are
// not made up: each timer ticks once when the event loop next runs (a yield
// inside a tick runs the others, never the tick it is in) and falls due next
// an interval after that.
void TestToolkit::testClockTicksInTimeOrder_data()
{
    QTest::addColumn<int>("a");          // interval of timer A
    QTest::addColumn<int>("b");          // interval of timer B
    QTest::addColumn<int>("pause");      // A pauses this long in its first tick
    QTest::addColumn<bool>("yield");     // and yields after the pause
    QTest::addColumn<QString>("ticks");  // in the first 100 ms
    QTest::newRow("time order") << 30 << 50 << 0 << false << "A@30 B@50 A@60 A@90 B@100";
    QTest::newRow("due together") << 50 << 25 << 0 << false << "B@25 A@50 B@50 B@75 A@100 B@100";
    QTest::newRow("pause in a tick") << 10 << 200 << 35 << false << "A@10 A@45 A@55 A@65 A@75 A@85 A@95";
    QTest::newRow("yield after the pause") << 10 << 20 << 35 << true
                                           << "A@10 B@45 A@55 B@65 A@65 A@75 B@85 A@85 A@95";
}

void TestToolkit::testClockTicksInTimeOrder()
{
    QFETCH(int, a);
    QFETCH(int, b);
    QFETCH(int, pause);
    QFETCH(bool, yield);
    ClockedTimers c;
    c.add(a, [&](int tick) {
        if (tick > 1)
            return;
        tk::pause(pause);
        if (yield)
            tk::doevents();
    }).setEnabled(true);
    c.add(b).setEnabled(true);
    c.clock.advance(100);
    QTEST(c.log.join(' '), "ticks");
    QCOMPARE(c.clock.now(), qint64(100));
}

// Switching on a running timer does not restart it; setting its interval
// does; one stopped by an earlier tick due at the same moment does not tick.
void TestToolkit::testClockKeepsARunningTimersBeat()
{
    ClockedTimers c;
    tk::Timer& a = c.add(100);
    tk::Timer& b = c.add(50);
    tk::Timer& stopper = c.add(210, [&](int) { b.setEnabled(false); });
    a.setEnabled(true);
    c.clock.advance(60);
    a.setEnabled(true);
    c.clock.advance(60);
    QCOMPARE(c.log, QStringList({"A@100"}));
    a.setInterval(30);   // 150
    stopper.setEnabled(true);   // falls due at 330
    c.clock.advance(60);
    QCOMPARE(c.log, QStringList({"A@100", "A@150", "A@180"}));
    b.setEnabled(true);   // due at 230, 280 and 330, after the stopper there
    c.clock.advance(150);
    QCOMPARE(c.log.join(' '), QString("A@100 A@150 A@180 A@210 B@230 A@240 A@270 B@280 A@300 C@330 A@330"));
}

void TestToolkit::handlerReenteredThroughYield()
{
    int depth = 0, maxDepth = 0, calls = 0;
    std::function<void()> handler;
    handler = [&] {
        ++calls;
        maxDepth = std::max(maxDepth, ++depth);
        if (calls == 1) {
            QTimer::singleShot(0, [&] { handler(); });
            tk::doevents();
        }
        --depth;
    };
    handler();
    QCOMPARE(calls, 2);
    QCOMPARE(maxDepth, 2);
}

void TestToolkit::yieldAndBoxTellTheGameIsEnding_data()
{
    QTest::addColumn<QString>("call");     // "yield", "box" (a test's answer) or "real box"
    QTest::addColumn<QString>("ending");   // "no", "before" it or "inside" it
    QTest::addColumn<int>("result");       // the yield's go-on, or the box's result
    for (const char* ending : {"no", "before", "inside"}) {
        const bool ended = QByteArray(ending) != "no";
        QTest::addRow("yield, ending %s", ending) << "yield" << ending << int(!ended);
        QTest::addRow("box, ending %s", ending) << "box" << ending << int(ended ? tk::vbEnded : tk::vbYes);
    }
    QTest::newRow("real box, answered") << "real box" << "no" << int(tk::vbYes);
    QTest::newRow("real box, ending inside") << "real box" << "inside" << int(tk::vbEnded);
}

// Once the game is ending, a yield returns false and a box vbEnded, whatever
// its answer: the caller returns.
void TestToolkit::yieldAndBoxTellTheGameIsEnding()
{
    QFETCH(QString, call);
    QFETCH(QString, ending);
    QFETCH(int, result);
    struct Reset {
        ~Reset()
        {
            tk::setEnding(false);
            tk::setMessageBoxHandler(nullptr);
        }
    } reset;
    if (ending == "before")
        tk::setEnding(true);
    if (call == "yield") {
        if (ending == "inside")
            QTimer::singleShot(0, [] { tk::setEnding(true); });
        QCOMPARE(int(tk::doevents()), result);
        return;
    }
    if (call == "box") {
        tk::setMessageBoxHandler([&](const tk::MessageBoxRequest&) {
            if (ending == "inside")
                tk::setEnding(true);
            return int(tk::vbYes);
        });
    } else {
        // The real box: answered Yes, or its loop ended as the exit ends it.
        tk::setMessageBoxHandler(nullptr);
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    if (ending == "inside") {
                        tk::setEnding(true);
                        box->reject();
                    } else {
                        box->button(QMessageBox::Yes)->click();
                    }
                }
        });
    }
    QCOMPARE(tk::msgbox("Sure?", tk::vbYesNo | tk::vbQuestion), result);
}

void TestToolkit::checkedArithmetic_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<qlonglong>("start");
    QTest::addColumn<qlonglong>("delta");
    QTest::addColumn<qlonglong>("expected");
    QTest::addColumn<bool>("done");
    QTest::newRow("16 up to the limit") << 16 << 32766LL << 1LL << 32767LL << true;
    QTest::newRow("16 past the limit") << 16 << 32767LL << 1LL << 32767LL << false;
    QTest::newRow("16 below the limit") << 16 << -32768LL << -1LL << -32768LL << false;
    QTest::newRow("32 credit plus a note") << 32 << 2147483647LL - 4999 << 5000LL << 2147483647LL - 4999 << false;
    QTest::newRow("32 credit plus a note fits") << 32 << 2147483647LL - 5000 << 5000LL << 2147483647LL << true;
    QTest::newRow("32 bottom") << 32 << -2147483647LL - 1 << -1LL << -2147483647LL - 1 << false;
}

void TestToolkit::checkedArithmetic()
{
    QFETCH(int, width);
    QFETCH(qlonglong, start);
    QFETCH(qlonglong, delta);
    QFETCH(qlonglong, expected);
    QFETCH(bool, done);
    if (width == 16) {
        int16_t v = static_cast<int16_t>(start);
        QCOMPARE(tk::add(v, delta), done);
        QCOMPARE(static_cast<qlonglong>(v), expected);
    } else {
        int32_t v = static_cast<int32_t>(start);
        QCOMPARE(tk::add(v, delta), done);
        QCOMPARE(static_cast<qlonglong>(v), expected);
    }
    int16_t m = 20000;
    QVERIFY(!tk::mul(m, 2));
    QCOMPARE(m, int16_t(20000));
    QVERIFY(!tk::sub(m, 60000));
    QCOMPARE(tk::True, int16_t(-1));
}

void TestToolkit::keyPreviewChangesAndDropsKeys()
{
    tk::Form form(6000, 3000);
    auto* box = new tk::TextBox(form.client());
    box->setGeometryTwips(0, 0, 3000, 400);
    form.show();
    box->setFocus();
    QCOMPARE(form.focusWidget(), static_cast<QWidget*>(box));
    QStringList seen;
    form.onKeyPress = [&](int16_t& key) {
        seen << QString(QChar(key));
        if (key == 'a')
            key = 'b';
        else if (key == 'x')
            key = 0;
    };
    form.KeyPreview = true;
    form.typeKey('a');
    form.typeKey('x');
    form.typeKey('c');
    QCOMPARE(seen, QStringList({"a", "x", "c"}));
    QCOMPARE(box->text(), QString("bc"));
    // Without preview the focused control gets the key alone.
    form.KeyPreview = false;
    form.typeKey('d');
    QCOMPARE(seen.size(), 3);
    QCOMPARE(box->text(), QString("bcd"));
}

void TestToolkit::windowMouseMoveOnlyWhereNoEnabledControl()
{
    tk::Form form(6000, 3000);
    auto* enabled = new tk::Image(form.client());
    enabled->setGeometryTwips(0, 0, 1500, 1500);
    auto* disabled = new tk::Image(form.client());
    disabled->setGeometryTwips(3000, 0, 1500, 1500);
    disabled->setEnabled(false);
    int windowMoves = 0, imageMoves = 0;
    form.onMouseMove = [&](int, int, int, int) { ++windowMoves; };
    enabled->onMouseMove = [&](int, int, int, int) { ++imageMoves; };
    // Deliver each move to the control under the point, as the window system
    // does (without moving the shared pointer of a display other tests use).
    auto moveTo = [&](QPoint p) {
        QWidget* target = form.client()->childAt(p);
        if (!target)
            target = form.client();
        const QPointF local = target->mapFrom(form.client(), QPointF(p));
        QMouseEvent move(QEvent::MouseMove, local, target->mapToGlobal(local), Qt::NoButton, Qt::NoButton,
                         Qt::NoModifier);
        QApplication::sendEvent(target, &move);
    };
    moveTo(QPoint(50, 50));    // over the enabled image
    QCOMPARE(imageMoves, 1);
    QCOMPARE(windowMoves, 0);
    moveTo(QPoint(250, 50));   // over the disabled image
    QCOMPARE(windowMoves, 1);
    moveTo(QPoint(350, 150));  // over the bare surface
    QCOMPARE(windowMoves, 2);
    QCOMPARE(imageMoves, 1);

    // A label is a control too: over an enabled one the window sees no move.
    auto* label = new tk::Label(form.client());
    label->setGeometryTwips(0, 2250, 1500, 450);
    label->setCaption("1250");
    auto* greyed = new tk::Label(form.client());
    greyed->setGeometryTwips(3000, 2250, 1500, 450);
    greyed->setEnabled(false);
    moveTo(QPoint(20, 160));   // over the label
    QCOMPARE(windowMoves, 2);
    moveTo(QPoint(220, 160));  // over the disabled label
    QCOMPARE(windowMoves, 3);
}

void TestToolkit::releaseComesBackToThePressedImage_data()
{
    QTest::addColumn<QString>("press");   // what the image's MouseDown handler does
    QTest::addColumn<bool>("clicks");     // whether the release is also a click
    QTest::newRow("stays as it is") << "nothing" << true;
    QTest::newRow("hides itself") << "hide" << false;
    QTest::newRow("disables itself") << "disable" << false;
    QTest::newRow("hides itself, release inside its yield") << "hide+yield" << false;
}

void TestToolkit::releaseComesBackToThePressedImage()
{
    // The pressed look: MouseDown hides the picture and MouseUp shows it
    // again, wherever the window system sends the release of that press.
    QFETCH(QString, press);
    QFETCH(bool, clicks);
    tk::Form form(6000, 3000);
    auto* img = new tk::Image(form.client());
    img->setGeometryTwips(150, 150, 1500, 1500);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form, 120000));
    QWindow* window = form.windowHandle();
    const QPoint at(20, 20);
    int downs = 0, ups = 0, clicksSeen = 0, otherUps = 0;
    img->onMouseDown = [&](int, int, int, int) {
        ++downs;
        if (press.startsWith("hide"))
            img->hide();
        else if (press == "disable")
            img->setEnabled(false);
        if (press.endsWith("yield"))
            QTest::mouseRelease(window, Qt::LeftButton, {}, at);   // arrives while the handler runs
    };
    img->onMouseUp = [&](int, int, int, int) {
        ++ups;
        img->show();
        img->setEnabled(true);
    };
    img->onClick = [&] { ++clicksSeen; };
    // Another image under the released pointer does not take the release.
    auto* under = new tk::Image(form.client());
    under->setGeometryTwips(0, 0, 3000, 3000);
    under->lower();
    under->onMouseUp = [&](int, int, int, int) { ++otherUps; };

    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QCOMPARE(downs, 1);
    if (!press.endsWith("yield"))
        QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    QCOMPARE(ups, 1);
    QVERIFY(img->isVisible());
    QCOMPARE(clicksSeen, clicks ? 1 : 0);
    QCOMPARE(otherUps, 0);

    // The next press and release are an ordinary pair again.
    press = "nothing";
    QTest::mousePress(window, Qt::LeftButton, {}, at);
    QTest::mouseRelease(window, Qt::LeftButton, {}, at);
    QCOMPARE(downs, 2);
    QCOMPARE(ups, 2);
}

void TestToolkit::pictureListsIndexFromOne()
{
    tk::ImageList list("no-such-list", 3);
    QCOMPARE(list.count(), 3);
    QVERIFY(list.picture(0).isNull());
    QVERIFY(list.picture(4).isNull());
}

// The compiled-in pictures (registered outside any namespace).
static void initAssets() { Q_INIT_RESOURCE(slotassets); }

// A control given a resource picture by name is sized and painted exactly as
// one given the decoded picture.
void TestToolkit::resourcePictureSizesAndShowsItsControl_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("picture");
    QTest::newRow("image") << "image" << "payline1";
    QTest::newRow("stretched image") << "stretched image" << "piccardholder";
    QTest::newRow("auto-sized picture box with a border") << "box" << "pandouble";
    QTest::newRow("command button") << "button" << "betred";
}

void TestToolkit::resourcePictureSizesAndShowsItsControl()
{
    QFETCH(QString, kind);
    QFETCH(QString, picture);
    initAssets();
    const QPixmap decoded = tk::resourcePicture(picture);
    QVERIFY(!decoded.isNull());
    QCOMPARE(tk::resourcePictureSize(picture), decoded.size());
    tk::Form form(12000, 9000);
    auto make = [&](bool byName) -> QWidget* {
        if (kind == "box") {
            auto* b = new tk::PictureBox(form.client());
            b->setBorder(tk::Surface::FlatBorder);
            b->setAutoSize(true);
            byName ? b->setPictureResource(picture) : b->setPicture(decoded);
            return b;
        }
        if (kind == "button") {
            auto* b = new tk::CommandButton(form.client());
            b->setGeometryTwips(0, 0, 1200, 600);
            byName ? b->setPictureResource(picture) : b->setPicture(decoded);
            return b;
        }
        auto* im = new tk::Image(form.client());
        im->setGeometryTwips(0, 0, 900, 1200);
        im->setStretch(kind == "stretched image");
        byName ? im->setPictureResource(picture) : im->setPicture(decoded);
        return im;
    };
    QWidget* byName = make(true);
    QWidget* byPixmap = make(false);
    QCOMPARE(byName->geometry(), byPixmap->geometry());
    QCOMPARE(byName->grab().toImage(), byPixmap->grab().toImage());
    const QPixmap shown = kind == "box"      ? static_cast<tk::PictureBox*>(byName)->picture()
                          : kind == "button" ? static_cast<tk::CommandButton*>(byName)->picture()
                                             : static_cast<tk::Image*>(byName)->picture();
    QCOMPARE(shown.toImage(), decoded.toImage());
}

// An image made of a column of cells has the column's size and shows the
// cells one under the other; a picture set later replaces the column.
void TestToolkit::cellColumnShowsItsCellsStacked()
{
    initAssets();
    const QStringList cells = {"symbol_king", "symbol_queen", "symbol_king", "symbol_wild"};
    tk::Form form(6000, 9000);
    auto* im = new tk::Image(form.client());
    im->setCellColumn(cells);
    QCOMPARE(im->size(), QSize(125, 500));
    QCOMPARE(im->Height(), 7500);
    QVERIFY(im->picture().isNull());
    QImage expected(125, 500, QImage::Format_ARGB32_Premultiplied);
    expected.fill(Qt::transparent);
    {
        QPainter p(&expected);
        for (int i = 0; i < cells.size(); ++i)
            p.drawPixmap(0, 125 * i, tk::resourcePicture(cells[i]));
    }
    QCOMPARE(im->grab().toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied), expected);
    // The tiles are shared: one pixmap for every cell that shows the same tile.
    QCOMPARE(tk::sharedResourcePicture("symbol_king").cacheKey(), tk::sharedResourcePicture("symbol_king").cacheKey());

    im->setPicture(tk::resourcePicture("payline1"));
    QVERIFY(im->cellColumn().isEmpty());
    QCOMPARE(im->size(), QSize(61, 41));
}

void TestToolkit::pictureListsReleaseTheirPictures()
{
    Q_INIT_RESOURCE(slotassets);
    tk::ImageList list("ImageList2", 6);
    const QPixmap first = list(3);
    QVERIFY(!first.isNull());
    QCOMPARE(list(3).cacheKey(), first.cacheKey());   // decoded once, then held

    list.release();
    QCOMPARE(list.count(), 6);
    const QPixmap again = list(3);
    QVERIFY(again.cacheKey() != first.cacheKey());   // decoded anew
    QCOMPARE(again.toImage(), first.toImage());
    QVERIFY(!first.isNull());                         // the copy handed out stays
    QVERIFY(list(7).isNull());
}

void TestToolkit::hiddenControlsLetGoOfDecodedPictures_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("picture");   // a resource name; empty: one given by code
    QTest::addColumn<QString>("state");     // "hidden", "in hidden box" or "shown"
    QTest::addColumn<bool>("letGo");
    QTest::newRow("hidden picture box") << "box" << "pandouble" << "hidden" << true;
    QTest::newRow("image in a hidden box") << "image" << "gamblewin" << "in hidden box" << true;
    QTest::newRow("hidden command button") << "button" << "betred" << "hidden" << true;
    QTest::newRow("shown picture box") << "box" << "pandouble" << "shown" << false;
    QTest::newRow("shown image") << "image" << "gamblewin" << "shown" << false;
    QTest::newRow("hidden, read in place from its unpacked copy") << "image" << "payline1" << "hidden" << false;
    QTest::newRow("hidden, given by code") << "button" << "" << "hidden" << false;
}

// A hidden control (or one inside a hidden box) lets go of the picture it
// decoded from PNG and decodes the same picture again when next asked for;
// a shown one, one read in place and one given by code keep theirs.
void TestToolkit::hiddenControlsLetGoOfDecodedPictures()
{
    QFETCH(QString, kind);
    QFETCH(QString, picture);
    QFETCH(QString, state);
    QFETCH(bool, letGo);
    initAssets();
    tk::Form form(12000, 9000);
    auto* holder = new tk::PictureBox(form.client());
    holder->setGeometryTwips(0, 0, 9000, 9000);
    const PictureControl made = makePictureControl(kind, holder, picture, gradientPicture(QSize(60, 40)));
    QWidget* const control = made.widget;
    const auto& shown = made.picture;
    form.show();
    const QPixmap before = shown();
    QVERIFY(!before.isNull());
    const QRect geometry = control->geometry();
    if (state == "hidden")
        control->hide();
    else if (state == "in hidden box")
        holder->hide();

    QCOMPARE(tk::letGoOfHiddenPictures(&form), letGo ? 1 : 0);
    QCOMPARE(control->geometry(), geometry);
    const QPixmap after = shown();
    QCOMPARE(after.cacheKey() != before.cacheKey(), letGo);
    QCOMPARE(after.toImage(), before.toImage());
    // Once decoded again it is held as before.
    QCOMPARE(shown().cacheKey(), after.cacheKey());
}

// A picture stored unpacked is painted where it lies the first time and from
// a copy of its own from the second paint on, with the same pixels. A hidden
// control keeps the copy.
void TestToolkit::pictureReadInPlaceIsCopiedWhenPaintedAgain_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("picture box") << "box";
    QTest::newRow("image") << "image";
    QTest::newRow("command button") << "button";
}

void TestToolkit::pictureReadInPlaceIsCopiedWhenPaintedAgain()
{
    QFETCH(QString, kind);
    initAssets();
    const QString name = QStringLiteral("payline1");
    QVERIFY(tk::resourcePictureUnpacked(name));
    const QResource raw(QStringLiteral(":/pic/%1.raw").arg(name));
    const uchar* const inPlace = raw.data() + 16;
    tk::Form form(6000, 6000);
    const PictureControl made = makePictureControl(kind, form.client(), name, QPixmap());
    QWidget* const control = made.widget;
    const auto& picture = made.picture;
    auto pixels = [&] { return picture().toImage().constBits(); };

    const QImage first = control->grab().toImage();
    QCOMPARE(pixels(), inPlace);
    const QImage second = control->grab().toImage();
    QVERIFY(pixels() != inPlace);
    QCOMPARE(second, first);
    QCOMPARE(picture().toImage(), tk::resourcePicture(name).toImage());

    const qint64 copy = picture().cacheKey();
    control->hide();
    QCOMPARE(tk::letGoOfHiddenPictures(&form), 0);
    QCOMPARE(picture().cacheKey(), copy);
}

// A surface that lets go of the lines it keeps drawn draws them anew, with
// the same pixels.
void TestToolkit::surfaceDrawsItsLinesAgainOnceLetGo()
{
    tk::Form form(6150, 4515);
    tk::Surface* surface = form.client();
    surface->setPicture(gradientPicture(QSize(380, 280)));
    surface->setScale(tk::kWindowScaleX, tk::kWindowScaleY);
    auto* line = new tk::Line(surface);
    line->setBorderWidth(5);
    line->setBorderColor(QColor(255, 128, 0));
    line->setPoints(300, 400, 5200, 3100);
    QCOMPARE(surface->linePictureBytes(), qsizetype(0));
    const QImage first = surface->grab().toImage();
    QVERIFY(surface->linePictureBytes() > 0);

    // Only the pieces that hold the stroke are kept, a small part of the
    // slanted line's bounds.
    const QRect bounds = line->bounds() & surface->rect();
    const qsizetype boundsBytes = qsizetype(bounds.width()) * bounds.height() * 4;
    QVERIFY(surface->linePictureBytes() < boundsBytes / 4);

    surface->letGoOfLinePictures();
    QCOMPARE(surface->linePictureBytes(), qsizetype(0));
    QCOMPARE(surface->grab().toImage(), first);
    QVERIFY(surface->linePictureBytes() > 0);
}

void TestToolkit::unitsAndWindowScale()
{
    QCOMPARE(tk::px(12300), 820);
    QCOMPARE(tk::px(9030), 602);
    QCOMPARE(tk::px(1875), 125);
    QCOMPARE(tk::twips(125), 1875);
    // A segment end at 11160 units lies at 11439 twips, inside the right tab column.
    QCOMPARE(qRound(tk::unitXToTwips(11160)), 11439);
    QVERIFY(tk::unitXToTwips(11160) > 11234 && tk::unitXToTwips(11160) < 11234 + 780);
    tk::Form form(3000, 3000);
    auto* img = new tk::Image(form.client());
    img->setGeometryTwips(1004, 1050, 1875, 5625);
    QCOMPARE(img->Left(), 1004);
    QCOMPARE(img->geometry(), QRect(67, 70, 125, 375));
    img->setTop(-1875 * 22);
    QCOMPARE(img->Top(), -41250);
    QCOMPARE(img->y(), -2750);
}

void TestToolkit::autoSizeLabelGrowsWithText()
{
    tk::Form form(6000, 3000);
    auto* l = new tk::Label(form.client());
    l->setGeometryTwips(0, 0, 300, 285);
    l->setAutoSize(true);
    l->setCaption("1");
    const int narrow = l->width();
    l->setCaption("123456789");
    QVERIFY(l->width() > narrow);
    QCOMPARE(l->Width(), l->width() * 15);
}

void TestToolkit::centredLabelCentresItsWords_data()
{
    QTest::addColumn<QString>("caption");
    QTest::newRow("no blanks") << QStringLiteral("At Risk  50");
    QTest::newRow("more blanks before than after") << QStringLiteral("    No Win  ");
    QTest::newRow("blanks after only") << QStringLiteral("No Win    ");
}

// A centred label of its own width stands its words' ink in its middle,
// whatever blanks its caption has round them; an auto-sized centred label
// is as wide as its whole caption, blanks included, and draws it all.
void TestToolkit::centredLabelCentresItsWords()
{
    QFETCH(QString, caption);
    tk::Form form(6000, 3000);
    auto* l = new tk::Label(form.client());
    l->setFont(tk::designFont(QStringLiteral("Times New Roman"), 18, true));
    l->setGeometryTwips(480, 45, 2895, 540);
    l->setCentred(true);
    l->setCaption(caption);
    form.show();
    const tk::CaptionLayout c = tk::captionLayout(l);
    QCOMPARE(c.shown, caption);
    QVERIFY(std::abs(c.ink.center().x() - c.room.center().x()) <= 0.01);
    // the ink as drawn: the columns that differ from the label without words
    const QImage shown = l->grab().toImage();
    int left = shown.width(), right = -1;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            if (qAlpha(shown.pixel(x, y)) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    QVERIFY(right >= left);
    QVERIFY2(std::abs((left + right + 1) / 2.0 - l->width() / 2.0) <= 1.0,
             qPrintable(QStringLiteral("ink %1..%2 in %3").arg(left).arg(right).arg(l->width())));

    auto* grown = new tk::Label(form.client());
    grown->setFont(l->font());
    grown->setGeometryTwips(480, 1200, 2895, 540);
    grown->setCentred(true);
    grown->setAutoSize(true);
    grown->setCaption(caption);
    const tk::CaptionLayout g = tk::captionLayout(grown);
    QCOMPARE(g.shown, caption);
    QVERIFY(std::abs(g.drawn.width() - QFontMetricsF(g.font).horizontalAdvance(caption)) <= 0.01);
    QVERIFY(g.drawn.left() >= g.room.left() - 0.01 && g.drawn.right() <= g.room.right() + 0.01);
}

void TestToolkit::hiddenLabelLaysOutItsCaptionWhenShown_data()
{
    QTest::addColumn<QString>("hidden");   // what hides the label: "label" or its "container"
    QTest::addColumn<bool>("autoSize");
    QTest::newRow("hidden label") << "label" << false;
    QTest::newRow("hidden auto-sized label") << "label" << true;
    QTest::newRow("label in a hidden container") << "container" << false;
    QTest::newRow("auto-sized label in a hidden container") << "container" << true;
}

// A hidden label's caption is laid out when the label is shown (fitting it
// loads its font): until then it keeps the font and size it was given; once
// shown, or when its layout is asked for, it stands as a label that was shown
// all along.
void TestToolkit::hiddenLabelLaysOutItsCaptionWhenShown()
{
    QFETCH(QString, hidden);
    QFETCH(bool, autoSize);
    tk::Form form(6000, 3000);
    auto makeLabel = [autoSize](QWidget* parent) {
        auto* box = new tk::PictureBox(parent);
        box->setGeometryTwips(0, 0, 4500, 1500);
        auto* l = new tk::Label(box);
        l->setFont(tk::designFont("Times New Roman", 15.75, true, false));
        l->setGeometryTwips(150, 150, 1200, 270);
        l->setAutoSize(autoSize);
        l->setShowsEveryLetter(true);
        return l;
    };
    tk::Label* shown = makeLabel(form.client());
    tk::Label* later = makeLabel(form.client());
    form.show();
    QWidget* hiding = hidden == "label" ? static_cast<QWidget*>(later) : later->parentWidget();
    hiding->hide();
    const QFont given = later->font();
    const QSize givenSize = later->size();
    for (tk::Label* l : {shown, later})
        l->setCaption(QStringLiteral("past history 1234567"));   // too wide and too tall for 1200 x 270

    QCOMPARE(later->font(), given);
    QCOMPARE(later->size(), givenSize);
    QVERIFY(shown->font() != given || shown->size() != givenSize);

    const tk::CaptionLayout asked = tk::captionLayout(later);
    const tk::CaptionLayout expected = tk::captionLayout(shown);
    QCOMPARE(asked.font, expected.font);
    QCOMPARE(asked.drawn, expected.drawn);
    QCOMPARE(asked.ink, expected.ink);
    QCOMPARE(later->size(), shown->size());

    later->setCaption(QStringLiteral("7"));
    shown->setCaption(QStringLiteral("7"));
    hiding->show();
    QCOMPARE(later->font(), shown->font());
    QCOMPARE(later->size(), shown->size());
    QCOMPARE(tk::captionLayout(later).ink, tk::captionLayout(shown).ink);
}

void TestToolkit::pauseSleepsThroughTheClock()
{
    platform::TestClock clock;
    const tk::ClockScope inForce(&clock);
    tk::pause(125);
    tk::pause(0);
    QCOMPARE(clock.pauses, QList<int>({125, 0}));
}

// An owner that installs the clock or the message-box handler puts back what
// it found when it goes, in whatever order owners go: the yield and the boxes
// never reach the clock or handler of an owner that is gone.
void TestToolkit::hookScopesPutBackWhatTheyFound_data()
{
    QTest::addColumn<QString>("endOrder");   // of scopes a and b, made in that order
    QTest::newRow("latest first") << "ba";
    QTest::newRow("earliest first") << "ab";
}

void TestToolkit::hookScopesPutBackWhatTheyFound()
{
    QFETCH(QString, endOrder);
    platform::TestClock outerClock;
    const tk::ClockScope outer(&outerClock);
    const tk::MessageBoxScope outerBoxes([](const tk::MessageBoxRequest&) { return int(tk::vbOK); });

    struct Owner {
        platform::TestClock clock;
        tk::ClockScope clockInForce{&clock};
        tk::MessageBoxScope boxes;
        explicit Owner(int answer) : boxes([answer](const tk::MessageBoxRequest&) { return answer; }) {}
    };
    std::map<QChar, std::unique_ptr<Owner>> owners;
    owners['a'] = std::make_unique<Owner>(int(tk::vbYes));
    owners['b'] = std::make_unique<Owner>(int(tk::vbNo));
    const std::map<QChar, int> answers{{'a', tk::vbYes}, {'b', tk::vbNo}};
    QCOMPARE(tk::clock(), &owners['b']->clock);
    QCOMPARE(tk::msgbox("?"), int(tk::vbNo));

    // The first to go: the other is in force after it.
    owners.erase(endOrder[0]);
    const QChar left = endOrder[1];
    QCOMPARE(tk::clock(), &owners[left]->clock);
    QCOMPARE(tk::msgbox("?"), answers.at(left));
    // The second: what was in force before both.
    owners.erase(left);
    QCOMPARE(tk::clock(), &outerClock);
    QCOMPARE(tk::msgbox("?"), int(tk::vbOK));

    // A yield and a timer made now run on that clock.
    tk::Timer timer(nullptr, 10, true);
    int ticks = 0;
    timer.onTimer = [&] { ++ticks; };
    outerClock.advance(10);
    tk::doevents();
    QCOMPARE(ticks, 1);
}

void TestToolkit::closeRequestCanCancel()
{
    tk::Form form(3000, 3000);
    int requests = 0;
    int lastMode = -1;
    int16_t keepOpen = 1;
    form.onQueryUnload = [&](int16_t& cancel, int mode) {
        ++requests;
        lastMode = mode;
        cancel = keepOpen;
    };
    form.show();
    form.close();
    QVERIFY(form.isVisible());
    QCOMPARE(lastMode, 0);
    keepOpen = 0;
    form.unload();
    QVERIFY(!form.isVisible());
    QCOMPARE(lastMode, 1);
    QCOMPARE(requests, 2);
}

void TestToolkit::messageBoxBreaksLinesAtCarriageReturns()
{
    // The real box: read what it shows, then close it with its button.
    const tk::MessageBoxScope realBoxes(nullptr);
    QString shown, title;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                shown = box->text();
                title = box->windowTitle();
                box->button(QMessageBox::Ok)->click();
            }
    });
    const QChar cr(13);
    const int answer = tk::msgbox(QString(" one") + cr + "  " + cr + "two", tk::vbOKOnly | tk::vbInformation, "Slots");
    QCOMPARE(answer, int(tk::vbOK));
    QCOMPARE(title, QString("Slots"));
    QCOMPARE(shown.split('\n'), QStringList({" one", "  ", "two"}));
}

SLOTS_TEST_MAIN(TestToolkit)
#include "test_toolkit.moc"

// A segment drawn on a surface repaints, when it changes, only the pixels its
// stroke covered and covers, less what an opaque child window hides; a change
// to what it already is, or a change while it is hidden, repaints nothing.
// The screen then shows exactly what a fresh drawing of the window shows.
void TestToolkit::lineChangeRepaintsOnlyWhatItCovers_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("shownBefore");
    QTest::addColumn<bool>("repaints");
    QTest::newRow("shown") << "show" << false << true;
    QTest::newRow("hidden") << "hide" << true << true;
    QTest::newRow("moved") << "move" << true << true;
    QTest::newRow("recoloured") << "colour" << true << true;
    QTest::newRow("widened") << "widen" << true << true;
    QTest::newRow("same points again") << "same" << true << false;
    QTest::newRow("same colour again") << "samecolour" << true << false;
    QTest::newRow("moved while hidden") << "move" << false << false;
}

void TestToolkit::lineChangeRepaintsOnlyWhatItCovers()
{
    QFETCH(QString, change);
    QFETCH(bool, shownBefore);
    QFETCH(bool, repaints);
    tk::Form form(6000, 4500);
    tk::Surface* surface = form.client();
    surface->setPicture(gradientPicture(QSize(400, 300)));
    // An opaque child window the segment passes beneath, and a translucent
    // image it passes beneath too.
    auto* box = new tk::PictureBox(surface);
    box->setGeometryTwips(1500, 1500, 1500, 1200);
    box->setBackColor(QColor(0, 0, 0));
    auto* image = new tk::Image(surface);
    image->setGeometryTwips(4200, 3000, 600, 600);
    auto* line = new tk::Line(surface);
    line->setBorderWidth(10);
    line->setBorderColor(QColor(255, 0, 255));
    line->setPoints(300, 300, 5400, 3900);
    line->setVisible(shownBefore);
    QVERIFY(showAndSettle(form));

    const QRect before = strokeBox(*line);
    PaintRecorder recorder(&form);
    if (change == "show")
        line->setVisible(true);
    else if (change == "hide")
        line->setVisible(false);
    else if (change == "move")
        line->setPoints(300, 4200, 5700, 600);
    else if (change == "colour")
        line->setBorderColor(QColor(0, 255, 0));
    else if (change == "widen")
        line->setBorderWidth(14);
    else if (change == "same")
        line->setPoints(300, 300, 5400, 3900);
    else if (change == "samecolour")
        line->setBorderColor(QColor(255, 0, 255));
    tk::flushPaints();

    const QRegion onSurface = recorder.painted.value(surface);
    if (!repaints) {
        QVERIFY(recorder.painted.isEmpty());
    } else {
        QVERIFY(!onSurface.isEmpty());
        // Only the stroke's pixels, before and after, and never the whole
        // surface.
        QVERIFY((onSurface - (QRegion(before) | strokeBox(*line))).isEmpty());
        QVERIFY(onSurface != QRegion(surface->rect()));
        // Nothing beneath the opaque window changed; nor did the window.
        QVERIFY(!onSurface.intersects(box->geometry()));
        QVERIFY(!recorder.painted.contains(box));
        QVERIFY(!recorder.painted.contains(&form));
        // The translucent image over the stroke is painted again over it.
        QVERIFY(recorder.painted.contains(image));
    }
    QVERIFY(screenShowsWhatIsDrawn(form));
}

// A segment that blinks repaints its stroke's own pixels: a control just
// beside the stroke, clear of every pixel it touches, is not painted again,
// nor is any row of the surface beyond the stroke's reach; the screen still
// shows exactly what a fresh drawing of the window shows.
void TestToolkit::blinkingLineRepaintsNothingBesideItsStroke_data()
{
    QTest::addColumn<bool>("level");   // a level segment, or an upright one
    QTest::addColumn<int>("width");
    QTest::newRow("level") << true << 10;
    QTest::newRow("upright") << false << 10;
    QTest::newRow("level, narrow") << true << 4;
}

void TestToolkit::blinkingLineRepaintsNothingBesideItsStroke()
{
    QFETCH(bool, level);
    QFETCH(int, width);
    tk::Form form(6000, 4500);
    tk::Surface* surface = form.client();
    surface->setPicture(gradientPicture(QSize(400, 300)));
    // The segment runs along pixel 100 (in twips at this surface's scale);
    // its pen reaches half its width either side. The translucent image
    // beside it starts one pixel past that reach.
    auto* line = new tk::Line(surface);
    line->setBorderWidth(width);
    line->setBorderColor(QColor(255, 0, 255));
    const int along = 100 * tk::kTwipsPerPixel;
    const int beside = (100 + width / 2 + 1) * tk::kTwipsPerPixel;
    auto* neighbour = new tk::Image(surface);
    if (level) {
        line->setPoints(600, along, 5400, along);
        neighbour->setGeometryTwips(1500, beside, 900, 600);
    } else {
        line->setPoints(along, 600, along, 4200);
        neighbour->setGeometryTwips(beside, 1500, 600, 900);
    }
    QVERIFY(showAndSettle(form));

    for (bool shown : {false, true}) {
        PaintRecorder recorder(&form);
        line->setVisible(shown);
        tk::flushPaints();
        const QRegion onSurface = recorder.painted.value(surface);
        QVERIFY(!onSurface.isEmpty());
        QVERIFY(!recorder.painted.contains(neighbour));
        // Nothing past the stroke's reach and the pixel its smoothing may
        // touch across.
        const QRect reach = onSurface.boundingRect();
        if (level)
            QVERIFY2(reach.top() >= 100 - width / 2 - 1 && reach.bottom() <= 100 + width / 2,
                     qPrintable(QStringLiteral("rows %1 to %2").arg(reach.top()).arg(reach.bottom())));
        else
            QVERIFY2(reach.left() >= 100 - width / 2 - 1 && reach.right() <= 100 + width / 2,
                     qPrintable(QStringLiteral("columns %1 to %2").arg(reach.left()).arg(reach.right())));
        QVERIFY(screenShowsWhatIsDrawn(form));
    }
}

// A slanted segment whose stroke shows only between opaque windows (a win's
// line between the reels) repaints one rectangle in each gap it crosses, not
// the many steps of its stroke: all that shows of the stroke, and nothing
// beneath the windows. Blinking it again and again, the screen shows what a
// fresh drawing of the window shows.
void TestToolkit::lineBetweenOpaqueWindowsRepaintsOneRectanglePerGap()
{
    tk::Form form(6000, 4500);
    tk::Surface* surface = form.client();
    surface->setPicture(gradientPicture(QSize(400, 300)));
    // Two opaque windows, full height, with a 20-pixel gap between them: the
    // line shows left of the first, in the gap, and right of the second.
    std::vector<tk::PictureBox*> covers;
    for (int left : {60, 180}) {
        auto* box = new tk::PictureBox(surface);
        box->setGeometryTwips(left * tk::kTwipsPerPixel, 0, 100 * tk::kTwipsPerPixel, 4500);
        box->setBackColor(QColor(0, 0, 0));
        covers.push_back(box);
    }
    auto* line = new tk::Line(surface);
    line->setBorderWidth(6);
    line->setBorderColor(QColor(255, 0, 255));
    line->setPoints(20 * tk::kTwipsPerPixel, 20 * tk::kTwipsPerPixel, 380 * tk::kTwipsPerPixel,
                    280 * tk::kTwipsPerPixel);
    QVERIFY(showAndSettle(form));

    QRegion shows = line->area() & surface->rect();
    for (const tk::PictureBox* box : covers)
        shows -= box->geometry();
    // The stroke's own area has a step every few rows in each part.
    QVERIFY(shows.rectCount() > 10);

    for (bool shown : {false, true, false, true}) {
        PaintRecorder recorder(&form);
        line->setVisible(shown);
        tk::flushPaints();
        const QRegion onSurface = recorder.painted.value(surface);
        QVERIFY((shows - onSurface).isEmpty());
        for (tk::PictureBox* box : covers) {
            QVERIFY(!onSurface.intersects(box->geometry()));
            QVERIFY(!recorder.painted.contains(box));
        }
        QVERIFY2(onSurface.rectCount() == 3, qPrintable(QString::number(onSurface.rectCount())));
        QVERIFY(screenShowsWhatIsDrawn(form));
    }
}

// Lines are kept as pictures once drawn; what the surface shows is exactly
// what drawing each line over the background gives.
void TestToolkit::drawnLinesMatchTheirDirectDrawing_data()
{
    QTest::addColumn<QList<double>>("points");   // x1 y1 x2 y2 per line, window units
    QTest::addColumn<int>("width");
    QTest::newRow("slanted") << QList<double>{1000, 700, 5800, 4100} << 10;
    QTest::newRow("steep") << QList<double>{3001, 150, 3407, 4300} << 10;
    QTest::newRow("level") << QList<double>{120, 2250, 6000, 2250} << 10;
    QTest::newRow("joined segments") << QList<double>{450, 900, 2400, 2700, 2400, 2700, 4350, 900, 4350, 900, 5900, 2600}
                                     << 10;
    QTest::newRow("thin") << QList<double>{200, 4300, 5900, 333} << 1;
    QTest::newRow("narrow") << QList<double>{171, 3020, 5833, 1207} << 2;
    QTest::newRow("narrow, steep") << QList<double>{2999.5, 95, 3333, 4410} << 3;
    QTest::newRow("past the edges") << QList<double>{-300, -200, 6500, 4700} << 12;
}

void TestToolkit::drawnLinesMatchTheirDirectDrawing()
{
    QFETCH(QList<double>, points);
    QFETCH(int, width);
    tk::Form form(6150, 4515);
    tk::Surface* surface = form.client();
    const QPixmap background = gradientPicture(QSize(380, 280));
    surface->setPicture(background);
    // The main window's own scale: end points fall between pixels.
    surface->setScale(tk::kWindowScaleX, tk::kWindowScaleY);
    const QColor colours[] = {QColor(255, 128, 0), QColor(0, 200, 255), QColor(128, 0, 64)};
    std::vector<tk::Line*> lines;
    for (int i = 0; i + 3 < points.size(); i += 4) {
        auto* line = new tk::Line(surface);
        line->setBorderWidth(width);
        line->setBorderColor(colours[(i / 4) % 3]);
        line->setPoints(points[i], points[i + 1], points[i + 2], points[i + 3]);
        lines.push_back(line);
    }

    // A line is drawn only where it is painted: first a quarter of the
    // surface, then all of it (the rest drawn into the kept pictures), then
    // all of it from them.
    surface->grab(QRect(QPoint(0, 0), surface->size() / 2));
    for (int pass = 0; pass < 2; ++pass) {
        const QImage shown = surface->grab().toImage();
        QImage direct(shown.size(), shown.format());
        direct.fill(Qt::white);
        {
            QPainter p(&direct);
            p.drawPixmap(0, 0, background);
            for (const tk::Line* line : lines)
                line->paint(p);
        }
        QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), direct.convertToFormat(QImage::Format_RGB32));
    }
}

// What a line repaints holds every pixel its drawing sets: a pixel left out
// would keep showing the line after it is hidden, or never show it.
void TestToolkit::lineAreaHoldsEveryPixelItsDrawingSets_data()
{
    drawnLinesMatchTheirDirectDrawing_data();
    // Segments in every direction whose stroke's edges fall on pixel borders
    // and a hair to either side of them, where the rasterizer's rounding
    // decides whether the pixel beyond is touched.
    const double offsets[] = {0, 1.0 / 256, -1.0 / 256, 0.01, -0.01, 0.3, 0.5, 0.7};
    const QPointF directions[] = {{40, 0}, {0, 40}, {30, 30}, {50, 7}, {6, 45}, {40, -25}};
    for (const int width : {2, 3, 4, 10, 11}) {
        QList<double> points;
        double y = 30;
        for (const double f : offsets) {
            double x = 20;
            for (const QPointF& d : directions) {
                // Pixels to window units; a pen of odd width has its edges
                // on borders when its path lies half a pixel off them.
                const double at = f + (width % 2 ? 0.5 : 0.0);
                const QPointF a(x + at, y + at + 30), b = a + d;
                for (const QPointF& q : {a, b})
                    points << q.x() * tk::kTwipsPerPixel / tk::kWindowScaleX
                           << q.y() * tk::kTwipsPerPixel / tk::kWindowScaleY;
                x += 60;
            }
            y += 45;
        }
        QTest::addRow("edges on pixel borders, width %d", width) << points << width;
    }
}

void TestToolkit::lineAreaHoldsEveryPixelItsDrawingSets()
{
    QFETCH(QList<double>, points);
    QFETCH(int, width);
    tk::Form form(6150, 4515);
    tk::Surface* surface = form.client();
    surface->setScale(tk::kWindowScaleX, tk::kWindowScaleY);
    for (int i = 0; i + 3 < points.size(); i += 4) {
        auto* line = new tk::Line(surface);
        line->setBorderWidth(width);
        line->setPoints(points[i], points[i + 1], points[i + 2], points[i + 3]);
        // Drawn on a picture that holds the surface and all the line reaches.
        const QRegion area = line->area();
        const QRect canvas = surface->rect() | line->bounds();
        QImage drawn(canvas.size(), QImage::Format_ARGB32_Premultiplied);
        drawn.fill(0);
        {
            QPainter p(&drawn);
            p.translate(-canvas.topLeft());
            line->paint(p);
        }
        auto inked = [&](int x, int y) { return qAlpha(drawn.pixel(x - canvas.left(), y - canvas.top())) != 0; };
        QRect inkedBounds;
        for (int y = canvas.top(); y <= canvas.bottom(); ++y)
            for (int x = canvas.left(); x <= canvas.right(); ++x)
                if (inked(x, y)) {
                    QVERIFY2(area.contains(QPoint(x, y)), qPrintable(QStringLiteral("pixel %1,%2 left out").arg(x).arg(y)));
                    inkedBounds |= QRect(x, y, 1, 1);
                }
        // Nor does it reach a row or column of pixels beyond the drawing's,
        // where the stroke's edges lie clearly inside pixels: at a win line's
        // ends such a column lies under the payline tabs, which would be
        // repainted with it. (An edge on a pixel border may or may not touch
        // the pixel beyond, and the thinnest pens are given a wider margin.)
        const double r = width / 2.0;
        const QLineF path = line->pixelLine();
        const QRectF stroke = QRectF(path.p1(), path.p2()).normalized().adjusted(-r, -r, r, r);
        auto nearBorder = [](double v) { return std::abs(v - std::round(v)) < 1.0 / 32; };
        if (width > 1 && !nearBorder(stroke.left()) && !nearBorder(stroke.right()) && !nearBorder(stroke.top())
            && !nearBorder(stroke.bottom()))
            QCOMPARE(area.boundingRect(), inkedBounds);
    }
}

// The measures of the latest captions are kept: the same text in another
// size, weight or stretch is measured in its own font, also when it comes
// back after the others.
void TestToolkit::captionsAreMeasuredInTheirOwnFont()
{
    const QString text = QStringLiteral("$12,345.60");
    const QFont plain = tk::designFont("Arial", 12, false, false);
    const QFont large = tk::designFont("Arial", 20, false, false);
    const QFont bold = tk::designFont("Arial", 12, true, false);
    const QRectF wide(0, 0, 400, 40);
    const QRectF narrow(0, 0, 60, 40);   // condensed to fit
    const std::pair<QFont, QRectF> fits[] = {{plain, wide}, {large, wide}, {bold, wide}, {plain, narrow},
                                             {plain, wide}};
    QSet<qreal> widths;
    for (const auto& [font, room] : fits) {
        const tk::FittedCaption c = tk::fitCaption(font, text, room, Qt::AlignLeft | Qt::AlignVCenter);
        QPainterPath path;
        path.addText(0, 0, c.font, c.shown);
        QCOMPARE(c.ink.size(), path.boundingRect().size());
        QCOMPARE(c.drawn.width(), QFontMetricsF(c.font).horizontalAdvance(c.shown));
        widths.insert(c.ink.width());
    }
    QCOMPARE(widths.size(), 4);   // the plain font's two wide fits are alike

    // The ink is that of the text's outlines as traced whole, for every
    // letter the captions show and in every font, also when the glyphs'
    // outlines were traced for other texts before.
    const QFont italic = tk::designFont("Arial", 14, true, true);
    const QString texts[] = {QStringLiteral("0123456789"), QStringLiteral("$ 2,147,483,000"), QStringLiteral("Good Luck"),
                             QStringLiteral("EXIT GAME"), QStringLiteral("W"), QStringLiteral("past history"),
                             QStringLiteral("7,890"), QStringLiteral("Qjy,;'()")};
    for (const QFont& font : {plain, large, bold, italic})
        for (const QString& t : texts)
            for (const QRectF& room : {wide, narrow}) {
                const tk::FittedCaption c = tk::fitCaption(font, t, room, Qt::AlignLeft | Qt::AlignVCenter);
                QPainterPath path;
                path.addText(0, 0, c.font, c.shown);
                QCOMPARE(c.ink.size(), path.boundingRect().size());
                QCOMPARE(c.ink.topLeft() - c.baseline, path.boundingRect().topLeft());
            }
}

// A surface of an opaque colour fills all its pixels: repainting it paints
// nothing beneath it. One of a transparent colour lets its container show
// through, which is then painted too.
void TestToolkit::opaqueSurfaceRepaintsWithoutWhatLiesBeneath_data()
{
    QTest::addColumn<QColor>("back");
    QTest::addColumn<bool>("containerPainted");
    QTest::newRow("opaque") << QColor(0, 0, 0) << false;
    QTest::newRow("transparent") << QColor(Qt::transparent) << true;
}

void TestToolkit::opaqueSurfaceRepaintsWithoutWhatLiesBeneath()
{
    QFETCH(QColor, back);
    QFETCH(bool, containerPainted);
    tk::Form form(6000, 4500);
    form.client()->setPicture(gradientPicture(QSize(400, 300)));
    auto* box = new tk::PictureBox(form.client());
    box->setGeometryTwips(1500, 1500, 1875, 1875);
    if (back.alpha() < 255)
        box->setAttribute(Qt::WA_TranslucentBackground);
    box->setBackColor(back);
    QVERIFY(showAndSettle(form));

    PaintRecorder recorder(&form);
    box->setPicture(gradientPicture(QSize(60, 60)));
    tk::flushPaints();
    QVERIFY(recorder.painted.contains(box));
    QCOMPARE(recorder.painted.contains(form.client()), containerPainted);
    QVERIFY(!recorder.painted.contains(&form));
    QVERIFY(screenShowsWhatIsDrawn(form));
}

void TestToolkit::buttonBevelRunsRoundItsPicture_data()
{
    QTest::addColumn<bool>("around");
    QTest::addColumn<bool>("withPicture");
    QTest::addColumn<bool>("pressed");
    QTest::addColumn<QRect>("bevel");   // pixels of the button
    // a 30 x 30 button; a 20 x 20 picture whose middle 10 x 10 shows stands
    // at 5, 5, so what shows of it covers 10..19
    QTest::newRow("round the picture") << true << true << false << QRect(10, 10, 10, 10);
    QTest::newRow("round the picture, pressed") << true << true << true << QRect(11, 11, 10, 10);
    QTest::newRow("along the edge") << false << true << false << QRect(0, 0, 30, 30);
    QTest::newRow("no picture: along the edge") << true << false << false << QRect(0, 0, 30, 30);
}

// A button whose bevel runs round its picture draws it round the picture's
// pixels that show, light above and dark below (the other way round while
// pressed, when the picture moves a pixel down and right); round its edge it
// shows its face.
void TestToolkit::buttonBevelRunsRoundItsPicture()
{
    QFETCH(bool, around);
    QFETCH(bool, withPicture);
    QFETCH(bool, pressed);
    QFETCH(QRect, bevel);
    tk::Form form(3000, 3000);
    auto* b = new tk::CommandButton(form.client());
    b->setGeometryTwips(0, 0, 450, 450);
    const QColor face(0, 0, 200);
    b->setBackColor(face);
    b->setBevelAroundPicture(around);
    if (withPicture) {
        QImage img(20, 20, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int y = 5; y < 15; ++y)
            for (int x = 5; x < 15; ++x)
                img.setPixel(x, y, qRgb(0, 160, 0));
        b->setPicture(QPixmap::fromImage(img));
    }
    form.show();
    if (pressed)
        QTest::mousePress(b, Qt::LeftButton, {}, QPoint(15, 15));
    QCOMPARE(b->bevelRect(), bevel);
    const QImage shown = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb light = pressed ? qRgb(64, 64, 64) : qRgb(255, 255, 255);
    const QRgb dark = pressed ? qRgb(255, 255, 255) : qRgb(64, 64, 64);
    QCOMPARE(shown.pixel(bevel.center().x(), bevel.top()), light);
    QCOMPARE(shown.pixel(bevel.left(), bevel.center().y()), light);
    QCOMPARE(shown.pixel(bevel.center().x(), bevel.bottom()), dark);
    QCOMPARE(shown.pixel(bevel.right(), bevel.center().y()), dark);
    if (bevel != b->rect()) {
        QCOMPARE(shown.pixel(15, 0), face.rgb());
        QCOMPARE(shown.pixel(0, 15), face.rgb());
        QCOMPARE(shown.pixel(15, 29), face.rgb());
        QCOMPARE(shown.pixel(29, 15), face.rgb());
        QCOMPARE(shown.pixel(bevel.center()), qRgb(0, 160, 0));
    }
    if (pressed)
        QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(15, 15));
}

// A button's face picture is drawn over its face colour from its top-left
// corner; its picture is drawn over the face.
void TestToolkit::buttonFacePictureLiesUnderItsPicture()
{
    initAssets();
    const QImage faceArt = tk::resourcePicture(QStringLiteral("betred")).toImage().convertToFormat(QImage::Format_ARGB32);
    QVERIFY(!faceArt.isNull());
    tk::Form form(3000, 3000);
    auto* b = new tk::CommandButton(form.client());
    b->setGeometryTwips(0, 0, 1200, 600);   // 80 x 40
    b->setBackColor(QColor(0, 0, 200));
    b->setFacePictureResource(QStringLiteral("betred"));
    QPixmap middle(6, 6);
    middle.fill(QColor(0, 160, 0));
    b->setPicture(middle);
    form.show();
    const QImage shown = b->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.pixel(40, 20), qRgb(0, 160, 0));
    // where the face picture is opaque it shows as drawn; where it is
    // see-through (its own corner) the face colour shows
    const QPoint solid(16, 13);
    QCOMPARE(qAlpha(faceArt.pixel(solid)), 255);
    QCOMPARE(shown.pixel(solid), faceArt.pixel(solid) | 0xff000000u);
    QCOMPARE(qAlpha(faceArt.pixel(1, 1)), 0);
    QCOMPARE(shown.pixel(1, 1), qRgb(0, 0, 200));
    QCOMPARE(shown.pixel(70, 30), qRgb(0, 0, 200));   // beyond the face picture
}

void TestToolkit::samePictureAgainRepaintsNothing()
{
    tk::Form form(6000, 4500);
    auto* box = new tk::PictureBox(form.client());
    box->setGeometryTwips(1500, 1500, 1875, 1875);
    const QPixmap first = gradientPicture(QSize(60, 60));
    box->setPicture(first);
    QVERIFY(showAndSettle(form));

    PaintRecorder recorder(&form);
    box->setPicture(first);
    tk::flushPaints();
    QVERIFY(recorder.painted.isEmpty());

    box->setPicture(gradientPicture(QSize(60, 60)));   // a new picture, even of the same look
    tk::flushPaints();
    QVERIFY(recorder.painted.contains(box));
    QCOMPARE(box->picture().size(), QSize(60, 60));
}

// A pause first paints what changed in every shown window, the main one and
// the others beside it, and only then sleeps; a hidden window is left alone.
void TestToolkit::pausePaintsEveryShownWindowBeforeSleeping_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("main window") << "main";
    QTest::newRow("window beside it") << "beside";
    QTest::newRow("tool window it owns") << "owned";
}

void TestToolkit::pausePaintsEveryShownWindowBeforeSleeping()
{
    QFETCH(QString, kind);
    tk::Form main(4500, 3000);
    tk::Form other(3000, 3000);
    tk::Form hidden(3000, 3000);
    if (kind == "owned")
        other.setParent(&main, Qt::Tool);
    other.move(main.width() + 50, 0);   // beside, not over the main window
    tk::Form& changed = kind == "main" ? main : other;
    auto* box = new tk::PictureBox(changed.client());
    box->setGeometryTwips(300, 300, 1500, 1500);
    auto* hiddenBox = new tk::PictureBox(hidden.client());
    hiddenBox->setGeometryTwips(300, 300, 1500, 1500);
    QVERIFY(showAndSettle(main));
    QVERIFY(showAndSettle(other));

    // What had been painted, and shown, when the pause began to sleep.
    struct SnapshotClock : platform::Clock {
        std::function<void()> atSleep;
        void sleep(int) override { atSleep(); }
    } clock;
    PaintRecorder recorder(&changed);
    PaintRecorder hiddenRecorder(&hidden);
    QHash<QWidget*, QRegion> paintedBeforeSleep;
    bool screenBeforeSleep = false;
    clock.atSleep = [&] {
        paintedBeforeSleep = recorder.painted;
        screenBeforeSleep = screenShowsWhatIsDrawn(changed);
    };
    box->setPicture(gradientPicture(QSize(100, 100)));
    hiddenBox->setPicture(gradientPicture(QSize(100, 100)));
    {
        const tk::ClockScope inForce(&clock);
        tk::pause(10);
    }
    QCOMPARE(paintedBeforeSleep.value(box), QRegion(box->rect()));
    QVERIFY(screenBeforeSleep);
    QVERIFY(hiddenRecorder.painted.isEmpty());
}

// A window with two picture boxes side by side.
struct TwoBoxes {
    tk::Form form{6000, 3000};
    tk::PictureBox* first = new tk::PictureBox(form.client());
    tk::PictureBox* second = new tk::PictureBox(form.client());
    TwoBoxes()
    {
        first->setGeometryTwips(300, 300, 1500, 1500);
        second->setGeometryTwips(3000, 300, 1500, 1500);
    }
};

// A yield runs the timers that are due before it paints: what the code
// changed before the yield and what the timer changes inside it are painted
// together, once each, none before the tick, and reach the screen.
void TestToolkit::yieldPaintsOnceAfterTheTimersDueInIt_data()
{
    // Whether the tick yields in its turn, as the game's timers do: the
    // yields nest, and every change is still painted once.
    QTest::addColumn<bool>("yieldInTick");
    QTest::newRow("tick") << false;
    QTest::newRow("tick that yields") << true;
}

void TestToolkit::yieldPaintsOnceAfterTheTimersDueInIt()
{
    QFETCH(bool, yieldInTick);
    TwoBoxes boxes;
    QVERIFY(showAndSettle(boxes.form));
    tk::Form& form = boxes.form;
    tk::PictureBox* before = boxes.first;
    tk::PictureBox* inTick = boxes.second;

    QStringList order;
    struct PaintOrder : QObject {
        QStringList* order;
        QWidget* before;
        QWidget* inTick;
        bool eventFilter(QObject* o, QEvent* e) override
        {
            if (e->type() == QEvent::Paint && (o == before || o == inTick))
                order->append(o == before ? QStringLiteral("paint before") : QStringLiteral("paint in tick"));
            return false;
        }
    } recorder;
    recorder.order = &order;
    recorder.before = before;
    recorder.inTick = inTick;
    qApp->installEventFilter(&recorder);

    tk::Timer timer(nullptr, 1, true);
    timer.onTimer = [&] {
        order.append(QStringLiteral("tick"));
        inTick->setPicture(gradientPicture(QSize(80, 80)));
        timer.setEnabled(false);
        if (yieldInTick)
            tk::doevents();
    };
    QThread::msleep(20);   // the timer is due when the yield comes
    before->setPicture(gradientPicture(QSize(80, 80)));
    tk::doevents();
    qApp->removeEventFilter(&recorder);

    QCOMPARE(order.value(0), QStringLiteral("tick"));
    QCOMPARE(order.count(QStringLiteral("paint before")), 1);
    QCOMPARE(order.count(QStringLiteral("paint in tick")), 1);
    QCOMPARE(order.size(), 3);
    QVERIFY(screenShowsWhatIsDrawn(form));
}

// A modal loop that runs inside a yield (a message box, say, opened by a
// click the yield delivers) paints the windows as usual, also one whose
// paint the yield was holding.
void TestToolkit::modalLoopInsideYieldPaintsAsUsual()
{
    TwoBoxes boxes;
    QVERIFY(showAndSettle(boxes.form));
    tk::Form& form = boxes.form;
    tk::PictureBox* held = boxes.first;
    tk::PictureBox* inLoop = boxes.second;

    PaintRecorder recorder(&form);
    bool paintedInLoop = false;
    tk::Timer timer(nullptr, 1, true);
    timer.onTimer = [&] {
        timer.setEnabled(false);
        QEventLoop loop;
        QTimer::singleShot(0, &loop, [&] { inLoop->setPicture(gradientPicture(QSize(80, 80))); });
        // Turns of the loop, not time: quits once the change is painted, or
        // after many turns without it.
        int turns = 0;
        QTimer poll;
        poll.setInterval(0);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            paintedInLoop = recorder.painted.contains(inLoop);
            if (paintedInLoop || ++turns > 500)
                loop.quit();
        });
        poll.start();
        loop.exec();
    };
    QThread::msleep(20);
    held->setPicture(gradientPicture(QSize(80, 80)));   // its paint is held by the yield
    tk::doevents();
    QVERIFY(paintedInLoop);
    QVERIFY(recorder.painted.contains(held));
    QVERIFY(screenShowsWhatIsDrawn(form));
}

// A surface whose opaque picture covers what is painted shows the picture
// alone; wherever the picture leaves room, or lets through, the surface's
// colour shows, inside its border.
void TestToolkit::surfaceShowsItsColourWherePictureLeavesRoom_data()
{
    QTest::addColumn<QSize>("pictureSize");
    QTest::addColumn<bool>("translucent");
    QTest::addColumn<int>("border");
    QTest::newRow("smaller") << QSize(60, 40) << false << int(tk::Surface::NoBorder);
    QTest::newRow("larger") << QSize(200, 200) << false << int(tk::Surface::NoBorder);
    QTest::newRow("exactly covering") << QSize(100, 100) << false << int(tk::Surface::NoBorder);
    QTest::newRow("inside a border") << QSize(100, 100) << false << int(tk::Surface::Inset3D);
    QTest::newRow("half transparent") << QSize(200, 200) << true << int(tk::Surface::NoBorder);
}

void TestToolkit::surfaceShowsItsColourWherePictureLeavesRoom()
{
    QFETCH(QSize, pictureSize);
    QFETCH(bool, translucent);
    QFETCH(int, border);
    tk::Form form(3000, 3000);
    auto* box = new tk::PictureBox(form.client());
    box->setGeometryTwips(300, 300, 1500, 1500);   // 100 x 100 pixels
    box->setBorder(tk::Surface::Border(border));
    const QColor back(10, 200, 30);
    box->setBackColor(back);
    QVERIFY(showAndSettle(form));

    QImage picture = gradientPicture(pictureSize).toImage();
    if (translucent) {
        picture = picture.convertToFormat(QImage::Format_ARGB32);
        picture.fill(QColor(200, 0, 0, 128));
    }
    box->setPicture(QPixmap::fromImage(picture));
    tk::flushPaints();
    QVERIFY(screenShowsWhatIsDrawn(form));

    // The colour, with the picture over it inside the border.
    const int b = box->borderInset();
    QImage expected(box->size(), QImage::Format_RGB32);
    {
        QPainter p(&expected);
        p.fillRect(expected.rect(), back);
        p.drawImage(QPoint(b, b), picture);
    }
    const QImage drawn = box->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRect inside = box->rect().adjusted(b, b, -b, -b);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            if (drawn.pixel(x, y) != expected.pixel(x, y))
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
}

// A picture box or image that blinks stays a shown window: blinked off it
// counts as hidden, the screen shows what lies beneath it exactly as when it
// is hidden outright, and the mouse passes through it; blinked on, only it is
// repainted. Showing or hiding it ends the blink; one with child windows, or
// one hidden outright, is shown and hidden as usual.
void TestToolkit::blinkingControlStaysShownAndShowsWhatLiesBeneath_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("picture box over a strip") << "box";
    QTest::newRow("image over the window's picture") << "image";
}

void TestToolkit::blinkingControlStaysShownAndShowsWhatLiesBeneath()
{
    QFETCH(QString, kind);
    tk::Form form(6000, 4500);
    form.client()->setPicture(gradientPicture(QSize(400, 300)));
    // A reel window: an opaque strip with a picture box above it.
    auto* reel = new tk::PictureBox(form.client());
    reel->setGeometryTwips(1500, 600, 1875, 3000);
    auto* strip = new tk::Image(reel);
    strip->setPicture(gradientPicture(QSize(125, 200)));
    strip->setAttribute(Qt::WA_OpaquePaintEvent);
    QPixmap lamp(60, 60);
    lamp.fill(QColor(250, 250, 250));
    QWidget* control = nullptr;
    std::function<void(bool)> blink;
    std::function<bool()> hidden;
    if (kind == "box") {
        auto* box = new tk::PictureBox(reel);
        box->setGeometryTwips(0, 900, 1875, 1200);
        box->setPicture(lamp);
        control = box;
        blink = [box](bool on) { box->blink(on); };
        hidden = [box] { return box->isHidden() && !box->isVisible(); };
    } else {
        auto* image = new tk::Image(form.client());
        image->setGeometryTwips(4000, 900, 900, 900);
        image->setPicture(lamp);
        control = image;
        blink = [image](bool on) { image->blink(on); };
        hidden = [image] { return image->isHidden() && !image->isVisible(); };
    }
    QVERIFY(showAndSettle(form));
    QScreen* screen = form.screen();
    QVERIFY(screen);
    auto onScreen = [&] { return screen->grabWindow(form.winId()).toImage().convertToFormat(QImage::Format_RGB32); };
    const QImage lit = onScreen();
    int showsAndHides = 0;
    EventCounter counter(control, {QEvent::Show, QEvent::Hide}, showsAndHides);

    blink(false);
    tk::flushPaints();
    QVERIFY(hidden());
    QVERIFY(!control->QWidget::isHidden());
    const QImage off = onScreen();
    QVERIFY(off != lit);
    QVERIFY(screenShowsWhatIsDrawn(form));
    const QPoint middle = control->mapTo(&form, control->rect().center());
    QVERIFY(form.childAt(middle) != control);

    PaintRecorder recorder(&form);
    blink(true);
    tk::flushPaints();
    QVERIFY(!hidden());
    QCOMPARE(onScreen(), lit);
    QCOMPARE(form.childAt(middle), control);
    if (kind == "box")
        QCOMPARE(recorder.painted.keys(), QList<QWidget*>{control});
    QCOMPARE(showsAndHides, 0);

    // Hidden outright, the screen is the same as blinked off; shown again,
    // it paints although it was blinked off before. (Qt paints a shown or
    // hidden window once its events have run.)
    auto settle = [] {
        QCoreApplication::processEvents();
        tk::flushPaints();
    };
    blink(false);
    control->hide();
    settle();
    QVERIFY(control->QWidget::isHidden());
    QCOMPARE(onScreen(), off);
    blink(true);
    settle();
    QVERIFY(!control->QWidget::isHidden());
    QCOMPARE(onScreen(), lit);
    blink(false);
    control->show();
    settle();
    QVERIFY(!hidden());
    QCOMPARE(onScreen(), lit);

    // A control with child windows is hidden outright.
    new tk::Image(control);
    blink(false);
    QVERIFY(control->QWidget::isHidden());
}
