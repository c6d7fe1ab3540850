// What the Qt backend asks of the X server directly: window-manager hints Qt
// does not set, the keyboard focus, and key grabs for the global hot key.
// Every function is harmless without an X connection (Wayland without X, the
// offscreen platform): it does nothing and answers "none".
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

class QByteArray;
class QWidget;

namespace platform::qt::x11 {

// Whether the program runs on an X server (Qt's xcb platform with a
// connection).
bool available();

// Before QApplication exists (it aborts the process without a display):
// chooses where Qt shows the program and answers whether it can start there.
// A platform chosen with QT_QPA_PLATFORM is kept: it can start when it needs
// no display server (offscreen, minimal, ...) or when its server answers.
// Otherwise X11 comes first, also under Wayland through XWayland, since only
// X offers global key grabs and windows placed by the program; Wayland alone
// is the last resort, when Qt's Wayland plugin is installed.
bool prepareDisplay();

// Keeps a top-level window out of task bars and pagers. Must run after the
// window has its native handle (winId) and before it is first shown: Qt
// merges its own states into the property the window manager reads on map.
void skipTaskbar(QWidget& window);

// Makes a top-level window a dock (_NET_WM_WINDOW_TYPE_DOCK), as panels
// are: window managers keep it where the program puts it, also inside the
// edge it reserves (mutter moves other kinds of windows out of every
// reservation, their own included). Call as skipTaskbar.
void markAsDock(QWidget& window);
// Reserves the top edge of the X screen for window (a strut): from the top
// down to bottom, over the columns startX to endX, in the X server's pixels.
// Window managers keep other windows, maximised ones too, out of it. Sets
// _NET_WM_STRUT_PARTIAL, and _NET_WM_STRUT for window managers that know only
// the older hint (it reserves the whole width). With bottom 0 the window
// reserves nothing.
void reserveTop(QWidget& window, int bottom, int startX, int endX);
// The lowest bottom edge of the top reservations that the window manager's
// clients with that WM_WINDOW_ROLE hold, in the X server's pixels; 0 when
// none holds one.
int topReservedByRole(const QByteArray& role);

using WindowId = std::uint32_t;

// The window the window manager calls active, 0 when unknown.
WindowId activeWindow();
// Asks the window manager to activate window, as the user's request (window
// managers let the user take the focus from another program); without a
// window manager, gives window the keyboard focus itself. With 0, gives the
// keyboard focus to whatever lies under the pointer.
void activate(WindowId window);

// The window with the keyboard focus: 0 for none, kPointerRoot when the
// focus follows the pointer.
inline constexpr WindowId kPointerRoot = 1;
WindowId inputFocus();
// The window manager's clients, the top of the stack first.
std::vector<WindowId> clientsTopFirst();
// Has the X server report changes of the window manager's active window to
// this program, besides what it asked for on the root window already.
void watchActiveWindow();
// Takes note of a native event from Qt's event dispatcher that changes what
// the program keeps of the server: the keyboard's modifier mapping, the
// window manager. Every event goes through here.
void noteServerEvent(const QByteArray& eventType, void* message);
// Whether a native event from Qt's event dispatcher tells of the keyboard
// focus moving: a focus event, or a new active window.
bool isFocusChange(const QByteArray& eventType, void* message);

// Ends the launch feedback (busy cursor, task-bar entry) of a start that
// handed its request to this program: the startup-notification "remove"
// message for the id in DESKTOP_STARTUP_ID.
void endStartup(const QByteArray& id);
// The startup-notification message of that id: key, quoted value, the
// terminating nul byte.
QByteArray startupRemoveMessage(const QByteArray& id);

// Hot keys. A combination in the desktop's own terms.
struct KeyCombination {
    std::uint32_t keysym = 0;
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool super = false;
};

// One passive grab on a root window.
struct Grab {
    std::uint32_t root = 0;
    std::uint8_t keycode = 0;
    std::uint16_t modifiers = 0;
};

enum class GrabResult { ok, taken, unsupported };

// Grabs the combination on every root window, also with Caps Lock and Num
// Lock on. On success appends the grabs made to grabs. On failure releases
// what it grabbed: taken when another client holds one of them, unsupported
// without X or when no key of this keyboard types the keysym.
GrabResult grab(const KeyCombination& combination, std::vector<Grab>& grabs);
void ungrab(const std::vector<Grab>& grabs);

// A key press or release reported to a root window.
struct RootKeyEvent {
    bool press = false;
    std::uint8_t keycode = 0;
    // The modifier state without Caps Lock and Num Lock.
    std::uint16_t modifiers = 0;
};
// The root key event in a native event from Qt's event dispatcher, if it is
// one.
std::optional<RootKeyEvent> rootKeyEvent(const QByteArray& eventType, void* message);

} // namespace platform::qt::x11
