#pragma once
// The event-loop services the game's handlers rely on: timers, the yield,
// the blocking pause, message boxes and picture lists.
#include <QObject>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace platform { class Clock; class ClockTimer; }

namespace tk {

// A timer of a window. While enabled it ticks every interval milliseconds,
// only from the event loop (between handlers or inside a yield). Switching it
// on runs no tick and switching on a running timer does not restart it;
// ticks that fall due while the thread is busy are not made up; a tick never
// runs inside itself. It runs on the clock in force when it is made
// (setClock): the program's clock runs it on a QTimer, a test's clock when
// the test lets time pass. With no clock set, on a QTimer.
class Timer : public QObject {
    Q_OBJECT
public:
    explicit Timer(QObject* parent = nullptr, int intervalMs = 0, bool enabled = false);
    ~Timer() override;
    void setInterval(int ms);
    int interval() const { return interval_; }
    void setEnabled(bool on);
    bool isEnabled() const { return enabled_; }
    // Runs one tick now, as the event loop would (not inside itself).
    void tick();
    bool inTick() const { return inTick_; }
    std::function<void()> onTimer;

private:
    void restart();
    std::unique_ptr<platform::ClockTimer> timer_;
    int interval_ = 0;
    bool enabled_ = false;
    bool inTick_ = false;
};

// Yield: runs every pending event (timer ticks, clicks, key presses) and
// returns once it has painted, in one pass, what the code before it and those
// events changed. The timer ticks are those the clock has let fall due.
// Returns false once the game is ending (see ending()): its exit has run,
// inside this yield or before it, and the caller returns at once.
bool doevents();

// The game is ending: its exit routine has run and written the record, so no
// handler may go further (no save, no sound, no box, no timer, no money
// moved). The exit sets it; the window whose exit set it clears it when it
// goes.
void setEnding(bool on);
bool ending();

// Blocking pause of the window thread. Everything placed before it reaches the
// screen first. The sleep itself goes through the clock service; no timer
// ticks while it sleeps. Once a termination signal has arrived
// (platform::exitRequested) a pause returns at once, and the real clock's
// sleep ends when one arrives.
void pause(int ms);
// The same for the later pauses of one animation run (the first is a plain
// pause): the clock keeps the run's beat (Clock::pace).
void pauseInRun(int ms);
void setClock(platform::Clock* clock);
platform::Clock* clock();

// Installs the toolkit's clock for as long as it lives; when it goes, the
// clock is again the one in force when it came. Scopes may end in any order:
// one that ends beneath a later one hands what it found to that one, so a
// clock whose owner is gone never comes back.
class ClockScope {
public:
    explicit ClockScope(platform::Clock* clock);
    ~ClockScope();
    ClockScope(const ClockScope&) = delete;
    ClockScope& operator=(const ClockScope&) = delete;

private:
    friend struct ScopeChain;
    platform::Clock* previous_ = nullptr;
    ClockScope* below_ = nullptr;
    ClockScope* above_ = nullptr;
};

// Paints every pending change of every visible window now.
void flushPaints();

// Modal message boxes with the design's style flags: buttons (0 OK, 1 OK and
// Cancel, 4 Yes and No), icon (16 critical, 32 question, 48 exclamation,
// 64 information) and default button (256 the second). Results: 1 OK,
// 2 Cancel, 6 Yes, 7 No; 0 when the game is ending by the time the box
// closes (a termination signal's exit ends the box's event loop under it):
// the answer no longer counts and the caller returns at once.
enum MsgBoxStyle {
    vbOKOnly = 0, vbOKCancel = 1, vbYesNo = 4,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton2 = 256
};
enum MsgBoxResult { vbEnded = 0, vbOK = 1, vbCancel = 2, vbYes = 6, vbNo = 7 };

struct MessageBoxRequest {
    QString prompt;
    int style = 0;
    QString title;
};
int msgbox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());
// A path as a box's prompt shows it: a word joiner after each '/' and '-'
// keeps the box from wrapping the line inside it.
QString unbrokenPath(const QString& path);
// Replaces the real boxes (tests answer them); nullptr puts the real ones back.
void setMessageBoxHandler(std::function<int(const MessageBoxRequest&)> handler);

// Installs a message-box handler for as long as it lives, as ClockScope does
// the clock: when it goes, the handler in force when it came is back.
class MessageBoxScope {
public:
    explicit MessageBoxScope(std::function<int(const MessageBoxRequest&)> handler);
    ~MessageBoxScope();
    MessageBoxScope(const MessageBoxScope&) = delete;
    MessageBoxScope& operator=(const MessageBoxScope&) = delete;

private:
    friend struct ScopeChain;
    std::function<int(const MessageBoxRequest&)> previous_;
    MessageBoxScope* below_ = nullptr;
    MessageBoxScope* above_ = nullptr;
};

// A picture list indexed from 1, from the resources
// ":/list/<name>/<index>.png" (or .raw). A picture is decoded when it is first used, so
// start-up does not pay for animation frames that may never show, and kept
// until release(): the list alone holds it (not the application-wide pixmap
// cache), so a released list frees its memory.
class ImageList {
public:
    ImageList() = default;
    ImageList(const QString& name, int count) { load(name, count); }
    void load(const QString& name, int count);
    int count() const { return static_cast<int>(pictures_.size()); }
    // The picture at index 1..count; a null picture for any other index.
    QPixmap picture(int index) const;
    QPixmap operator()(int index) const { return picture(index); }
    // Drops the decoded pictures; each is decoded again when next used.
    // Pictures already handed out stay as they are.
    void release();

private:
    QString name_;
    mutable std::vector<QPixmap> pictures_;
    mutable std::vector<bool> decoded_;
};

// A single picture of the resources ":/pic/<name>.png" (or .raw).
QPixmap resourcePicture(const QString& name);
// The same picture with pixels of its own: one stored unpacked is copied
// instead of read where it lies. What is painted again and again is painted
// from a copy: small pieces of a picture painted straight from the
// compiled-in pixels (the program's mapped file) cost many times more.
QPixmap resourcePictureCopy(const QString& name);
// Its size in pixels, from the picture's header alone.
QSize resourcePictureSize(const QString& name);
// Whether it is stored unpacked: read in place (or copied, see
// resourcePictureCopy), never decoded.
bool resourcePictureUnpacked(const QString& name);
// The picture decoded once and kept, the same pixmap for every caller.
const QPixmap& sharedResourcePicture(const QString& name);
// The same for resourcePictureCopy: one copy kept for every caller.
const QPixmap& sharedResourcePictureCopy(const QString& name);
// The pictures (resource path without extension) decoded from PNG so far, in
// order, the first thousand decodes; those stored unpacked are not among
// them.
QStringList packedPicturesDecoded();

// Hands the memory the heap keeps free back to the system. Freed memory
// (pictures let go, say) otherwise stays with the process for reuse, and
// stays resident however long it is not reused.
void returnFreeMemory();

} // namespace tk
