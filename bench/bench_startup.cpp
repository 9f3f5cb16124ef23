// Start-up cost: time from process start to the first frame of the main
// window as the player sees it (its pixels handed to the display server and
// carried out there), broken down by the window's start-up steps, and memory
// at that frame. Prints figures; never fails.
//
//   bench_startup [--runs N] [--short]
//
// --short is one run (a check that it runs). A run that fails (a crash, no
// first frame reported) ends the benchmark with status 1.
// Starts itself N times (7 by default) as a new process, noting the time
// just before each start, and prints the median of every figure with its
// lowest and highest value. Each run is followed by one of a bare Qt window
// (an empty 800 x 600 widget), measured the same way: what this machine
// takes to show any Qt window at the moment, against which the game's
// figures are read: the game's time over the bare window's of each pair, in
// milliseconds and as a ratio.
#include "cabinet/dezeriv.h"
#include "platform/doubles.h"
#include "toolkit/controls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QWindow>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <QList>
#include <QPair>
#include <QRegularExpression>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <algorithm>
#include <map>
#include <malloc.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char** environ;

namespace {

constexpr char kExecEnv[] = "BENCH_STARTUP_EXEC_NS";
constexpr char kBareEnv[] = "BENCH_STARTUP_BARE";

double monotonicNs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e9 + t.tv_nsec;
}

// Milliseconds since the parent started this process (its note of the time).
double msSinceExec()
{
    return (monotonicNs() - qEnvironmentVariable(kExecEnv).toDouble()) / 1e6;
}

// Runs this program `runs` times as a child that measures one start-up, and
// prints the median, lowest and highest value of each figure it printed.
int runChildren(int runs)
{
    std::vector<std::string> order;
    std::map<std::string, std::pair<std::string, std::vector<double>>> figures;   // label: unit, values
    for (int i = 0; i < 2 * runs; ++i) {
        const bool bare = i % 2 == 1;
        int out[2];
        if (pipe(out) != 0)
            return 1;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind(kExecEnv, 0) != 0 && std::string(*e).rfind(kBareEnv, 0) != 0)
                env.emplace_back(*e);
        if (bare)
            env.push_back(std::string(kBareEnv) + "=1");
        env.push_back(std::string(kExecEnv) + '=' + std::to_string(static_cast<long long>(monotonicNs())));
        std::vector<char*> envp;
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, nullptr};
        pid_t child = 0;
        const int failed = posix_spawn(&child, self, &actions, nullptr, argv, envp.data());
        posix_spawn_file_actions_destroy(&actions);
        close(out[1]);
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = read(out[0], buf, sizeof buf)) > 0;)
            text.append(buf, size_t(n));
        close(out[0]);
        if (failed != 0) {
            std::fprintf(stderr, "startup: the run could not be started: %s\n", std::strerror(failed));
            return 1;
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            std::fprintf(stderr, "startup: %s run ended with %s %d\n", bare ? "a bare window's" : "a game's",
                         WIFSIGNALED(status) ? "signal" : "status",
                         WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
            return 1;
        }
        if (text.find("startup: process start to frame") == std::string::npos) {
            std::fprintf(stderr, "startup: %s run reported no first frame\n", bare ? "a bare window's" : "a game's");
            return 1;
        }
        // Lines "startup: <label> <value> <unit>...": the label runs up to the
        // last number before the unit.
        size_t at = 0;
        for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
            const QString line = QString::fromStdString(text.substr(at, end - at));
            const QRegularExpressionMatch m =
                QRegularExpression(QStringLiteral("^startup: (.*?)\\s+(-?[\\d.]+) (ms|MiB)")).match(line);
            if (!m.hasMatch())
                continue;
            const std::string label = (bare ? "bare window: " : "") + m.captured(1).toStdString();
            if (!figures.count(label))
                order.push_back(label);
            auto& [unit, values] = figures[label];
            unit = m.captured(3).toStdString();
            values.push_back(m.captured(2).toDouble());
        }
    }
    // What the game takes over the bare window run just after it: the two see
    // the same phase of a machine whose speed drifts.
    const std::vector<double>& game = figures["process start to frame"].second;
    const std::vector<double>& bare = figures["bare window: process start to frame"].second;
    std::vector<double> over, times;
    for (size_t i = 0; i < std::min(game.size(), bare.size()); ++i) {
        over.push_back(game[i] - bare[i]);
        if (bare[i] > 0)
            times.push_back(game[i] / bare[i]);
    }
    if (!over.empty()) {
        order.push_back("the game over the bare window");
        figures["the game over the bare window"] = {"ms", over};
    }
    if (!times.empty()) {
        order.push_back("the game as times the bare window");
        figures["the game as times the bare window"] = {"x", times};
    }
    std::printf("startup: %d runs, each followed by one of a bare Qt window, median (lowest to highest)\n", runs);
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        std::printf("startup: offscreen, no X display: no server draws the frame\n");
    for (const std::string& label : order) {
        auto& [unit, values] = figures[label];
        std::sort(values.begin(), values.end());
        const double median = values.size() % 2 ? values[values.size() / 2]
                                                : (values[values.size() / 2 - 1] + values[values.size() / 2]) / 2;
        // A ratio to two places: a hundredth of it is a few milliseconds.
        const int places = unit == "x" ? 2 : 1;
        std::printf("startup: %-45s%8.*f %-3s (%.*f to %.*f)\n", label.c_str(), places, median, unit.c_str(), places,
                    values.front(), places, values.back());
    }
    return 0;
}

