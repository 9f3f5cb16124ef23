// Cost of a won spin's presentation on the real window: the CPU time of the
// whole process (painting and the window-system work included) for one tick
// of each presentation timer, and what that tick repaints (paint events, the
// area they cover summed over every widget painted, and the part of the
// window they cover). Then the process's CPU share while the presentation
// runs on the real event loop with real pauses, and at rest, with what a bare
// Qt window repainting one cell-sized child ten times a second costs on the
// same machine beside it (the two taking turns a second at a time). Prints
// figures only.
//
//   bench_presentation [--ticks N] [--seconds S] [--shots DIR] [--short]
//
// --short measures 3 ticks and 1 second each (a check that it runs).
// --shots DIR also writes, for every measured tick, the window as drawn from
// scratch (QWidget::grab) and as it stands on the screen (the window system's
// copy), as PNG files and an MD5 list (DIR/shots.md5), so two builds can be
// compared picture by picture.
#include "cabinet/dezeriv.h"
#include "platform/doubles.h"
#include "toolkit/controls.h"
#include "toolkit/runtime.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QPaintEvent>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace {

double cpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

class SleepingClock : public platform::Clock {
public:
    void sleep(int ms) override
    {
        if (ms > 0)
            QThread::msleep(static_cast<unsigned long>(ms));
    }
};

// Counts the paint events of one window's widgets and the area they cover.
// It watches the window's widgets only (and those added to it later), not the
// whole application: a filter on the application sees every event of every
// object, and what it costs would be counted as the game's.
class PaintCounter : public QObject {
public:
    // A light counter keeps only the number of events and their area.
    explicit PaintCounter(QWidget* window, bool light = false) : window_(window), light_(light)
    {
        watch(window);
    }
    ~PaintCounter() override
    {
        for (const QPointer<QWidget>& w : watched_)
            if (w)
                w->removeEventFilter(this);
    }

    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::ChildAdded) {
            if (QObject* child = static_cast<QChildEvent*>(e)->child(); child && child->isWidgetType())
                watch(static_cast<QWidget*>(child));
            return false;
        }
        // A paint pass is the window's update request; it is counted once it
        // paints something.
        if (e->type() == QEvent::UpdateRequest && o == window_) {
            passPending_ = true;
            return false;
        }
        if (e->type() != QEvent::Paint || !o->isWidgetType())
            return false;
        auto* w = static_cast<QWidget*>(o);
        // A control blinked off draws nothing.
        if (w->window() != window_ || tk::blinkedOff(w))
            return false;
        const QRegion r = static_cast<QPaintEvent*>(e)->region();
        ++events;
        if (std::exchange(passPending_, false))
            ++passes;
        if (r.rectCount() > 1)
            ++complexEvents;
        qint64 a = 0;
        for (const QRect& rect : r)
            a += qint64(rect.width()) * rect.height();
        area += a;
        if (light_)
            return false;
        perWidget[w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className())
                                            : w->objectName()] += a;
        covered += r.translated(w->mapTo(window_, QPoint(0, 0)));
        return false;
    }
    void reset()
    {
        events = 0;
        passes = 0;
        passPending_ = false;
        complexEvents = 0;
        area = 0;
        covered = QRegion();
        perWidget.clear();
    }
    static qint64 areaOf(const QRegion& r)
    {
        qint64 a = 0;
        for (const QRect& rect : r)
            a += qint64(rect.width()) * rect.height();
        return a;
    }

    qint64 events = 0;
    qint64 passes = 0;          // update requests of the window that painted
    qint64 complexEvents = 0;   // events whose region is more than one rectangle
    qint64 area = 0;        // pixels painted, summed over every widget
    QRegion covered;        // the window's pixels that were painted
    std::map<QString, qint64> perWidget;

private:
    void watch(QWidget* widget)
    {
        widget->installEventFilter(this);
        watched_.push_back(widget);
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            watch(child);
    }
    QWidget* window_;
    bool light_;
    bool passPending_ = false;
    std::vector<QPointer<QWidget>> watched_;
};

// One stop per reel, the coin flip after reel 2 and the payout draw last.
struct Draw {
    const char* name;
    const char* what;
    std::initializer_list<int> picks;
};

// Five winning lines with three wilds and two scatters (scatter animation,
// no series); the same lines with a third scatter (a free-spin award).
const Draw kDraws[] = {
    {"win", "5 lines, 3 wilds, 2 scatters", {1, 2, 2, 1, 1, 7, 1}},
    {"award", "5 lines, 3 wilds, 3 scatters: free spins", {1, 2, 2, 1, 5, 7, 1}},
};

