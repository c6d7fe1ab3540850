// hotkey_floor: the least a hot-key program must do under X11, to measure
// the desktop program against. It maps a small dock window at the top of the
// screen and grabs Ctrl+Escape on the root window; the hot key asks the
// window manager to activate its window (remembering the window that was
// active), and pressed again while its window is active, activates that
// window again. Runs until killed.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <cstdio>

#include "bench/x11_probe.h"

int main() {
    Display* d = XOpenDisplay(nullptr);
    if (d == nullptr) {
        std::fputs("hotkey_floor: cannot open the display\n", stderr);
        return 2;
    }
    const Window root = DefaultRootWindow(d);
    XSetWindowAttributes attributes{};
    attributes.background_pixel = WhitePixel(d, DefaultScreen(d));
    attributes.event_mask = KeyPressMask | FocusChangeMask | ExposureMask;
    const Window window = XCreateWindow(d, root, 900, 0, 300, 40, 0, CopyFromParent, InputOutput,
                                        CopyFromParent, CWBackPixel | CWEventMask, &attributes);
    XClassHint hint{const_cast<char*>("hotkey_floor"), const_cast<char*>("HotkeyFloor")};
    XSetClassHint(d, window, &hint);
    const Atom dock = probe::atom(d, "_NET_WM_WINDOW_TYPE_DOCK");
    XChangeProperty(d, window, probe::atom(d, "_NET_WM_WINDOW_TYPE"), XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&dock), 1);
    XWMHints wmHints{};
    wmHints.flags = InputHint;
    wmHints.input = True;
    XSetWMHints(d, window, &wmHints);
    XMapWindow(d, window);

    // Every combination of the lock modifiers, as a desktop program grabs.
    const KeyCode escape = XKeysymToKeycode(d, XK_Escape);
    for (unsigned int locks :
         {0u, unsigned(LockMask), unsigned(Mod2Mask), unsigned(LockMask | Mod2Mask)})
        XGrabKey(d, escape, ControlMask | locks, root, True, GrabModeAsync, GrabModeAsync);
    XSync(d, False);

    Window previous = None;
    for (;;) {
        XEvent event;
        XNextEvent(d, &event);
        if (event.type != KeyPress || event.xkey.keycode != escape) continue;
        const Window active = probe::activeWindow(d);
        if (active == window) {
            if (previous != None) probe::requestActivation(d, previous);
        } else {
            previous = active;
            XRaiseWindow(d, window);
            probe::requestActivation(d, window);
        }
    }
}