QElapsedTimer sinceMain;
QList<QPair<const char*, double>> steps;   // step and when it ended, ms since main()

void stepEnded(const char* step)
{
    steps.append({step, sinceMain.nsecsElapsed() / 1e6});
}

// Prints the steps that ended between from and to, each with its own time.
void printSteps(double from, double to)
{
    double last = from;
    for (const auto& [name, at] : steps)
        if (at > from && at <= to) {
            std::printf("startup:   %-30s%8.1f ms\n", name, at - last);
            last = at;
        }
    if (last > from)
        std::printf("startup:   %-30s%8.1f ms\n", "the rest", to - last);
}

// A kB figure of /proc/self/status ("VmRSS", "RssAnon", "RssFile").
double statusMiB(const char* key)
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(key) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toDouble() / 1024.0;
    return -1;
}

// Waits until the display server has carried out every request this
// process sent it so far (a round trip on Qt's own connection, so it comes
// after the window's pixels). Nothing to wait for without an X server.
void roundTrip()
{
    // The offscreen platform answers for the X11 interface too, with no
    // connection.
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (xcb_connection_t* c = x11 ? x11->connection() : nullptr)
        std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

// Ends the event loop at the window's first frame on the display. A paint
// event only starts a frame: the widget and then its children paint into
// the backing store, which is flushed to the window in the same dispatch,
// and only once the window is exposed. So after the first paint of the
// watched widget (or a later expose of its window) a check runs once that
// dispatch is over; when the window is exposed by then, the frame has been
// flushed, and a round trip makes sure the server has drawn it.
class FirstFrame : public QObject {
public:
    explicit FirstFrame(QWidget* watched) : watched(watched) { qApp->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (done)
            return false;
        if (e->type() == QEvent::Paint && o == watched) {
            if (!painted)
                paintedAt = sinceMain.nsecsElapsed() / 1e6;
            painted = true;
            checkSoon();
        } else if (e->type() == QEvent::Expose && painted) {
            checkSoon();
        }
        return false;
    }
    bool done = false;
    double paintedAt = 0;   // ms since main(): the watched widget's first paint event
    double flushedAt = 0;   // ms since main(): that frame flushed, before the round trip

private:
    void checkSoon()
    {
        if (pending)
            return;
        pending = true;
        QTimer::singleShot(0, this, [this] {
            pending = false;
            QWindow* handle = watched->window()->windowHandle();
            if (done || !handle || !handle->isExposed())
                return;
            done = true;
            flushedAt = sinceMain.nsecsElapsed() / 1e6;
            roundTrip();
            QCoreApplication::quit();
        });
    }
    QWidget* watched;
    bool painted = false;
    bool pending = false;
};

// The child's run for a bare Qt window: this same program, but only the
// application object and an empty widget of the game window's size, shown
// until its first frame is on the display.
int bareWindow(int& argc, char** argv, double execToMain)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double appReady = sinceMain.nsecsElapsed() / 1e6;
    QWidget window;
    window.resize(800, 600);
    FirstFrame first(&window);
    window.show();
    app.exec();
    const double mainToFrame = sinceMain.nsecsElapsed() / 1e6;
    const double processToFrame = msSinceExec();
    std::printf("startup: process start to main() %8.1f ms\n", execToMain);
    std::printf("startup: application object      %8.1f ms\n", appReady);
    std::printf("startup: first paint event       %8.1f ms\n", first.paintedAt - appReady);
    std::printf("startup: painted and flushed     %8.1f ms\n", first.flushedAt - first.paintedAt);
    std::printf("startup: drawn by the server     %8.1f ms\n", mainToFrame - first.flushedAt);
    std::printf("startup: main() to first frame   %8.1f ms\n", mainToFrame);
    std::printf("startup: process start to frame  %8.1f ms\n", processToFrame);
    std::printf("startup: resident at first frame %8.1f MiB\n", statusMiB("VmRSS"));
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    sinceMain.start();
    const double execToMain = msSinceExec();
    if (!qEnvironmentVariableIsSet(kExecEnv)) {
        int runs = 7;
        for (int i = 1; i < argc; ++i)
            if (QByteArray(argv[i]) == "--runs" && i + 1 < argc)
                runs = std::max(1, QByteArray(argv[i + 1]).toInt());
            else if (QByteArray(argv[i]) == "--short")
                runs = 1;
        return runChildren(runs);
    }
    if (qEnvironmentVariableIsSet(kBareEnv))
        return bareWindow(argc, argv, execToMain);
    cabinet::startupStep = stepEnded;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    const double appReady = sinceMain.nsecsElapsed() / 1e6;
    tk::installFontSubstitutes();
    platform::TestServices doubles;   // no sound device or display switch needed here
    cabinet::dezeriv window(doubles.services());
    const double windowBuilt = sinceMain.nsecsElapsed() / 1e6;
    FirstFrame first(window.client());
    window.load();
    const double loaded = sinceMain.nsecsElapsed() / 1e6;
    app.exec();
    const double mainToFrame = sinceMain.nsecsElapsed() / 1e6;
    const double processToFrame = msSinceExec();
    const double rss = statusMiB("VmRSS"), anon = statusMiB("RssAnon"), file = statusMiB("RssFile");
    const struct mallinfo2 heap = mallinfo2();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("startup: process start to main() %8.1f ms\n", execToMain);
    std::printf("startup: application object      %8.1f ms\n", appReady);
    std::printf("startup: window and controls     %8.1f ms\n", windowBuilt - appReady);
    printSteps(appReady, windowBuilt);
    std::printf("startup: load handler            %8.1f ms\n", loaded - windowBuilt);
    printSteps(windowBuilt, loaded);
    std::printf("startup: first paint event       %8.1f ms\n", first.paintedAt - loaded);
    std::printf("startup: painted and flushed     %8.1f ms\n", first.flushedAt - first.paintedAt);
    std::printf("startup: drawn by the server     %8.1f ms\n", mainToFrame - first.flushedAt);
    std::printf("startup: main() to first frame   %8.1f ms\n", mainToFrame);
    std::printf("startup: process start to frame  %8.1f ms\n", processToFrame);
    std::printf("startup: resident at first frame %8.1f MiB (%.1f anonymous, %.1f file)\n", rss, anon, file);
    std::printf("startup: heap in use             %8.1f MiB (%.1f held by malloc)\n",
                (heap.uordblks + heap.hblkhd) / 1048576.0, (heap.arena + heap.hblkhd) / 1048576.0);
    std::printf("startup: peak resident memory    %8.1f MiB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
