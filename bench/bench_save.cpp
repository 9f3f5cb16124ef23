// What keeping the record after every settled game costs, on this machine's
// disk. A window on doubles keeps its record in the real settings store, in a
// folder of its own (made under the current folder, so on the disk the build
// lies on; `--folder DIR` puts it elsewhere). Each round changes the credit
// and keeps the record as a settled game does: the window thread's part (the
// record handed to the store's thread) is timed, then the save itself on the
// store's thread (both files written, flushed and committed as one). Then the
// same record saved on the window thread, as the exit and the options window
// save it, waiting for the disk. Each is measured twice: with the credit alone
// changed (a free spin, a card, coins counted in: only darirarura.ini has new
// text) and with the jackpots changed too (a paid spin grows them: both
// files). Then what the window thread waits while a save is under way:
// AUTOPLAY ON pressed (it reads its notice flag; its first spin runs inside
// the press), and the exit's save with a record still waiting behind the one
// under way. Medians and worsts, in milliseconds. A slow disk can be had with
// an fsync that sleeps, preloaded.
#include "cabinet/dezeriv.h"
#include "platform/backgroundstore.h"
#include "platform/doubles.h"
#include "timedsettings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

void report(const char* what, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    std::printf("%-48s median %7.3f ms, worst %7.3f ms (%zu saves)\n", what, ms[ms.size() / 2], ms.back(),
                ms.size());
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    int rounds = 200;
    QString where = QDir::currentPath();
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--short") == 0)
            rounds = 20;
        else if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc)
            rounds = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--folder") == 0 && i + 1 < argc)
            where = QString::fromLocal8Bit(argv[++i]);
    }
    QTemporaryDir folder(QDir(where).filePath(QStringLiteral("bench_save-XXXXXX")));
    if (!folder.isValid()) {
        std::fprintf(stderr, "bench_save: cannot make a folder in %s\n", qPrintable(where));
        return 1;
    }
    TimedSettings store(folder.path(), cabinet::dezeriv::recordapps());
    platform::TestServices doubles;
    platform::Services services = doubles.services();
    services.settings = &store;
    tk::setMessageBoxHandler([](const tk::MessageBoxRequest&) { return int(tk::vbOK); });
    int code = 0;
    {
        cabinet::dezeriv w(services);
        w.load();
        auto* kept = dynamic_cast<platform::BackgroundStore*>(w.services().settings);
        if (!kept) {
            std::fprintf(stderr, "bench_save: the window keeps no record in the background\n");
            return 1;
        }
        store.take();
        std::printf("bench_save: %d rounds, the store in %s\n", rounds, qPrintable(folder.path()));

        int round = 0;
        for (const bool jackpots : {false, true}) {
            const char* kind = jackpots ? "credit and jackpots" : "credit alone";
            std::printf("%s changed:\n", kind);
            // The next game's record: a new credit, and new jackpots too.
            auto nextGame = [&] {
                w.bank = 100000 + ++round;
                if (jackpots)
                    w.grand = 2000000 + round;
            };
            std::vector<double> handOver;
            for (int i = 0; i < rounds; ++i) {
                nextGame();
                QElapsedTimer t;
                t.start();
                w.keeprecord();
                handOver.push_back(t.nsecsElapsed() / 1e6);
                // Each save is timed alone.
                kept->wait();
            }
            QCoreApplication::sendPostedEvents();
            report("  window thread, keeping the record:", handOver);
            report("  store thread, the save itself:", store.take());

            std::vector<double> onWindow;
            for (int i = 0; i < rounds; ++i) {
                nextGame();
                QElapsedTimer t;
                t.start();
                if (!w.saveplayer())
                    code = 1;
                onWindow.push_back(t.nsecsElapsed() / 1e6);
            }
            store.take();
            report("  window thread, saving and waiting (the exit):", onWindow);
            const QString bank = w.services().settings->read(QStringLiteral("darirarura"), QStringLiteral("player1"),
                                                            QStringLiteral("bank"));
            const QString grand = w.services().settings->read(QStringLiteral("davivuz"), QStringLiteral("player1"),
                                                             QStringLiteral("grand"));
            if (bank != QString::number(w.bank) || grand != QString::number(w.grand)) {
                std::fprintf(stderr, "bench_save: the last record did not read back\n");
                code = 1;
            }
        }

        // AUTOPLAY ON, its notice already passed, pressed with no save under
        // way and right after a game's record was handed over. Its first
        // spin runs inside the press, on the doubles' clock and randomness.
        w.services().settings->write(QStringLiteral("darirarura"), QStringLiteral("notice"),
                                     QStringLiteral("autoplay"), QStringLiteral("-1"));
        w.bank = 1000000;
        std::vector<double> pressIdle, pressSaving;
        const int presses = std::max(3, rounds / 10);
        for (int i = 0; i < 2 * presses; ++i) {
            const bool saving = i % 2 == 1;
            kept->wait();
            if (saving)
                w.keeprecord();
            QElapsedTimer t;
            t.start();
            w.autoplayon_MouseDown(1, 0, 0, 0);
            (saving ? pressSaving : pressIdle).push_back(t.nsecsElapsed() / 1e6);
            w.autoplayon_MouseUp(1, 0, 0, 0);
            w.autoplayoff_MouseDown(1, 0, 0, 0);
            w.autoplayoff_MouseUp(1, 0, 0, 0);
            QCoreApplication::sendPostedEvents();
        }
        kept->wait();
        store.take();
        std::printf("while a save is under way:\n");
        report("  window thread, AUTOPLAY ON, no save under way:", pressIdle);
        report("  window thread, AUTOPLAY ON, a save under way:", pressSaving);

        // The exit's save while one save is under way (given a moment to
        // start) and another record waits behind it.
        std::vector<double> exitBehind;
        for (int i = 0; i < presses; ++i) {
            kept->wait();
            w.bank = 300000 + 2 * i;
            w.keeprecord();
            QThread::msleep(20);
            w.bank = 300001 + 2 * i;
            w.keeprecord();
            w.bank = 400000 + i;
            QElapsedTimer t;
            t.start();
            if (!w.saveplayer())
                code = 1;
            exitBehind.push_back(t.nsecsElapsed() / 1e6);
        }
        kept->wait();
        QCoreApplication::sendPostedEvents();
        const std::vector<double> saves = store.take();
        report("  window thread, the exit behind a waiting save:", exitBehind);
        std::printf("  %-44s %zu for %d exits\n", "saves made for them:", saves.size(), presses);
    }
    tk::setMessageBoxHandler(nullptr);
    return code;
}
