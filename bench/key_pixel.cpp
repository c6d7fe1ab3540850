// key_pixel: key to pixel. Activates the target program's window, then
// presses keys through XTest, "1" and BackSpace by turns, and times from each
// press to the first XDamage notification on that window (the repaint that
// shows the change). Between presses it waits until the window has been
// quiet for 150 ms, so that one key's repaints never count for the next.
//
//     key_pixel --target CLASS [--min-width PIXELS] [--keys N]
//
// CLASS is part of the window's WM_CLASS; windows narrower than PIXELS are
// passed over. Prints one figure in milliseconds per key, after two keys
// that are not reported; exit status 1
// when the window does not come or a key brings no repaint (2 s deadline).
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <X11/keysym.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bench/x11_probe.h"

int main(int argc, char** argv) {
    std::string target;
    int minWidth = 0;
    int keys = 20;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (std::strcmp(argv[i], "--target") == 0)
            target = argv[i + 1];
        else if (std::strcmp(argv[i], "--min-width") == 0)
            minWidth = std::atoi(argv[i + 1]);
        else if (std::strcmp(argv[i], "--keys") == 0)
            keys = std::atoi(argv[i + 1]);
    }
    if (target.empty() || keys < 1) {
        std::fputs("usage: key_pixel --target CLASS [--min-width PIXELS] [--keys N]\n", stderr);
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fputs("key_pixel: cannot open the display\n", stderr);
        return 2;
    }
    int damageEvent = 0;
    int damageError = 0;
    if (!XDamageQueryExtension(d, &damageEvent, &damageError)) {
        std::fputs("key_pixel: the X server has no DAMAGE extension\n", stderr);
        return 2;
    }
    Window window = None;
    probe::waitUntil(d, 10000, [&] {
        window = probe::findByClass(d, target, minWidth);
        return window != None;
    });
    if (window == None) {
        std::fprintf(stderr, "key_pixel: no window of %s\n", target.c_str());
        return 1;
    }
    probe::requestActivation(d, window);
    if (!probe::waitUntil(d, 3000, [&] { return probe::activeWindow(d) == window; })) {
        std::fprintf(stderr, "key_pixel: %s did not become active\n", target.c_str());
        return 1;
    }
    const Damage damage = XDamageCreate(d, window, XDamageReportNonEmpty);
    auto quiet = [&](double milliseconds) {
        // Until no damage came for that long.
        for (;;) {
            XDamageSubtract(d, damage, None, None);
            XSync(d, False);
            const bool more = probe::waitForEvent(d, probe::nowMs() + milliseconds, [&](XEvent& e) {
                return e.type == damageEvent + XDamageNotify;
            });
            if (!more) return;
        }
    };
    quiet(300);

    const KeyCode one = XKeysymToKeycode(d, XK_1);
    const KeyCode backspace = XKeysymToKeycode(d, XK_BackSpace);
    // Two keys first, not reported: the first repaints pay for loading
    // glyphs and the like.
    for (int k = -2; k < keys; ++k) {
        const KeyCode key = (k + 2) % 2 == 0 ? one : backspace;
        const double start = probe::nowMs();
        XTestFakeKeyEvent(d, key, True, CurrentTime);
        XFlush(d);
        const bool painted = probe::waitForEvent(
            d, start + 2000, [&](XEvent& e) { return e.type == damageEvent + XDamageNotify; });
        const double elapsed = probe::nowMs() - start;
        XTestFakeKeyEvent(d, key, False, CurrentTime);
        XSync(d, False);
        if (!painted) {
            std::fprintf(stderr, "key_pixel: key %d brought no repaint of %s\n", k, target.c_str());
            return 1;
        }
        if (k >= 0) std::printf("%.3f\n", elapsed);
        std::fflush(stdout);
        quiet(150);
    }
    XDamageDestroy(d, damage);
    XCloseDisplay(d);
    return 0;
}
