// hotkey_latency: hot key to keyboard, and back. With a "home" window (an
// xterm) active, presses Ctrl+Escape through XTest and times until the
// window manager reports the target program's window as the active window
// (_NET_ACTIVE_WINDOW on the root, seen as a PropertyNotify; openbox sets it
// after it gave the window the focus); then presses it again and times until home is
// active again.
//
//     hotkey_latency --home CLASS --target CLASS [--runs N]
//
// CLASS is part of a window's WM_CLASS. Prints "to_ms back_ms" per run,
// after one run that is not reported;
// exit status 1 when a run's window did not come (3 s deadline each).
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/x11_probe.h"

namespace {

void pause(int milliseconds) {
    timespec t{0, long(milliseconds) * 1000 * 1000};
    nanosleep(&t, nullptr);
}

// Presses the hot key and answers the milliseconds until want is the
// active window, or a negative number after the deadline.
double pressAndWait(Display* d, Window want) {
    const Atom active = probe::atom(d, "_NET_ACTIVE_WINDOW");
    const KeyCode control = XKeysymToKeycode(d, XK_Control_L);
    const KeyCode escape = XKeysymToKeycode(d, XK_Escape);
    XTestFakeKeyEvent(d, control, True, CurrentTime);
    XSync(d, False);
    while (XPending(d) > 0) { // earlier property changes are not this press's
        XEvent stale;
        XNextEvent(d, &stale);
    }
    const double start = probe::nowMs();
    XTestFakeKeyEvent(d, escape, True, CurrentTime);
    XFlush(d);
    const bool seen = probe::waitForEvent(d, start + 3000, [&](XEvent& event) {
        if (event.type != PropertyNotify || event.xproperty.atom != active) return false;
        return probe::activeWindow(d) == want;
    });
    const double elapsed = probe::nowMs() - start;
    XTestFakeKeyEvent(d, escape, False, CurrentTime);
    XTestFakeKeyEvent(d, control, False, CurrentTime);
    XSync(d, False);
    return seen ? elapsed : -1;
}

} // namespace

int main(int argc, char** argv) {
    std::string home;
    std::string target;
    int runs = 10;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--home") == 0)
            home = argv[i + 1];
        else if (std::strcmp(argv[i], "--target") == 0)
            target = argv[i + 1];
        else if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::atoi(argv[i + 1]);
    }
    if (home.empty() || target.empty() || runs < 1) {
        std::fputs("usage: hotkey_latency --home CLASS --target CLASS [--runs N]\n", stderr);
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fputs("hotkey_latency: cannot open the display\n", stderr);
        return 2;
    }
    Window homeWindow = None;
    Window targetWindow = None;
    probe::waitUntil(d, 10000, [&] {
        homeWindow = probe::findByClass(d, home);
        targetWindow = probe::findByClass(d, target);
        return homeWindow != None && targetWindow != None;
    });
    if (homeWindow == None || targetWindow == None) {
        std::fprintf(stderr, "hotkey_latency: no window of %s\n",
                     homeWindow == None ? home.c_str() : target.c_str());
        return 1;
    }
    XSelectInput(d, DefaultRootWindow(d), PropertyChangeMask);

    // One run first, not reported: the first activation pays for loading.
    for (int run = -1; run < runs; ++run) {
        if (probe::activeWindow(d) != homeWindow) {
            probe::requestActivation(d, homeWindow);
            probe::waitUntil(d, 3000, [&] { return probe::activeWindow(d) == homeWindow; });
        }
        pause(150);
        const double to = pressAndWait(d, targetWindow);
        pause(150);
        const double back = to < 0 ? -1 : pressAndWait(d, homeWindow);
        if (to < 0 || back < 0) {
            std::fprintf(stderr, "hotkey_latency: run %d: %s did not become active\n", run,
                         to < 0 ? target.c_str() : home.c_str());
            return 1;
        }
        if (run >= 0) std::printf("%.3f %.3f\n", to, back);
        std::fflush(stdout);
    }
    XCloseDisplay(d);
    return 0;
}
