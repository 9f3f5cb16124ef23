// Memory over a long session: autoplay on the real window for thousands of
// spins with their whole presentation (line flash, wild and scatter
// animations, win counter, free-spin series, jackpot wheels), a gamble now
// and then, and credit inserted again whenever it runs out. Prints resident
// memory and heap in use every few hundred spins. Prints figures only.
//
//   bench_soak [spins] [every] [--real-sound] [--features-from N] [--short]
//       Game time instead of wall time: the blocking pauses return at once
//       and the window's timers are ticked in the order they fall due, so an
//       hour of play takes seconds. With --real-sound every sound goes to
//       the audio output (a null sink will do) instead of a counting double.
//       With --features-from N the first N spins bring no free-spin run and
//       no wheel and no gamble is played before then, so that each feature
//       is first met late in the session.
//       The first time each feature is seen, prints memory before it, once
//       it is over and once the next spin has started.
//       --short plays 100 spins sampled every 50 (a check that it runs;
//       the first win, free-spin run and wheel come in them).
//   bench_soak --real-clock minutes
//       The program's own services and timers in real time (real sound
//       included), sampled once a minute.
#include "cabinet/dezeriv.h"
#include "platform/backgroundstore.h"
#include "timedsettings.h"
#include "platform/doubles.h"
#include "platform/endprocess.h"
#include "platform/realsound.h"
#include "reels/evaluate.h"
#include "reels/tables.h"
#include "toolkit/checked.h"
#include "toolkit/controls.h"
#include "toolkit/runtime.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <malloc.h>
#include <map>
#include <string>
#include <vector>
#include <random>
#include <unistd.h>