// The presentation timers measured one tick at a time.
const char* const kTickers[] = {"tmrlineflash", "Timer4", "Timerscatters", "Timerwincounter",
                                "tmrfrees", "tmrtick", "tmrshowbuttons"};

struct Shots {
    QString dir;
    QFile md5;
    void take(QWidget& window, const QString& name)
    {
        auto save = [this](const QImage& image, const QString& file) {
            const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
            const QByteArray sum = QCryptographicHash::hash(
                QByteArray::fromRawData(reinterpret_cast<const char*>(argb.constBits()), argb.sizeInBytes()),
                QCryptographicHash::Md5).toHex();
            argb.save(dir + "/" + file + ".png");
            md5.write(sum + "  " + file.toLatin1() + "\n");
        };
        save(window.grab().toImage(), name + "-drawn");
        if (QScreen* screen = window.screen())
            save(screen->grabWindow(window.winId()).toImage(), name + "-screen");
    }
};

std::unique_ptr<cabinet::dezeriv> startWindow(platform::TestServices& doubles, const platform::Services& services)
{
    doubles.settings.values[platform::MemorySettings::path("darirarura", "player1", "bank")] = "100000";
    auto w = std::make_unique<cabinet::dezeriv>(services);
    w->load();
    w->winroll = 1;   // the win counter counts up
    for (int i = 0; i < 5; ++i) {
        tk::doevents();
        tk::flushPaints();
    }
    return w;
}

void settle()
{
    for (int i = 0; i < 3; ++i) {
        tk::doevents();
        tk::flushPaints();
    }
}

void measureTicks(const Draw& draw, int ticks, Shots* shots)
{
    platform::TestServices doubles;
    auto w = startWindow(doubles, doubles.services());
    doubles.random.push(draw.picks);
    w->play(1)->setValue(1);

    // The timers the spin left running; each is then ticked by hand alone.
    std::vector<QString> running;
    for (const char* name : kTickers)
        if (w->timer(name)->isEnabled())
            running.push_back(name);
    auto stopAll = [&w] {
        for (tk::Timer* t : w->timers())
            t->setEnabled(false);
    };
    stopAll();
    // The spin's pressed play button comes back at the button restorer's
    // tick, which may or may not have come during the spin: let it come now,
    // so every run starts from the same picture.
    w->tmrshowbuttons->tick();
    settle();

    std::printf("\n%s: %s, win %d\n", draw.name, draw.what, int(w->lastwin));
    std::printf("  %-16s %9s %9s %9s %11s %11s %10s  %s\n", "tick", "cpu ms", "paints", "(complex)", "area px",
                "window px", "window %", "largest repaint (window pixels)");
    const qint64 windowArea = qint64(w->width()) * w->height();
    PaintCounter counter(w.get());
    for (const QString& name : running) {
        tk::Timer* timer = w->timer(name);
        double cpu = 0;
        qint64 events = 0, complexEvents = 0, area = 0, covered = 0, largest = 0;
        QRect largestRect;
        std::map<QString, qint64> perWidget;
        for (int i = 1; i <= ticks; ++i) {
            if (name == "Timerwincounter" && w->countstep <= 0) {
                // The count has ended: count the same win up again.
                w->wincounted = 0;
                w->countstep = 1;
            }
            counter.reset();
            const double t0 = cpuMs();
            timer->tick();
            tk::doevents();
            tk::flushPaints();
            cpu += cpuMs() - t0;
            stopAll();
            events += counter.events;
            complexEvents += counter.complexEvents;
            area += counter.area;
            const qint64 c = PaintCounter::areaOf(counter.covered);
            covered += c;
            if (c > largest) {
                largest = c;
                largestRect = counter.covered.boundingRect();
            }
            for (const auto& [widget, a] : counter.perWidget)
                perWidget[widget] += a;
            if (shots)
                shots->take(*w, QStringLiteral("%1-%2-%3").arg(draw.name, name).arg(i, 3, 10, QChar('0')));
        }
        std::printf("  %-16s %9.3f %9.1f %9.1f %11.0f %11.0f %9.2f%%  %lld at %d,%d %dx%d\n", qPrintable(name),
                    cpu / ticks, double(events) / ticks, double(complexEvents) / ticks, double(area) / ticks,
                    double(covered) / ticks,
                    100.0 * covered / ticks / windowArea, static_cast<long long>(largest), largestRect.x(),
                    largestRect.y(), largestRect.width(), largestRect.height());
        if (qEnvironmentVariableIsSet("BENCH_DETAIL")) {
            std::vector<std::pair<qint64, QString>> top;
            for (const auto& [widget, a] : perWidget)
                top.emplace_back(a, widget);
            std::sort(top.rbegin(), top.rend());
            for (size_t k = 0; k < std::min<size_t>(top.size(), 8); ++k)
                std::printf("      %-22s %11.0f px a tick\n", qPrintable(top[k].second), double(top[k].first) / ticks);
        }
    }
}

