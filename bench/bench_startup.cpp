// Start-up cost: time from process start to the first painted frame of the
// main window, broken down by the window's start-up steps, and memory at
// that frame. Prints figures; never fails.
#include "cabinet/dezeriv.h"
#include "platform/doubles.h"
#include "toolkit/controls.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <QList>
#include <QPair>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Milliseconds since the process started, from the kernel's own record.
double msSinceProcessStart()
{
    QFile stat("/proc/self/stat"), up("/proc/uptime");
    if (!stat.open(QIODevice::ReadOnly) || !up.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray s = stat.readAll();
    const QList<QByteArray> fields = s.mid(s.lastIndexOf(')') + 2).split(' ');
    const double startTicks = fields.value(19).toDouble();   // field 22 of the record
    const double uptime = up.readAll().split(' ').value(0).toDouble();
    return (uptime - startTicks / sysconf(_SC_CLK_TCK)) * 1000.0;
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

class FirstPaint : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !seen) {
            seen = true;
            QTimer::singleShot(0, [] { QCoreApplication::quit(); });
        }
        return false;
    }
    bool seen = false;
};

} // namespace

int main(int argc, char** argv)
{
    sinceMain.start();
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
    FirstPaint first;
    window.client()->installEventFilter(&first);
    window.load();
    const double loaded = sinceMain.nsecsElapsed() / 1e6;
    app.exec();
    const double mainToPaint = sinceMain.nsecsElapsed() / 1e6;
    const double processToPaint = msSinceProcessStart();
    const double rss = statusMiB("VmRSS"), anon = statusMiB("RssAnon"), file = statusMiB("RssFile");
    const struct mallinfo2 heap = mallinfo2();

    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("startup: application object      %8.1f ms\n", appReady);
    std::printf("startup: window and controls     %8.1f ms\n", windowBuilt - appReady);
    printSteps(appReady, windowBuilt);
    std::printf("startup: load handler            %8.1f ms\n", loaded - windowBuilt);
    printSteps(windowBuilt, loaded);
    std::printf("startup: first paint             %8.1f ms\n", mainToPaint - loaded);
    std::printf("startup: main() to first paint   %8.1f ms\n", mainToPaint);
    std::printf("startup: process start to paint ~%8.1f ms (10 ms resolution)\n", processToPaint);
    std::printf("startup: resident at first paint %8.1f MiB (%.1f anonymous, %.1f file)\n", rss, anon, file);
    std::printf("startup: heap in use             %8.1f MiB (%.1f held by malloc)\n",
                (heap.uordblks + heap.hblkhd) / 1048576.0, (heap.arena + heap.hblkhd) / 1048576.0);
    std::printf("startup: peak resident memory    %8.1f MiB\n", usage.ru_maxrss / 1024.0);
    return 0;
}