namespace {

// ---- memory ----

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

struct Heap {
    double inUse = 0;    // allocated from the heap's arenas, MiB
    double free = 0;     // free in the arenas, kept from the system, MiB
    double mapped = 0;   // allocated as separate mappings, MiB
};

Heap heapMiB()
{
    const struct mallinfo2 m = mallinfo2();
    constexpr double MiB = 1024.0 * 1024.0;
    return Heap{double(m.uordblks) / MiB, double(m.fordblks) / MiB, double(m.hblkhd) / MiB};
}

// Resident memory split by kind, MiB: anonymous (heap, mappings, stacks),
// file-backed (the program, its libraries and compiled-in resources) and
// shared memory (the window's image shared with the X server).
struct Resident {
    double anon = 0;
    double file = 0;
    double shared = 0;
};

Resident residentSplitMiB()
{
    Resident r;
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return r;
    for (const QByteArray& line : status.readAll().split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        if (f.size() < 2)
            continue;
        if (f[0] == "RssAnon:")
            r.anon = f[1].toDouble() / 1024.0;
        else if (f[0] == "RssFile:")
            r.file = f[1].toDouble() / 1024.0;
        else if (f[0] == "RssShmem:")
            r.shared = f[1].toDouble() / 1024.0;
    }
    return r;
}

// All the memory figures at one moment.
struct Memory {
    double rss = 0;
    Resident split;
    Heap heap;
};

Memory memoryNow()
{
    return Memory{residentMiB(), residentSplitMiB(), heapMiB()};
}

// Memory around the first time each feature is seen: just before the spin
// that brought it, once it is over, and once the next spin has started (what
// it leaves behind). With the pictures decoded for it from PNG.
class FirstSeen {
public:
    // `what` is seen for the first time; `before` is memory at the start of
    // the spin that brought it, `decodedBefore` the number of pictures
    // decoded by then (by default, now).
    void begin(const char* what, const Memory& before, qsizetype decodedBefore = -1)
    {
        if (features.count(what))
            return;
        Feature& f = features[what];
        f.before = before;
        f.decodedBefore = decodedBefore >= 0 ? decodedBefore : tk::packedPicturesDecoded().size();
        order.push_back(what);
    }
    bool running(const char* what) const
    {
        const auto it = features.find(what);
        return it != features.end() && it->second.state == Running;
    }
    void over(const char* what)
    {
        const auto it = features.find(what);
        if (it == features.end() || it->second.state != Running)
            return;
        Feature& f = it->second;
        f.state = Over;
        f.over = memoryNow();
        f.decodedOver = tk::packedPicturesDecoded().size();
    }
    // A new spin has started: what was over before it is reported.
    void spinStarted(long spin)
    {
        for (const std::string& what : order) {
            Feature& f = features[what];
            if (f.state != Over)
                continue;
            f.state = Reported;
            const Memory now = memoryNow();
            std::printf("first %-13s (to spin %5ld) RSS %6.2f, over %6.2f (%+5.2f), next spin %6.2f (%+5.2f):  "
                        "anon %+5.2f  file %+5.2f  heap in use %+5.2f  free %+5.2f  mmap %+5.2f\n",
                        what.c_str(), spin, f.before.rss, f.over.rss, f.over.rss - f.before.rss, now.rss,
                        now.rss - f.before.rss, now.split.anon - f.before.split.anon,
                        now.split.file - f.before.split.file, now.heap.inUse - f.before.heap.inUse,
                        now.heap.free - f.before.heap.free, now.heap.mapped - f.before.heap.mapped);
            const QStringList decoded = tk::packedPicturesDecoded();
            QStringList names = decoded.mid(f.decodedBefore, f.decodedOver - f.decodedBefore);
            names.removeDuplicates();
            if (!names.isEmpty())
                std::printf("    decoded: %s\n", qPrintable(names.join(QLatin1Char(' '))));
            std::fflush(stdout);
        }
    }

private:
    enum State { Running, Over, Reported };
    struct Feature {
        State state = Running;
        Memory before, over;
        qsizetype decodedBefore = 0, decodedOver = 0;
    };
    std::map<std::string, Feature> features;
    std::vector<std::string> order;
};

// ---- services for a long run ----

// A seeded generator: the same session every run, with real variety.
class SeededRandom : public platform::RandomSource {
public:
    explicit SeededRandom(unsigned seed) : engine(seed) {}
    int pick(int n) override
    {
        if (n < 1)
            return 1;
        return std::uniform_int_distribution<int>(1, n)(engine);
    }

private:
    std::mt19937 engine;
};

// Until `from` spins are counted, the reel stops of each draw are drawn
// again until they bring neither a free-spin run nor the wheel.
class LateFeatures : public platform::RandomSource {
public:
    LateFeatures(platform::RandomSource& draws, const long& spins, long from)
        : draws(draws), spins(spins), from(from)
    {
    }
    int pick(int n) override
    {
        if (n != reels::kMaxStop || (next == stops.size() && spins >= from))
            return draws.pick(n);
        if (next == stops.size()) {
            // Drawn as a whole at the first reel's pick; the logo counted
            // as a bell whatever the coin flip.
            do {
                for (int16_t& s : stops)
                    s = int16_t(draws.pick(n));
                view = reels::evaluate(stops, 25, 1, 1, false);
            } while (view.scattercount >= 3 || view.jackpotcount > 2);
            next = 0;
        }
        return stops[next++];
    }

private:
    platform::RandomSource& draws;
    const long& spins;
    long from;
    std::array<int16_t, 5> stops{};
    size_t next = 5;
    reels::Evaluation view;
};

// Game time: a pause moves the clock on at once.
class GameClock : public platform::Clock {
public:
    void sleep(int ms) override
    {
        if (ms > 0)
            now += ms;
    }
    qint64 now = 0;
};

// Counts what it is asked to play; keeps no list (the run is long).
class CountingSound : public platform::SoundPlayer {
public:
    void play(const platform::SoundImage&, int) override { ++plays; }
    void stop() override {}
    long plays = 0;
};

// How the record was kept during the session.
void printSaves(cabinet::dezeriv& w, TimedSettings& store, long spins)
{
    auto* kept = dynamic_cast<platform::BackgroundStore*>(w.services().settings);
    if (!kept || spins <= 0)
        return;
    kept->wait();
    const std::vector<double> times = store.take();
    const long saves = long(times.size());
    double ms = 0;
    for (double t : times)
        ms += t;
    const int handed = kept->handedOver();
    std::printf("soak: record kept %d times (%.2f a spin), %ld saves made (%.2f a spin; a newer record replaced "
                "%d waiting, %d were taken into a waited save); window thread %.3f ms in all, %.1f us a record; store thread %.0f ms in all, "
                "%.2f ms a save\n",
                handed, double(handed) / spins, saves, double(saves) / spins, kept->dropped(), kept->takenIn(),
                kept->handOverNs() / 1e6, handed ? kept->handOverNs() / 1e3 / handed : 0.0, ms,
                saves ? ms / saves : 0.0);
}

// ---- what the session did ----

struct Tally {
    long spins = 0, wins = 0, series = 0, wheels = 0, gambles = 0, refills = 0;
};

// Counts every spin the play buttons start, and its outcome. `starting`, if
// given, runs just before each spin.
void countSpins(cabinet::dezeriv& w, Tally& tally, std::function<void()> starting = {})
{
    for (int k = 1; k <= 6; ++k) {
        tk::CommandButton* b = w.play(k);
        std::function<void()> spin = b->onClick;
        b->onClick = [&w, &tally, spin, starting] {
            if (w.spinning) {
                spin();
                return;
            }
            if (starting)
                starting();
            const bool inSeries = w.freespinmode == tk::True;
            const bool wheel = w.tmrbell->isEnabled();
            spin();
            if (!w.pannomoney->isHidden())
                return;   // refused: not enough credit
            ++tally.spins;
            if (w.lastwin > 0)
                ++tally.wins;
            if (!inSeries && w.freespinmode == tk::True)
                ++tally.series;
            if (!wheel && w.tmrbell->isEnabled())
                ++tally.wheels;
        };
    }
}

bool wheelRunning(const cabinet::dezeriv& w)
{
    return w.tmrbell->isEnabled() || w.tmrdecidejackpot->isEnabled() || w.tmrshowjackpot->isEnabled();
}

// Credit for at least one more autoplay spin: notes, or coins now and then.
void insertCredit(cabinet::dezeriv& w, Tally& tally, const std::function<void(int)>& runFor)
{
    ++tally.refills;
    if (tally.refills % 3 == 0) {
        w.coinsin_MouseDown(1, 0, 0, 0);
        w.coinsin_MouseUp(1, 0, 0, 0);
        runFor(3500);   // the coin run counts in, 30 ticks
    } else {
        w.notes_MouseDown(1, 0, 0, 0);
        w.notes_MouseUp(1, 0, 0, 0);
    }
}

void autoplayOn(cabinet::dezeriv& w)
{
    w.autoplayon_MouseDown(1, 0, 0, 0);
    w.autoplayon_MouseUp(1, 0, 0, 0);
}

void autoplayOff(cabinet::dezeriv& w)
{
    w.autoplayoff_MouseDown(1, 0, 0, 0);
    w.autoplayoff_MouseUp(1, 0, 0, 0);
}

void seedRecord(platform::SettingsStore& s)
{
    const QString app = QStringLiteral("darirarura");
    const QString p = QStringLiteral("player1");
    s.write(app, p, QStringLiteral("bank"), QStringLiteral("5000"));
    s.write(app, p, QStringLiteral("soundonoff"), QStringLiteral("-1"));
    s.write(app, p, QStringLiteral("machinepay"), QStringLiteral("4"));
    s.write(app, p, QStringLiteral("winroll"), QStringLiteral("1"));
    s.write(app, p, QStringLiteral("reelspeed"), QStringLiteral("1"));
    s.write(app, QStringLiteral("notice"), QStringLiteral("autoplay"), QStringLiteral("-1"));
}

// ---- game time ----

// Keeps the window's timers from ticking in wall time as well: their ticks
// come from the TimerDriver alone, so the session is the same at any speed.
class NoWallTicks : public QObject {
public:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() != QEvent::Timer)
            return false;
        auto* t = qobject_cast<QTimer*>(o);
        return t && t->timerType() == Qt::PreciseTimer && t->thread() == thread();
    }
};

