#pragma once
// Every effect of the game outside its own window goes through one of these
// small interfaces, so the tests can script or record it.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

// Uniform whole numbers for the draws (reel stops, coin flip, payout draw,
// card suit, wheel squares).
class RandomSource {
public:
    virtual ~RandomSource() = default;
    // A uniform draw from 1..n (n >= 1); n < 1 gives 1.
    virtual int pick(int n) = 0;
};

// A repeating timer of the window thread on a clock's time. While started it
// falls due every interval; its tick runs only from the event loop (between
// handlers or inside a yield), once however many intervals have passed.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
    // Starts it anew: the first tick falls due intervalMs (at least 1) from
    // now.
    virtual void start(int intervalMs) = 0;
    virtual void stop() = 0;
};

// Time on the window thread: its blocking pauses (the reel animation, the
// award pause) and the windows' timers.
class Clock {
public:
    virtual ~Clock() = default;
    // The whole pause, from now.
    virtual void sleep(int ms) = 0;
    // A later pause of one animation run, after the placement that has just
    // been painted. When it follows the run's previous pause closely it may
    // be timed from that pause's end, so painting the placement and the
    // wake-up delay are part of the time the placement shows rather than
    // added to it. By default a plain sleep.
    virtual void pace(int ms) { sleep(ms); }
    // A timer on this clock that calls tick when it falls due. By default
    // Qt's event loop runs it (eventLoopTimer).
    virtual std::unique_ptr<ClockTimer> timer(std::function<void()> tick);
    // A yield's part in running timers: the ticks of this clock's timers that
    // have fallen due run now. Qt's event loop runs its own timers, so by
    // default this does nothing.
    virtual void runDueTimers() {}
    // A timer on a real QTimer (precise, on the calling thread's event loop).
    static std::unique_ptr<ClockTimer> eventLoopTimer(std::function<void()> tick);
};

// One in-memory wave image of the sound bank.
struct SoundImage {
    QString name;      // the sound's name in the bank, e.g. "sndclick"
    QByteArray data;   // the whole RIFF/WAVE image; empty when it failed to load
};

// Sound flags as the game passes them: 7 plays once, 15 loops.
enum SoundFlags : int { SoundOnce = 7, SoundLoop = 15 };

// A one-channel player: a new sound ends the one that is playing.
class SoundPlayer {
public:
    virtual ~SoundPlayer() = default;
    // Plays the image asynchronously (looped when flags has bit 8 set).
    // An empty image stops the playing sound and plays nothing.
    virtual void play(const SoundImage& sound, int flags) = 0;
    // Ends the sound that is playing, if any.
    virtual void stop() = 0;
};

// One value of the settings store with its address.
struct SettingsValue {
    QString app, section, key, value;
};

// What a save that failed left of its values.
enum class SaveFailure {
    Unchanged,   // nothing of it reached the store: every file is as it was
    Pending,     // decided and kept whole beside the files: the next save or
                 // start puts it in place
    Unflushed,   // in place, but the disk reported an error while flushing
                 // it: it may not survive a power cut
    Untidied,    // in place and flushed; only a file the save no longer
                 // needs could not be removed
    Undecided,   // taken back, but the disk reported an error while taking
                 // it back: a power cut may leave this save or the one before
};

// What the step that failed worked on.
enum class FailedOn {
    File,          // the record file, or a file beside it that a save makes
    MakingFolder,  // a folder the store makes
    Folder,        // a folder's entries, flushed to the disk
};

// The per-user settings store: text values by application, section and key.
class SettingsStore {
public:
    virtual ~SettingsStore() = default;
    // The stored text, or an empty string when the key is missing.
    virtual QString read(const QString& app, const QString& section, const QString& key) = 0;
    // Writes the text; returns false when the store could not take it.
    virtual bool write(const QString& app, const QString& section, const QString& key,
                       const QString& value) = 0;
    // Writes several values together, in order: a store that keeps its
    // values in files replaces each file once, so the file holds either all
    // of the new values or none of them. A value with a refused name is
    // skipped. Returns false when any value could not be stored. This base
    // version writes the values one by one.
    virtual bool writeBatch(const QList<SettingsValue>& values);
    // Why the last write or writeBatch that returned false failed: the file
    // and the system's reason. Empty when the last one succeeded.
    virtual QString lastError() const { return QString(); }
    // The same in its two parts: the file, and the system's reason in its
    // own words ("Permission denied").
    virtual QString lastErrorFile() const { return QString(); }
    virtual QString lastErrorReason() const { return lastError(); }
    // What the last failed call left of its values.
    virtual SaveFailure lastErrorKind() const { return SaveFailure::Unchanged; }
    // What its failing step worked on.
    virtual FailedOn lastErrorOn() const { return FailedOn::File; }
    // Whether the last failure was a file of the store that exists but is
    // not a regular file (a named pipe, a device, a folder).
    virtual bool lastErrorNotAFile() const { return false; }
    // Whether a write waits for a disk: such a store is saved to from a
    // thread of its own during play (see BackgroundStore), so the window
    // never waits for it.
    virtual bool blocksOnDisk() const { return false; }
    // Readies the store's files of these applications before anything is
    // read: a save that was cut off is completed or undone. False (with
    // lastError()) when a step failed; lastErrorKind() Pending when the
    // store cannot be used safely (a save it could not complete), Unflushed
    // when it can, but the disk reported an error.
    virtual bool prepare(const QStringList& apps)
    {
        Q_UNUSED(apps);
        return true;
    }
};

// The screen's display mode.
class DisplayMode {
public:
    virtual ~DisplayMode() = default;
    // Switches the screen to width x height; true when the switch was made.
    // The mode in force before the first switch is remembered.
    virtual bool change(int width, int height) = 0;
    // Puts back the mode remembered by change(); does nothing when no switch
    // was made.
    virtual void restore() = 0;
    // Whether a switch is in force now.
    virtual bool switched() const = 0;
};

// Opens a web address in the user's browser.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual bool open(const QString& url) = 0;
};

// The set of services one main window uses.
struct Services {
    RandomSource* random = nullptr;
    Clock* clock = nullptr;
    SoundPlayer* sound = nullptr;
    SettingsStore* settings = nullptr;
    DisplayMode* display = nullptr;
    LinkOpener* link = nullptr;
};

// The real services of the running program (created once, on first use).
Services realServices();

} // namespace platform