// For the pictures only: the same window through the payline viewer (every
// tab's line drawn in turn, then back to the game) and the gamble panel.
void takeOtherShots(const Draw& draw, Shots& shots)
{
    platform::TestServices doubles;
    auto w = startWindow(doubles, doubles.services());
    doubles.random.push(draw.picks);
    w->play(1)->setValue(1);
    for (tk::Timer* t : w->timers())
        t->setEnabled(false);
    w->tmrshowbuttons->tick();
    settle();
    auto shot = [&](const QString& name) {
        settle();
        shots.take(*w, name);
    };
    w->viewpaylines_Click();
    shot("viewer-open");
    for (int tab = 1; tab <= 26; ++tab) {
        w->lin_MouseMove(tab, 0, 0, 0, 0);
        shot(QStringLiteral("viewer-tab-%1").arg(tab, 2, 10, QChar('0')));
    }
    w->Btnreturn2game_Click();
    shot("viewer-back");
    w->doublebutton_MouseDown(1, 0, 0, 0);
    w->doublebutton_MouseUp(1, 0, 0, 0);
    shot("gamble-open");
}

// Runs the event loop for some milliseconds; returns the process's CPU time
// and the wall time it took, in milliseconds.
std::pair<double, double> runEventLoop(int ms)
{
    QElapsedTimer wall;
    const double t0 = cpuMs();
    wall.start();
    // A loop of its own: quitting the application would also close its
    // windows, and the game window ends the game when it is closed.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return {cpuMs() - t0, wall.nsecsElapsed() / 1e6};
}

std::unique_ptr<cabinet::dezeriv> startRunningWindow(platform::TestServices& doubles, SleepingClock& clock,
                                                     const Draw* draw)
{
    platform::Services services = doubles.services();
    services.clock = &clock;
    auto w = startWindow(doubles, services);
    if (draw) {
        doubles.random.push(draw->picks);
        w->play(1)->setValue(1);
    }
    settle();
    return w;
}

// Lets the window system's answers to showing and stacking the windows come
// in and be painted (a window's first picture, what of the game window comes
// into view when it is raised), so that none of it lands in a measured
// second: until no window has painted for 300 ms, at most 3 s.
void settleWindows(std::initializer_list<QWidget*> windows)
{
    std::vector<std::unique_ptr<PaintCounter>> paints;
    for (QWidget* w : windows)
        paints.push_back(std::make_unique<PaintCounter>(w, true));
    auto painted = [&paints] {
        qint64 events = 0;
        for (const auto& p : paints)
            events += p->events;
        return events;
    };
    QElapsedTimer total, quiet;
    total.start();
    quiet.start();
    qint64 seen = 0;
    while (quiet.elapsed() < 300 && total.elapsed() < 3000) {
        runEventLoop(50);
        tk::flushPaints();
        if (painted() != seen) {
            seen = painted();
            quiet.restart();
        }
    }
}

// The process's CPU share over some seconds of the real event loop with real
// pauses while the window rests.
void measureRest(int seconds)
{
    platform::TestServices doubles;
    SleepingClock clock;
    auto w = startRunningWindow(doubles, clock, nullptr);
    // Its first picture is the window system's answer to showing it, not
    // what it costs at rest.
    settleWindows({w.get()});
    PaintCounter counter(w.get(), true);
    const auto [cpu, ms] = runEventLoop(seconds * 1000);
    std::printf("  %-34s %8.0f ms cpu in %6.0f ms: %5.2f %%   %7.1f paints/s (%.1f complex) %10.0f px/s\n", "at rest",
                cpu, ms, 100.0 * cpu / ms, counter.events * 1000.0 / ms, counter.complexEvents * 1000.0 / ms,
                counter.area * 1000.0 / ms);
}