// Ticks the window's timers in the order they fall due in game time. A
// pause inside a tick moves game time on; ticks that fell due meanwhile are
// not made up, as with the event loop.
class TimerDriver {
public:
    TimerDriver(cabinet::dezeriv& w, GameClock& clock) : clock(clock)
    {
        // In a fixed order, so that ticks due at the same moment always run
        // in the same order.
        QStringList names = w.timers().keys();
        names.sort();
        for (const QString& n : names)
            all.push_back(w.timers().value(n));
    }

    void runFor(qint64 ms)
    {
        const qint64 end = clock.now + ms;
        while (clock.now < end)
            step(end);
    }

    // Runs the next tick due, or moves game time to `limit`.
    void step(qint64 limit)
    {
        tk::Timer* next = nullptr;
        qint64 nextDue = limit;
        for (tk::Timer* t : all) {
            if (!t->isEnabled() || t->interval() <= 0) {
                due.erase(t);
                continue;
            }
            auto it = due.find(t);
            if (it == due.end())
                it = due.emplace(t, clock.now + t->interval()).first;
            if (it->second < nextDue || (it->second == nextDue && !next)) {
                nextDue = it->second;
                next = t;
            }
        }
        if (nextDue > clock.now)
            clock.now = nextDue;
        if (!next)
            return;
        next->tick();
        due[next] = clock.now + next->interval();
        ++ticks;
    }

