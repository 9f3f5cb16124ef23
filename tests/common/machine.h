#pragma once
// A main window on test doubles: scripted randomness, a clock the test
// advances (the window's timers tick only as it lets time pass; pauses are
// recorded), recorded sounds, an in-memory settings store, answered message
// boxes.
#include "cabinet/dezeriv.h"
#include "platform/doubles.h"
#include "toolkit/runtime.h"

#include <QStringList>
#include <QTest>
#include <memory>

namespace testsupport {

struct Machine {
    platform::TestServices doubles;
    std::unique_ptr<cabinet::dezeriv> w;
    // The settings store the window uses: the in-memory double unless a test
    // puts another here before start().
    platform::SettingsStore* settingsStore = nullptr;
    QList<tk::MessageBoxRequest> boxes;   // every message box shown
    int boxAnswer = tk::vbOK;
    // Answers the boxes while the machine lives; what answered them before is
    // back once it has gone (a handler a test put in meanwhile goes with it).
    tk::MessageBoxScope answers{[this](const tk::MessageBoxRequest& r) {
        boxes.append(r);
        return boxAnswer;
    }};

    Machine() = default;
    // The window goes first: its clock and any box it shows on its way out
    // still belong to this machine.
    ~Machine() { w.reset(); }

    // Stores a value of slot 1 before the window loads.
    void store(const QString& key, const QString& value, const QString& app = "darirarura",
               const QString& section = "player1")
    {
        doubles.settings.values[platform::MemorySettings::path(app, section, key)] = value;
    }

    // Creates the window and runs its start-up.
    cabinet::dezeriv& start()
    {
        platform::Services services = doubles.services();
        if (settingsStore)
            services.settings = settingsStore;
        w = std::make_unique<cabinet::dezeriv>(services);
        w->load();
        return *w;
    }

    QStringList sounds() const { return doubles.sound.names(); }

    // After a settled game the store holds what an exit at this moment
    // writes: the exit (a termination request: no box) writes that same
    // record once more, and nothing else. Ends the game.
    void verifyKeptAsTheExitWrites()
    {
        QVERIFY2(!doubles.settings.batches.isEmpty(), "nothing was kept");
        const QMap<QString, QString> kept = doubles.settings.values;
        const qsizetype batches = doubles.settings.batches.size();
        w->quitgame(cabinet::dezeriv::ExitCause::Signal);
        QCOMPARE(doubles.settings.batches.size(), batches + 1);
        QCOMPARE(doubles.settings.values, kept);
    }
};

} // namespace testsupport
