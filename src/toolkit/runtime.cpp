#include "toolkit/runtime.h"
#include "platform/exitsignals.h"
#include "platform/services.h"

#include <QApplication>
#include <algorithm>
#include <array>
#include <QCoreApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QResource>
#include <QtEndian>
#include <cstring>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <QStringList>
#include <QWidget>
#include <QPointer>
#include <QThread>
#include <QWindow>
#include <vector>

namespace tk {

// ---- Timer ----

static platform::Clock* theClock = nullptr;

Timer::Timer(QObject* parent, int intervalMs, bool enabled) : QObject(parent), interval_(intervalMs)
{
    auto run = [this] { tick(); };
    timer_ = theClock ? theClock->timer(run) : platform::Clock::eventLoopTimer(run);
    setEnabled(enabled);
}

Timer::~Timer() = default;

void Timer::restart()
{
    if (enabled_ && interval_ > 0)
        timer_->start(interval_);
    else
        timer_->stop();
}

void Timer::setInterval(int ms)
{
    if (ms == interval_)
        return;
    interval_ = ms;
    restart();
}

void Timer::setEnabled(bool on)
{
    if (on == enabled_)
        return;   // switching on a running timer does not restart it
    enabled_ = on;
    restart();
}

void Timer::tick()
{
    if (inTick_ || !onTimer)
        return;
    inTick_ = true;
    onTimer();
    inTick_ = false;
}

// ---- yield and pause ----

namespace {

// Set while paints are delivered on purpose (a pause's flush, the end of a
// yield): a yield's hold lets them through.
bool deliveringPaints = false;

struct Delivering {
    bool outer = deliveringPaints;
    Delivering() { deliveringPaints = true; }
    ~Delivering() { deliveringPaints = outer; }
};

// Holds back the windows' paint requests while a yield runs its events, and
// delivers them when it ends: what the code before the yield changed and what
// the timers that come due inside it change reach the screen in one pass
// instead of two. A window's repaint manager asks for one paint at a time, so
// a held window collects every change until its request is delivered. Only
// requests of the yield's own event-loop level are held: once a modal loop
// runs inside the yield, the held ones are delivered at once and that loop
// paints as usual. Yields nest (a timer that yields runs inside another's
// yield): the innermost hold takes the requests, and each delivers its own
// when it ends.
class PaintHold {
public:
    PaintHold() { Filter::instance().push(); }
    ~PaintHold() { Filter::instance().pop(); }
    PaintHold(const PaintHold&) = delete;
    PaintHold& operator=(const PaintHold&) = delete;

private:
    // One filter on the application serves every hold; it is installed
    // while a hold lasts. A yield runs several times a tick: an object and a
    // filter of its own each time cost more than the yield's own work.
    class Filter : public QObject {
    public:
        static Filter& instance()
        {
            // Never destroyed: a yield may run while the program ends.
            static Filter* filter = new Filter;
            return *filter;
        }
        void push()
        {
            if (holds_.empty())
                QCoreApplication::instance()->installEventFilter(this);
            holds_.push_back({QThread::currentThread()->loopLevel(), {}});
        }
        void pop()
        {
            std::vector<QPointer<QWidget>> held = std::move(holds_.back().held);
            holds_.pop_back();
            if (holds_.empty())
                QCoreApplication::instance()->removeEventFilter(this);
            release(held);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* e) override
        {
            if (deliveringPaints)
                return false;
            // From the innermost hold out, as if each were a filter of its own.
            for (size_t i = holds_.size(); i-- > 0;) {
                if (QThread::currentThread()->loopLevel() != holds_[i].level) {
                    release(holds_[i].held);
                    continue;
                }
                if (e->type() != QEvent::UpdateRequest || !watched->isWidgetType())
                    continue;
                auto* window = static_cast<QWidget*>(watched);
                if (!window->isWindow())
                    continue;
                std::vector<QPointer<QWidget>>& held = holds_[i].held;
                if (std::find(held.begin(), held.end(), window) == held.end())
                    held.emplace_back(window);
                return true;
            }
            return false;
        }