    long ticks = 0;

private:
    std::vector<tk::Timer*> all;
    GameClock& clock;
    std::map<tk::Timer*, qint64> due;
};

// A gamble, as a player starts one: autoplay off, manual spins at a bet
// chosen now (autoplay keeps it afterwards) until one wins, then colour bets
// until one is lost or three are won, and the stake taken. Autoplay goes on
// again afterwards.
void gamble(cabinet::dezeriv& w, Tally& tally, SeededRandom& choice, TimerDriver& timers)
{
    autoplayOff(w);
    const int k = choice.pick(6);
    for (int tries = 0; tries < 40; ++tries) {
        if (w.bank < w.linesplayed * reels::betsizetable[k - 1])
            return;
        w.pplay_MouseDown(k, 1, 0, 0, 0);
        w.pplay_MouseUp(k, 1, 0, 0, 0);
        timers.runFor(1600);
        while (wheelRunning(w) || w.freespinmode == tk::True || w.freespinsawarded > 0) {
            timers.runFor(1000);
            if (w.freespinsawarded > 0 && w.freespinmode != tk::True && w.takewin->isVisible())
                w.takewin->setValue(1);
        }
        if (w.doublebutton->isEnabled())
            break;
    }
    if (!w.doublebutton->isEnabled())
        return;
    ++tally.gambles;
    w.doublebutton_MouseDown(1, 0, 0, 0);
    w.doublebutton_MouseUp(1, 0, 0, 0);
    for (int bet = 0; bet < 3 && !w.pandouble->isHidden(); ++bet) {
        if (choice.pick(2) == 1)
            w.betred_Click();
        else
            w.betblack_Click();
    }
    if (!w.pandouble->isHidden())
        w.cancelbet_Click();
    timers.runFor(500);
}

