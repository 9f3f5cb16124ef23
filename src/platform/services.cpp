#include "platform/services.h"

#include "platform/realdisplay.h"
#include "platform/reallink.h"
#include "platform/realrandom.h"
#include "platform/realsettings.h"
#include "platform/realsound.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>

namespace platform {

bool SettingsStore::writeBatch(const QList<SettingsValue>& values)
{
    bool ok = true;
    for (const SettingsValue& v : values)
        ok = write(v.app, v.section, v.key, v.value) && ok;
    return ok;
}

namespace {

// A timer on a QTimer: Qt's event loop runs its ticks. A precise timer keeps
// its beat: each tick falls due an interval after the one before, or an
// interval from when it ran if that one was late.
class EventLoopTimer : public ClockTimer {
public:
    explicit EventLoopTimer(std::function<void()> tick)
    {
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, std::move(tick));
    }
    void start(int intervalMs) override { timer_.start(std::max(1, intervalMs)); }
    void stop() override { timer_.stop(); }

private:
    QTimer timer_;
};

} // namespace

std::unique_ptr<ClockTimer> Clock::eventLoopTimer(std::function<void()> tick)
{
    return std::make_unique<EventLoopTimer>(std::move(tick));
}

std::unique_ptr<ClockTimer> Clock::timer(std::function<void()> tick)
{
    return eventLoopTimer(std::move(tick));
}

namespace {

// The real services live as long as the program: created on the first call,
// never destroyed. Only the sound player has something to wind down (its
// thread and the audio stream), which it does while the application object
// is being destroyed, before the media back end goes away.
RealSound* soundPlayer = nullptr;

void shutdownSound()
{
    if (soundPlayer)
        soundPlayer->shutdown();
}

} // namespace

Services realServices()
{
    static RealRandom* const random = new RealRandom;
    static RealClock* const clock = new RealClock;
    // The store keeps the player records' two files and no other.
    static RealSettings* const settings =
        new RealSettings(QString(), {QStringLiteral("darirarura"), QStringLiteral("davivuz")});
    static RealDisplayMode* const display = new RealDisplayMode;
    static RealLink* const link = new RealLink;
    static RealSound* const sound = [] {
        soundPlayer = new RealSound;
        qAddPostRoutine(shutdownSound);
        return soundPlayer;
    }();
    return Services{random, clock, sound, settings, display, link};
}

} // namespace platform