    private:
        static void release(std::vector<QPointer<QWidget>>& held)
        {
            if (held.empty())
                return;
            const std::vector<QPointer<QWidget>> windows = std::move(held);
            held.clear();
            Delivering delivering;
            for (const QPointer<QWidget>& window : windows) {
                if (!window)
                    continue;
                QEvent update(QEvent::UpdateRequest);
                QCoreApplication::sendEvent(window, &update);
            }
        }

        struct Hold {
            int level;
            std::vector<QPointer<QWidget>> held;
        };
        std::vector<Hold> holds_;
    };
};

} // namespace

static bool gameEnding = false;

void setEnding(bool on) { gameEnding = on; }
bool ending() { return gameEnding; }

bool doevents()
{
    if (!QCoreApplication::instance())
        return !gameEnding;
    PaintHold hold;
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    if (theClock)
        theClock->runDueTimers();
    return !gameEnding;
}

void setClock(platform::Clock* c) { theClock = c; }
platform::Clock* clock() { return theClock; }

// ---- hooks installed for a scope ----

// The live scopes of one hook form a chain, the latest on top. The top one
// that goes puts back what it found; one beneath it that goes hands what it
// found to the one above, which then puts that back in its turn.
struct ScopeChain {
    template <typename Scope, typename Value>
    static void enter(Scope* scope, Scope*& top, Value& slot, Value value)
    {
        scope->previous_ = std::move(slot);
        slot = std::move(value);
        scope->below_ = top;
        if (top)
            top->above_ = scope;
        top = scope;
    }
    template <typename Scope, typename Value>
    static void leave(Scope* scope, Scope*& top, Value& slot)
    {
        if (scope->above_) {
            scope->above_->previous_ = std::move(scope->previous_);
            scope->above_->below_ = scope->below_;
        } else {
            slot = std::move(scope->previous_);
            top = scope->below_;
        }
        if (scope->below_)
            scope->below_->above_ = scope->above_;
    }
};

static ClockScope* topClockScope = nullptr;

ClockScope::ClockScope(platform::Clock* clock) { ScopeChain::enter(this, topClockScope, theClock, clock); }
ClockScope::~ClockScope() { ScopeChain::leave(this, topClockScope, theClock); }

void flushPaints()
{
    // Deliver the pending update requests of every window now, so that only
    // the changed regions are painted and shown before the thread blocks.
    // The windows are reached through the window system's list: asking for
    // the top-level widgets would walk every widget of the application, and
    // this runs at every pause.
    Delivering delivering;
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (!window->isVisible())
            continue;
        QWidget* w = QWidget::find(window->winId());
        if (!w || !w->isWindow() || !w->isVisible())
            continue;
        QEvent update(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(w, &update);
    }
}

void pause(int ms)
{
    // Once the program is asked to end, no pause holds it up.
    if (platform::exitRequested())
        return;
    flushPaints();
    if (theClock)
        theClock->sleep(ms);
}

void pauseInRun(int ms)
{
    if (platform::exitRequested())
        return;
    flushPaints();
    if (theClock)
        theClock->pace(ms);
}

// ---- message boxes ----

static std::function<int(const MessageBoxRequest&)> boxHandler;

void setMessageBoxHandler(std::function<int(const MessageBoxRequest&)> handler)
{
    boxHandler = std::move(handler);
}

QString unbrokenPath(const QString& path)
{
    return QDir::toNativeSeparators(path)
        .replace(QLatin1Char('/'), QStringLiteral("/\u2060"))
        .replace(QLatin1Char('-'), QStringLiteral("-\u2060"));
}

static MessageBoxScope* topMessageBoxScope = nullptr;

MessageBoxScope::MessageBoxScope(std::function<int(const MessageBoxRequest&)> handler)
{
    ScopeChain::enter(this, topMessageBoxScope, boxHandler, std::move(handler));
}
MessageBoxScope::~MessageBoxScope() { ScopeChain::leave(this, topMessageBoxScope, boxHandler); }

// The player's answer: the test's handler's or the real box's.
static int answerOf(const QString& prompt, int style, const QString& title)
{
    const MessageBoxRequest request{prompt, style, title};
    if (boxHandler)
        return boxHandler(request);

    QMessageBox box(QApplication::activeWindow());
    // Lines of a prompt are joined by carriage returns; the box breaks lines
    // only at line feeds.
    box.setText(QString(prompt).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n')));
    box.setWindowTitle(title.isEmpty() ? QCoreApplication::applicationName() : title);
    switch (style & 0x70) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    QAbstractButton* first = nullptr;
    QAbstractButton* second = nullptr;
    switch (style & 0x7) {
    case vbOKCancel:
        first = box.addButton(QMessageBox::Ok);
        second = box.addButton(QMessageBox::Cancel);
        break;
    case vbYesNo:
        first = box.addButton(QMessageBox::Yes);
        second = box.addButton(QMessageBox::No);
        break;
    default:
        first = box.addButton(QMessageBox::Ok);
        break;
    }
    box.setDefaultButton(qobject_cast<QPushButton*>((style & vbDefaultButton2) && second ? second : first));
    box.exec();
    switch (box.standardButton(box.clickedButton())) {
    case QMessageBox::Cancel: return vbCancel;
    case QMessageBox::Yes: return vbYes;
    case QMessageBox::No: return vbNo;
    case QMessageBox::Ok: return vbOK;
    default: return second ? (style & 0x7) == vbYesNo ? vbNo : vbCancel : vbOK;
    }
}

int msgbox(const QString& prompt, int style, const QString& title)
{
    const int answer = answerOf(prompt, style, title);
    return gameEnding ? vbEnded : answer;
}

// ---- pictures ----

// Pictures are PNG images compiled into the program. Those the window shows
// when it opens also come unpacked (":/.../<name>.raw": the header "RAW1",
// width, height and QImage format as little-endian 32-bit words, then the
// rows), so the first frame draws them as they lie instead of decoding them.
static constexpr char kRawMagic[4] = {'R', 'A', 'W', '1'};
static constexpr qsizetype kRawHeader = 16;

static constexpr qsizetype kPackedDecodesKept = 1000;

static QStringList& packedDecodes()
{
    static QStringList names;
    return names;
}

QStringList packedPicturesDecoded() { return packedDecodes(); }

static bool rawHeader(const QResource& raw, QSize* size, QImage::Format* format)
{
    if (!raw.isValid() || raw.compressionAlgorithm() != QResource::NoCompression || raw.size() < kRawHeader)
        return false;
    const uchar* d = raw.data();
    if (memcmp(d, kRawMagic, 4) != 0)
        return false;
    const auto word = [d](int i) { return qFromLittleEndian<quint32>(d + 4 * i); };
    const QSize sz(int(word(1)), int(word(2)));
    const auto fmt = QImage::Format(word(3));
    if (sz.isEmpty() || (fmt != QImage::Format_RGB32 && fmt != QImage::Format_ARGB32_Premultiplied)
        || raw.size() != kRawHeader + qint64(sz.width()) * sz.height() * 4)
        return false;
    *size = sz;
    *format = fmt;
    return true;
}

// Whether an unpacked picture's pixels can be read where they lie: 32-bit
// reads need them aligned.
static bool pixelsAligned(const QResource& raw)
{
    return reinterpret_cast<quintptr>(raw.data() + kRawHeader) % alignof(quint32) == 0;
}

// How an unpacked picture is taken: read where it lies, or copied.
enum class Unpacked { inPlace, copied };

// The picture at base + ".raw" or, failing that, base + ".png".
static QImage loadPicture(const QString& base, Unpacked take)
{
    const QResource raw(base + QStringLiteral(".raw"));
    QSize size;
    QImage::Format format;
    if (rawHeader(raw, &size, &format)) {
        // The pixels are compiled in and live as long as the program: the
        // picture reads them where they lie (a pixmap made from it keeps
        // them as they are), unless it is to be copied or they are not
        // aligned for 32-bit reads.
        const uchar* pixels = raw.data() + kRawHeader;
        if (take == Unpacked::inPlace && pixelsAligned(raw))
            return QImage(pixels, size.width(), size.height(), size.width() * 4, format);
        QImage image(size, format);
        memcpy(image.bits(), pixels, size_t(image.sizeInBytes()));
        return image;
    }
    // Read as PNG only: a reader left to guess the format loads every image
    // plugin on its first use.
    // The record is bounded: a long session decodes the same few pictures
    // again and again.
    if (packedDecodes().size() < kPackedDecodesKept)
        packedDecodes().append(base);
    QImageReader reader(base + QStringLiteral(".png"), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

static QSize pictureSize(const QString& base)
{
    QSize size;
    QImage::Format format;
    if (rawHeader(QResource(base + QStringLiteral(".raw")), &size, &format))
        return size;
    QImageReader reader(base + QStringLiteral(".png"), "png");
    reader.setAutoDetectImageFormat(false);
    return reader.size();
}

void ImageList::load(const QString& name, int count)
{
    name_ = name;
    pictures_.assign(std::max(0, count), QPixmap());
    decoded_.assign(std::max(0, count), false);
}

QPixmap ImageList::picture(int index) const
{
    if (index < 1 || index > count())
        return QPixmap();
    if (!decoded_[index - 1]) {
        // Decoded through QImage: QPixmap's own file loading would also keep
        // the picture in the pixmap cache after the list has let it go.
        // An unpacked frame is painted where it lies. The frames of a win's
        // animations are painted at every tick, and a tick paints them from
        // the compiled-in pixels as fast as from a copy; a copy made when a
        // win first shows them cost more than all its first ticks' painting,
        // as it writes fresh memory as well as reading the frame.
        pictures_[index - 1] = QPixmap::fromImage(
            loadPicture(QStringLiteral(":/list/%1/%2").arg(name_).arg(index), Unpacked::inPlace));
        decoded_[index - 1] = true;
    }
    return pictures_[index - 1];
}

void ImageList::release()
{
    std::fill(pictures_.begin(), pictures_.end(), QPixmap());
    std::fill(decoded_.begin(), decoded_.end(), false);
}

static QString picturePath(const QString& name)
{
    return QStringLiteral(":/pic/%1").arg(name);
}

QPixmap resourcePicture(const QString& name)
{
    // Decoded straight into the pixmap, outside the global pixmap cache: the
    // control that shows it holds the only copy.
    return QPixmap::fromImage(loadPicture(picturePath(name), Unpacked::inPlace));
}

QPixmap resourcePictureCopy(const QString& name)
{
    return QPixmap::fromImage(loadPicture(picturePath(name), Unpacked::copied));
}

QSize resourcePictureSize(const QString& name)
{
    return pictureSize(picturePath(name));
}

bool resourcePictureUnpacked(const QString& name)
{
    const QResource raw(picturePath(name) + QStringLiteral(".raw"));
    QSize size;
    QImage::Format format;
    return rawHeader(raw, &size, &format) && pixelsAligned(raw);
}

// The pictures kept for every caller: as loaded, or as copies.
static QHash<QString, QPixmap>& sharedPictures(bool copies)
{
    // Emptied with the application object, while pixmaps may still be let go.
    static std::array<QHash<QString, QPixmap>, 2>* const pictures = [] {
        qAddPostRoutine([] {
            sharedPictures(false).clear();
            sharedPictures(true).clear();
        });
        return new std::array<QHash<QString, QPixmap>, 2>;
    }();
    return (*pictures)[copies ? 1 : 0];
}

// The picture kept for every caller, loaded on first use: as it is, or as a
// copy.
static const QPixmap& sharedPicture(const QString& name, bool copy)
{
    QHash<QString, QPixmap>& pictures = sharedPictures(copy);
    auto it = pictures.find(name);
    if (it == pictures.end())
        it = pictures.insert(name, copy ? resourcePictureCopy(name) : resourcePicture(name));
    return *it;
}

const QPixmap& sharedResourcePicture(const QString& name) { return sharedPicture(name, false); }

const QPixmap& sharedResourcePictureCopy(const QString& name)
{
    // A picture decoded from PNG has pixels of its own already.
    return sharedPicture(name, resourcePictureUnpacked(name));
}

void returnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace tk