int runGameTime(int spins, int every, bool realSound, long featuresFrom)
{
    Tally tally;
    SeededRandom seeded(20240601);
    LateFeatures random(seeded, tally.spins, featuresFrom);
    SeededRandom choice(7);
    GameClock clock;
    CountingSound counting;
    // The program's own player, wound down as the program winds it down.
    auto* real = realSound ? static_cast<platform::RealSound*>(platform::realServices().sound) : nullptr;
    TimedSettings settings(QString(), cabinet::dezeriv::recordapps());
    platform::TestServices doubles;   // display and links only
    platform::Services services = doubles.services();
    services.random = &random;
    services.clock = &clock;
    services.sound = real ? static_cast<platform::SoundPlayer*>(real) : &counting;
    services.settings = &settings;
    seedRecord(settings);
    settings.take();
    const tk::MessageBoxScope answers([](const tk::MessageBoxRequest&) { return int(tk::vbOK); });

    NoWallTicks noWallTicks;
    qApp->installEventFilter(&noWallTicks);
    cabinet::dezeriv w(services);
    w.load();
    tk::doevents();
    // Memory as each spin starts, and around the first time each feature
    // is seen.
    Memory atSpinStart = memoryNow();
    FirstSeen firsts;
    countSpins(w, tally, [&] {
        atSpinStart = memoryNow();
        firsts.over("spin");
        firsts.begin("spin", atSpinStart);
        // A win is presented until the next spin starts.
        firsts.over("win shown");
    });
    TimerDriver timers(w, clock);
    auto runFor = [&timers](int ms) { timers.runFor(ms); };

    std::printf("soak: %d spins in game time, sound %s", spins, realSound ? "to the audio output" : "counted");
    if (featuresFrom > 0)
        std::printf(", features from spin %ld", featuresFrom);
    std::printf("\n");
    std::printf("%7s %8s %8s %6s %6s %6s %6s %8s %9s %7s %7s %9s %9s %9s\n", "spins", "game min", "wall s", "wins",
                "series", "wheels", "gamble", "refills", "RSS MiB", "anon", "file", "heap MiB", "free MiB",
                "mmap MiB");
    QElapsedTimer wall;
    wall.start();
    auto sample = [&] {
        // The sound thread carries out every request made so far first, so
        // a queue of requests is not counted as growth.
        if (real)
            real->settle();
        const Memory m = memoryNow();
        std::printf("%7ld %8.1f %8.1f %6ld %6ld %6ld %6ld %8ld %9.2f %7.2f %7.2f %9.2f %9.2f %9.2f\n", tally.spins,
                    clock.now / 60000.0, wall.nsecsElapsed() / 1e9, tally.wins, tally.series, tally.wheels,
                    tally.gambles, tally.refills, m.rss, m.split.anon, m.split.file, m.heap.inUse, m.heap.free,
                    m.heap.mapped);
        std::fflush(stdout);
    };
    sample();
    long nextSample = every;
    long nextGamble = std::max(150L, featuresFrom);
    autoplayOn(w);
    long spinsBefore = tally.spins;
    auto watchFirsts = [&] {
        if (tally.spins != spinsBefore) {
            spinsBefore = tally.spins;
            firsts.spinStarted(tally.spins);
            if (w.lastwin > 0 && !w.spinning)
                firsts.begin("win shown", atSpinStart);
        }
        if (w.freespinmode == tk::True || w.freespinsawarded > 0)
            firsts.begin("free-spin run", atSpinStart);
        else if (firsts.running("free-spin run") && !wheelRunning(w))
            firsts.over("free-spin run");
        if (wheelRunning(w))
            firsts.begin("jackpot wheel", atSpinStart);
        else if (firsts.running("jackpot wheel"))
            firsts.over("jackpot wheel");
    };
    while (tally.spins < spins) {
        timers.step(clock.now + 1000);
        watchFirsts();
        // The sound thread keeps up with the requests, as it does in real
        // time, rather than building a queue of them.
        if (real)
            real->settle();
        if (w.autoplaymode == 0 && !w.spinning && !wheelRunning(w) && w.freespinmode != tk::True) {
            if (w.freespinsawarded > 0 && w.takewin->isVisible())
                w.takewin->setValue(1);
            while (w.bank < w.linesplayed * w.coinsperline)
                insertCredit(w, tally, runFor);
            autoplayOn(w);
        }
        if (tally.spins >= nextGamble && !w.spinning && !wheelRunning(w) && w.freespinmode != tk::True
            && w.freespinsawarded == 0) {
            nextGamble += 150;
            const Memory before = memoryNow();
            const qsizetype decodedBefore = tk::packedPicturesDecoded().size();
            const long gamblesBefore = tally.gambles;
            gamble(w, tally, choice, timers);
            watchFirsts();
            if (tally.gambles > gamblesBefore) {
                firsts.begin("gamble", before, decodedBefore);
                firsts.over("gamble");
            }
            while (w.bank < w.linesplayed * w.coinsperline)
                insertCredit(w, tally, runFor);
            autoplayOn(w);
        }
        if (tally.spins >= nextSample) {
            nextSample += every;
            sample();
        }
    }
    autoplayOff(w);
    timers.runFor(10000);
    sample();
    if (!realSound)
        std::printf("soak: %ld sounds played, %ld timer ticks\n", counting.plays, timers.ticks);
    printSaves(w, settings, tally.spins);
    return 0;
}