// The same share after a won spin, its presentation running, beside that of
// a bare Qt window of the game window's size whose one child, a reel cell's
// size, is repainted at every tick of a 100 ms timer: what this machine
// charges for any widget repainted at the presentation's pace. The two take
// turns a second at a time (the other's timers stopped meanwhile), so that
// both are measured under the same load; each second's pair gives a ratio
// of its own, whose median and spread are shown with the whole's. The whole
// is also split where the presentation settles into its round: its first
// seconds hold the win's count-up (a repaint of the win meters at each of its
// 50 ms steps, each step's caption fitted anew) and the first showing of each
// winning line and animation frame; from then on it repeats what it has
// shown.
void measureSideBySide(const Draw& draw, int seconds)
{
    platform::TestServices doubles;
    SleepingClock clock;
    auto w = startRunningWindow(doubles, clock, &draw);
    // The presentation waits while the two windows are set up.
    std::vector<tk::Timer*> running;
    for (tk::Timer* t : w->timers())
        if (t->isEnabled()) {
            running.push_back(t);
            t->setEnabled(false);
        }

    QWidget bare;
    bare.resize(800, 600);
    QWidget cell(&bare);
    cell.setGeometry(67, 70, 125, 125);
    cell.setAutoFillBackground(true);
    bare.show();
    QTimer repaint;
    repaint.callOnTimeout(&cell, qOverload<>(&QWidget::update));
    settle();
    // The game window lies over the bare one, as it lies under the player's
    // pointer while a win is shown: a control shown under the pointer costs
    // more than one shown elsewhere.
    w->raise();
    settleWindows({w.get(), &bare});

    // With BENCH_DETAIL: the CPU spent in each timer's own tick, a tick run
    // inside another's yield counted for itself only. (Reading the process
    // clock twice a tick costs something itself.)
    std::map<QString, double> inTicks;
    std::map<QString, int> tickCount;
    double nested = 0;
    const bool detail = qEnvironmentVariableIsSet("BENCH_DETAIL");
    for (tk::Timer* t : detail ? w->timers().values() : QList<tk::Timer*>()) {
        const QString name = t->objectName();
        t->onTimer = [inner = t->onTimer, name, &inTicks, &tickCount, &nested] {
            const double outer = nested;
            nested = 0;
            const double t0 = cpuMs();
            inner();
            const double spent = cpuMs() - t0;
            inTicks[name] += spent - nested;
            ++tickCount[name];
            nested = outer + spent;
        };
    }

    PaintCounter counter(w.get(), true);
    PaintCounter bareCounter(&bare, true);
    double cpu[2] = {0, 0}, ms[2] = {0, 0};
    std::vector<double> ratios;
    // Where the round is settled: after the first showing of every line.
    constexpr int kSettledFrom = 3;
    double settledCpu[2] = {0, 0}, settledMs[2] = {0, 0};
    QString shownEach, bareEach;
    for (int second = 0; second < seconds; ++second) {
        for (tk::Timer* t : running)
            t->setEnabled(true);
        const auto [shown, shownMs] = runEventLoop(1000);
        running.clear();
        for (tk::Timer* t : w->timers())
            if (t->isEnabled()) {
                running.push_back(t);
                t->setEnabled(false);
            }
        repaint.start(100);
        const auto [bareCpu, bareMs] = runEventLoop(1000);
        repaint.stop();
        cpu[0] += shown;
        ms[0] += shownMs;
        cpu[1] += bareCpu;
        ms[1] += bareMs;
        if (second >= kSettledFrom) {
            settledCpu[0] += shown;
            settledMs[0] += shownMs;
            settledCpu[1] += bareCpu;
            settledMs[1] += bareMs;
        }
        if (bareCpu > 0)
            ratios.push_back((shown / shownMs) / (bareCpu / bareMs));
        shownEach += QStringLiteral(" %1").arg(100.0 * shown / shownMs, 0, 'f', 2);
        bareEach += QStringLiteral(" %1").arg(100.0 * bareCpu / bareMs, 0, 'f', 2);
    }
    std::sort(ratios.begin(), ratios.end());
    std::printf("  %-34s %8.0f ms cpu in %6.0f ms: %5.2f %%   %7.1f paints/s (%.1f complex) %10.0f px/s\n",
                qPrintable(QStringLiteral("%1 presentation running").arg(draw.name)), cpu[0], ms[0],
                100.0 * cpu[0] / ms[0], counter.events * 1000.0 / ms[0], counter.complexEvents * 1000.0 / ms[0],
                counter.area * 1000.0 / ms[0]);
    std::printf("  %-34s %8.0f ms cpu in %6.0f ms: %5.2f %%   %7.1f paints/s\n", "bare Qt window, one cell repainted",
                cpu[1], ms[1], 100.0 * cpu[1] / ms[1], bareCounter.events * 1000.0 / ms[1]);
    std::printf("      presentation each second, %%:%s\n      bare window each second, %%:%s\n",
                qPrintable(shownEach), qPrintable(bareEach));
    if (cpu[1] > 0 && !ratios.empty())
        std::printf("  %-34s %8.2f x   (each second's pair: median %.2f x, %.2f to %.2f x)\n",
                    "presentation against bare window", (cpu[0] / ms[0]) / (cpu[1] / ms[1]), ratios[ratios.size() / 2],
                    ratios.front(), ratios.back());
    if (settledCpu[1] > 0) {
        const double early = (cpu[0] - settledCpu[0]) / (ms[0] - settledMs[0]);
        const double earlyBare = (cpu[1] - settledCpu[1]) / (ms[1] - settledMs[1]);
        std::printf("  %-34s %8.2f x   (presentation %.2f %%, bare window %.2f %%)\n",
                    qPrintable(QStringLiteral("  seconds 1 to %1 (first showings)").arg(kSettledFrom)),
                    early / earlyBare, 100.0 * early, 100.0 * earlyBare);
        std::printf("  %-34s %8.2f x   (presentation %.2f %%, bare window %.2f %%)\n",
                    qPrintable(QStringLiteral("  seconds %1 to %2 (settled)").arg(kSettledFrom + 1).arg(seconds)),
                    (settledCpu[0] / settledMs[0]) / (settledCpu[1] / settledMs[1]),
                    100.0 * settledCpu[0] / settledMs[0], 100.0 * settledCpu[1] / settledMs[1]);
    }
    std::printf("      paint passes a second: presentation %.1f, bare window %.1f\n", counter.passes * 1000.0 / ms[0],
                bareCounter.passes * 1000.0 / ms[1]);

    // What a paint pass costs whatever it paints: the bare window's timer
    // alone, repainting nothing, against the same timer repainting the cell.
    // Most of a pass is the window system's: the new picture handed over and,
    // before the same pixels are painted again, a round trip to the server.
    QTimer idle;
    idle.callOnTimeout(&cell, [] {});
    idle.start(100);
    const auto [idleCpu, idleMs] = runEventLoop(seconds * 1000);
    idle.stop();
    std::printf("  %-34s %8.0f ms cpu in %6.0f ms: %5.2f %%\n", "bare Qt window, timer only", idleCpu, idleMs,
                100.0 * idleCpu / idleMs);
    if (bareCounter.passes > 0)
        std::printf("  %-34s %8.2f ms cpu   (the bare window's share less its timer's, over its passes)\n",
                    "one paint pass of the bare window",
                    (cpu[1] - idleCpu * ms[1] / idleMs) / double(bareCounter.passes));
    if (!detail)
        return;
    double ticksTotal = 0;
    for (const auto& [name, spent] : inTicks) {
        ticksTotal += spent;
        std::printf("      %-20s %5d ticks %8.1f ms cpu\n", qPrintable(name), tickCount[name], spent);
    }
    std::printf("      %-20s %11s %8.1f ms cpu\n", "outside the ticks", "", cpu[0] - ticksTotal);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    tk::installFontSubstitutes();
    const tk::MessageBoxScope answers([](const tk::MessageBoxRequest&) { return int(tk::vbOK); });

    int ticks = 100, seconds = 10;
    QString shotDir;
    const QStringList args = app.arguments();
    if (args.contains("--short")) {
        ticks = 3;
        seconds = 1;
    }
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == "--ticks")
            ticks = std::max(1, args[i + 1].toInt());
        else if (args[i] == "--seconds")
            seconds = std::max(0, args[i + 1].toInt());
        else if (args[i] == "--shots")
            shotDir = args[i + 1];
    }
    std::printf("platform %s, %d ticks of each timer\n", qPrintable(QGuiApplication::platformName()), ticks);

    std::unique_ptr<Shots> shots;
    if (!shotDir.isEmpty()) {
        QDir().mkpath(shotDir);
        shots = std::make_unique<Shots>();
        shots->dir = shotDir;
        shots->md5.setFileName(shotDir + "/shots.md5");
        if (!shots->md5.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return 1;
    }
    for (const Draw& d : kDraws)
        measureTicks(d, ticks, shots.get());
    if (shots)
        takeOtherShots(kDraws[0], *shots);

    if (seconds > 0 && !shots) {
        std::printf("\nreal event loop and pauses, %d s each\n", seconds);
        measureSideBySide(kDraws[0], seconds);
        measureRest(seconds);
    }
    return 0;
}
