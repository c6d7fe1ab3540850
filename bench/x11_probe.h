// What the desktop drivers (hotkey_latency, key_pixel) share: a clock,
// _NET_ACTIVE_WINDOW read and asked for as a pager asks, finding a program's
// window by its WM_CLASS, and waiting for an event with a deadline.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>
#include <time.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace probe {

inline double nowMs() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

inline Atom atom(Display* d, const char* name) {
    return XInternAtom(d, name, False);
}

inline Window activeWindow(Display* d) {
    Atom type = None;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    Window active = None;
    if (XGetWindowProperty(d, DefaultRootWindow(d), atom(d, "_NET_ACTIVE_WINDOW"), 0, 1, False,
                           XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
        data != nullptr && count == 1 && format == 32)
        active = static_cast<Window>(*reinterpret_cast<unsigned long*>(data));
    if (data) XFree(data);
    return active;
}

// Asks the window manager to activate window, as a pager does.
inline void requestActivation(Display* d, Window window) {
    XEvent message{};
    message.xclient.type = ClientMessage;
    message.xclient.window = window;
    message.xclient.message_type = atom(d, "_NET_ACTIVE_WINDOW");
    message.xclient.format = 32;
    message.xclient.data.l[0] = 2;
    message.xclient.data.l[1] = CurrentTime;
    XSendEvent(d, DefaultRootWindow(d), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &message);
    XFlush(d);
}

inline bool classContains(Display* d, Window window, const std::string& part) {
    XClassHint hint{};
    if (!XGetClassHint(d, window, &hint)) return false;
    const std::string name = hint.res_name ? hint.res_name : "";
    const std::string cls = hint.res_class ? hint.res_class : "";
    XFree(hint.res_name);
    XFree(hint.res_class);
    auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(),
                       [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    const std::string wanted = lower(part);
    return lower(name).find(wanted) != std::string::npos ||
           lower(cls).find(wanted) != std::string::npos;
}

inline bool isViewable(Display* d, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(d, window, &attributes) && attributes.map_state == IsViewable;
}

// The first viewable window of the tree (the root's children and their
// children: clients sit inside the window manager's frames) whose WM_CLASS
// contains part, ignoring case; None when there is none. With minWidth,
// smaller windows are passed over (a program's helper windows).
inline Window findByClass(Display* d, const std::string& part, int minWidth = 0) {
    std::vector<Window> queue{DefaultRootWindow(d)};
    for (int depth = 0; depth < 3 && !queue.empty(); ++depth) {
        std::vector<Window> next;
        for (Window parent : queue) {
            Window root = None;
            Window up = None;
            Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(d, parent, &root, &up, &children, &count)) continue;
            for (unsigned int i = 0; i < count; ++i) {
                XWindowAttributes a{};
                if (classContains(d, children[i], part) &&
                    XGetWindowAttributes(d, children[i], &a) && a.map_state == IsViewable &&
                    a.width >= minWidth) {
                    const Window found = children[i];
                    XFree(children);
                    return found;
                }
                next.push_back(children[i]);
            }
            if (children) XFree(children);
        }
        queue.swap(next);
    }
    return None;
}

// Handles events until accept says true for one, or the deadline (on the
// clock of nowMs) passes; answers whether one was accepted.
inline bool waitForEvent(Display* d, double deadline, const std::function<bool(XEvent&)>& accept) {
    const int fd = ConnectionNumber(d);
    for (;;) {
        while (XPending(d) > 0) {
            XEvent event;
            XNextEvent(d, &event);
            if (accept(event)) return true;
        }
        const double left = deadline - nowMs();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, static_cast<int>(left) + 1);
    }
}

// Polls condition every 10 ms until it holds or timeout ms pass.
inline bool waitUntil(Display* d, double timeoutMs, const std::function<bool()>& condition) {
    const double deadline = nowMs() + timeoutMs;
    while (!condition()) {
        if (nowMs() > deadline) return false;
        XSync(d, False);
        timespec pause{0, 10 * 1000 * 1000};
        nanosleep(&pause, nullptr);
    }
    return true;
}

inline double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace probe