int runRealClock(int minutes)
{
    Tally tally;
    platform::Services services = platform::realServices();
    seedRecord(*services.settings);
    const tk::MessageBoxScope answers([](const tk::MessageBoxRequest&) { return int(tk::vbOK); });
    cabinet::dezeriv w(services);
    QObject::connect(&w, &cabinet::dezeriv::ended, qApp, &QApplication::quit, Qt::QueuedConnection);
    w.load();
    countSpins(w, tally);

    std::printf("soak: %d minutes in real time\n", minutes);
    std::printf("%7s %7s %6s %6s %6s %8s %9s %7s %7s %7s %9s %9s %9s\n", "minute", "spins", "wins", "series",
                "wheels", "refills", "RSS MiB", "anon", "file", "shmem", "heap MiB", "free MiB", "mmap MiB");
    int minute = 0;
    auto sample = [&] {
        const Memory m = memoryNow();
        std::printf("%7d %7ld %6ld %6ld %6ld %8ld %9.2f %7.2f %7.2f %7.2f %9.2f %9.2f %9.2f\n", minute,
                    tally.spins, tally.wins, tally.series, tally.wheels, tally.refills, m.rss,
                    m.split.anon, m.split.file, m.split.shared, m.heap.inUse, m.heap.free, m.heap.mapped);
        std::fflush(stdout);
    };
    QTimer perMinute;
    QObject::connect(&perMinute, &QTimer::timeout, [&] {
        ++minute;
        sample();
        if (minute >= minutes)
            QApplication::quit();
    });
    // Credit again once autoplay has stopped for the lack of it.
    QTimer refill;
    QObject::connect(&refill, &QTimer::timeout, [&] {
        if (w.autoplaymode != 0 || w.spinning || wheelRunning(w) || w.freespinmode == tk::True)
            return;
        if (w.freespinsawarded > 0 && w.takewin->isVisible())
            w.takewin->setValue(1);
        while (w.bank < w.linesplayed * w.coinsperline)
            insertCredit(w, tally, [](int ms) {
                QElapsedTimer t;
                t.start();
                while (t.elapsed() < ms)
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            });
        autoplayOn(w);
    });
    QTimer::singleShot(0, [&] {
        sample();
        perMinute.start(60000);
        refill.start(1000);
        autoplayOn(w);
    });
    const int rc = QApplication::exec();
    return rc;
}

int run(int argc, char** argv)
{
    // Never the player's own record: the settings live in a folder of their own.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Slots_dezeriv"));
    tk::installFontSubstitutes();

    int realMinutes = 0;
    bool realSound = false;
    long featuresFrom = 0;
    bool quick = false;
    QList<int> numbers;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--real-clock") == 0 && i + 1 < argc)
            realMinutes = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--real-sound") == 0)
            realSound = true;
        else if (std::strcmp(argv[i], "--features-from") == 0 && i + 1 < argc)
            featuresFrom = std::max(0, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--short") == 0)
            quick = true;
        else
            numbers << std::atoi(argv[i]);
    }
    if (realMinutes > 0)
        return runRealClock(realMinutes);
    const int defaultSpins = quick ? 100 : 5000, defaultEvery = quick ? 50 : 500;
    const int spins = numbers.value(0, defaultSpins) > 0 ? numbers.value(0, defaultSpins) : defaultSpins;
    const int every = numbers.value(1, defaultEvery) > 0 ? numbers.value(1, defaultEvery) : defaultEvery;
    return runGameTime(spins, every, realSound, featuresFrom);
}

} // namespace

int main(int argc, char** argv)
{
    // With the real sound the media back end's own teardown may abort after
    // a session of many sounds; the figures are printed by then.
    return platform::endprocess(run(argc, argv));
}
