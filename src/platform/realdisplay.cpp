/*
 * Switches the X11 screen's size through RandR and switches it back. Each call reads the screen's
 * size table under an ErrorTrap, so an X error fails the call instead of ending the program, and
 * then looks the wanted size up in that table. change() remembers the mode in force before the
 * first switch that succeeds. restore() seeks that size again, with its rate when one was read,
 * and clears the switched mark only once the server has taken it. The connection is Qt's own on
 * xcb, or one this object opens and closes itself.
 */
#include "platform/realdisplay.h"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>

// Xlib's macros (None, Bool, Status, ...) collide with Qt names: these
// headers come last and stay in this file.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace platform {

namespace {

// Catches the X errors of the requests made while it exists, instead of
// letting Xlib's default handler end the program.
int trappedError = 0;

// Keeps the code of the last error in trappedError, which failed() reads.
int keepError(Display*, XErrorEvent* event)
{
    trappedError = event->error_code;
    return 0;
}

class ErrorTrap {
public:
    // Syncing first hands the errors of earlier requests to the handler in force then, so the trap
    // counts only its own requests.
    explicit ErrorTrap(Display* display) : display(display)
    {
        XSync(display, False);
        trappedError = 0;
        previous = XSetErrorHandler(keepError);
    }
    // Syncing before the previous handler comes back lets the errors of the last requests arrive
    // while they are still trapped.
    ~ErrorTrap()
    {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    // An error reaches the handler only once the server has answered, so the queue is synced
    // before trappedError is read.
    bool failed()
    {
        XSync(display, False);
        return trappedError != 0;
    }

private:
    Display* display;
    XErrorHandler previous = nullptr;
};

// A quarter turn either way swaps width and height.
bool rotatedSideways(Rotation rotation)
{
    return (rotation & (RR_Rotate_90 | RR_Rotate_270)) != 0;
}

// The screen's size table and current mode, freed with the object.
class ScreenConfig {
public:
    ScreenConfig(Display* display, Window root) : config(XRRGetScreenInfo(display, root))
    {
        if (!config)
            return;
        sizes = XRRConfigSizes(config, &count);
        current = XRRConfigCurrentConfiguration(config, &rotation);
        rate = XRRConfigCurrentRate(config);
    }
    ~ScreenConfig()
    {
        if (config)
            XRRFreeScreenConfigInfo(config);
    }
    ScreenConfig(const ScreenConfig&) = delete;
    ScreenConfig& operator=(const ScreenConfig&) = delete;

    // current < count keeps sizes[current] inside the table, as currentSize(), change() and
    // restore() index it.
    bool valid() const { return config && sizes && count > 0 && current < count; }

    // The size as it appears on the screen under the current rotation.
    QSize visible(int index) const
    {
        // The table holds unrotated sizes: under RR_Rotate_90 a 1920x1080 entry is visible as
        // 1080x1920.
        const XRRScreenSize& size = sizes[index];
        return rotatedSideways(rotation) ? QSize(size.height, size.width)
                                         : QSize(size.width, size.height);
    }

    XRRScreenConfiguration* config;
    XRRScreenSize* sizes = nullptr;
    int count = 0;
    SizeID current = 0;
    Rotation rotation = RR_Rotate_0;
    short rate = 0;
};

bool hasRandr(Display* display)
{
    int eventBase = 0;
    int errorBase = 0;
    return XRRQueryExtension(display, &eventBase, &errorBase);
}

} // namespace

RealDisplayMode::~RealDisplayMode()
{
    if (ownDisplay)
        XCloseDisplay(ownDisplay);
}

Display* RealDisplayMode::display()
{
    // Anywhere but xcb there is no X connection, so every caller refuses or does nothing.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        if (Display* shared = x11->display())
            return shared;
    }
    // Opened once and kept for the object's life; the destructor closes it.
    if (!ownDisplay)
        ownDisplay = XOpenDisplay(nullptr);
    return ownDisplay;
}

bool RealDisplayMode::available()
{
    Display* x = display();
    return x && hasRandr(x);
}

QSize RealDisplayMode::currentSize()
{
    Display* x = display();
    if (!x || !hasRandr(x))
        return QSize();
    ErrorTrap trap(x);
    ScreenConfig screen(x, DefaultRootWindow(x));
    if (!screen.valid() || trap.failed())
        return QSize();
    return screen.visible(screen.current);
}

bool RealDisplayMode::change(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    Display* x = display();
    if (!x || !hasRandr(x))
        return false;
    const Window root = DefaultRootWindow(x);
    ErrorTrap trap(x);
    ScreenConfig screen(x, root);
    if (!screen.valid() || trap.failed())
        return false;
    // The size is matched as the screen shows it, so on a screen turned sideways 1080x1920 picks
    // the 1920x1080 entry; the rotation stays as it is.
    int wanted = -1;
    for (int i = 0; i < screen.count; ++i) {
        if (screen.visible(i) == QSize(width, height)) {
            wanted = i;
            break;
        }
    }
    if (wanted < 0)
        return false;
    if (wanted == screen.current)
        return true;   // already in force: nothing to switch or remember
    const XRRScreenSize& before = screen.sizes[screen.current];
    const Status result =
        XRRSetScreenConfig(x, screen.config, root, SizeID(wanted), screen.rotation, CurrentTime);
    if (result != RRSetConfigSuccess || trap.failed())
        return false;
    // Only the first switch saves, so after a second change() restore() still goes back to the
    // mode from before the first, not to the size in between.
    if (!isSwitched) {
        savedWidth = before.width;
        savedHeight = before.height;
        savedRotation = screen.rotation;
        savedRate = screen.rate;
        isSwitched = true;
    }
    return true;
}

void RealDisplayMode::restore()
{
    if (!isSwitched)
        return;
    Display* x = display();
    if (!x || !hasRandr(x))
        return;
    const Window root = DefaultRootWindow(x);
    ErrorTrap trap(x);
    ScreenConfig screen(x, root);
    if (!screen.valid() || trap.failed())
        return;
    // The saved size is unrotated, as the table holds it, so it is compared with the raw entries,
    // not with visible().
    int saved = -1;
    for (int i = 0; i < screen.count; ++i) {
        if (screen.sizes[i].width == savedWidth && screen.sizes[i].height == savedHeight) {
            saved = i;
            break;
        }
    }
    if (saved < 0)
        return;   // the server no longer offers it; the switch stays in force
    Status result = RRSetConfigFailed;
    // A rate of 0 means none was read, and only the size is set.
    if (savedRate > 0) {
        result = XRRSetScreenConfigAndRate(x, screen.config, root, SizeID(saved),
                                           Rotation(savedRotation), savedRate, CurrentTime);
        if (trap.failed())
            result = RRSetConfigFailed;
    }
    if (result != RRSetConfigSuccess) {
        // No rate known, or the former rate is gone: the size alone will do.
        trappedError = 0;
        // trappedError was cleared just above, so an error from the refused rate does not make
        // this second attempt count as failed.
        result = XRRSetScreenConfig(x, screen.config, root, SizeID(saved),
                                    Rotation(savedRotation), CurrentTime);
        if (result != RRSetConfigSuccess || trap.failed())
            return;
    }
    // Cleared only once the server has taken the old mode, so a restore that failed can be tried
    // again.
    isSwitched = false;
}

} // namespace platform
