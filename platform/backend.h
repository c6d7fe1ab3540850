// The backend: every hook a desktop (platform/qt) or the in-memory desktop of
// tests and scripts (platform/headless) supplies, in one list, by concern.
//
// The rules of the desktop live once, in the shared code of platform/:
// activation and its notifications, the order of the windows, the key
// window, hiding and showing again, the default handling of a click
// (application.h, window.h); pop-up selection (views.h); the order of status
// items (status_bar.h); conversion of stored values (services.h); the
// notification centre. A backend reports what its desktop did (the
// Application's desktopDid… calls, Window::didClose/didActivate, deliver)
// and carries out what the shared code asks of it through these hooks.
//
// A new backend starts here: derive from Backend, implement every pure
// virtual below, build the interface description (interface.h) from views
// that implement views.h, and report the desktop's events to application().
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "platform/application.h"
#include "platform/hot_key.h"
#include "platform/notification_center.h"

namespace platform {

class ActionTarget;
class BezierPath;
class Event;
class Image;
class Pasteboard;
class StatusBar;
class Timer;
class UserDefaults;
class Window;
template <class Types> struct Controls;
struct PlatformTypes;
using Interface = Controls<PlatformTypes>;

class Backend {
  public:
    Backend() = default;
    virtual ~Backend() = default;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // The shared application object and notification centre (not hooks).
    Application& application() { return application_; }
    NotificationCenter& defaultCenter() { return center_; }

    // --- application: the event loop and the keyboard --------------------

    // Runs the desktop's event loop until stopEventLoop; answers its status.
    virtual int runEventLoop() = 0;
    virtual void stopEventLoop() = 0;
    // activateIgnoringOtherApps(flag) is about to bring the program forward
    // (before its windows come back): note who has the keyboard now.
    virtual void willActivate(bool flag) = 0;
    // Bring window forward (null: the status strip) and give it the keyboard,
    // even from another program; an active program that holds the keyboard
    // keeps it where it is. Answers whether the program holds the keyboard
    // now; when it does not yet, the desktop reports it later (an
    // Event::applicationActivated, or Application::desktopDidActivate).
    virtual bool focusProgram(Window* window) = 0;
    // A window closed while it had the keyboard: window (null: the status
    // strip) takes it.
    virtual void passFocus(Window* window) = 0;
    // The program hid: hand the keyboard back to the program that had it.
    virtual void giveFocusBack() = 0;
    // Every event handed to the program, and every one given to the default
    // dispatch; a backend that records events keeps them here.
    virtual void eventDelivered(const Event& event) = 0;
    virtual void eventDispatched(const Event& event) = 0;

    // --- windows ------------------------------------------------------------

    // Put window on screen in front, with the keyboard; appearing: it was
    // not on screen before.
    virtual void showWindow(Window& window, bool appearing) = 0;
    // Take window off the screen (the program hides).
    virtual void hideWindow(Window& window) = 0;
    // The windows hide() put away come back, front first.
    virtual void revealWindows(const std::vector<Window*>& frontToBack) = 0;
    // Close window as its close button would.
    virtual void closeWindow(Window& window) = 0;
    // Whether window has the desktop's keyboard focus.
    virtual bool windowHasFocus(const Window& window) const = 0;

    // --- interface ------------------------------------------------------------

    // Builds the interface description once: connects its controls to
    // target and makes windowDelegate the delegate of the windows that
    // interface.h names. A later call answers the same interface, now
    // connected to the new target and delegate.
    virtual const Interface& loadInterface(ActionTarget& target, void* windowDelegate) = 0;

    // --- status bar, services, hot keys ------------------------------------

    virtual StatusBar& systemStatusBar() = 0;
    virtual Pasteboard& generalPasteboard() = 0;
    virtual UserDefaults& standardUserDefaults() = 0;
    virtual HotKeyService& hotKeyService() = 0;
    // Shows or hides the program's icon in the desktop's system tray, where
    // there is one (without a tray nothing shows, and nothing fails). A click
    // on it acts as the hot key; its menu is the status item's.
    virtual void showTrayIcon(bool shown) = 0;
    // A repeating timer calling function every interval seconds on the main
    // loop, first after one interval. The backend owns it.
    virtual Timer* scheduledTimer(double interval, std::function<void()> function) = 0;

    // --- drawing and images -----------------------------------------------

    // Draws the outline of path into the view being drawn.
    virtual void strokePath(const BezierPath& path) = 0;
    // The image resource of that file name, the same object for the same
    // name; null when the backend has no such resource.
    virtual Image* imageNamed(std::string_view name) = 0;

    // --- feedback -------------------------------------------------------------

    // The desktop's alert sound.
    virtual void beep() = 0;
    // One diagnostic line for the desktop's log, as the program formatted it
    // (a final newline is the program's own).
    virtual void log(std::string_view message) = 0;

  private:
    NotificationCenter center_;
    Application application_{*this, center_};
};

// The current backend. Using the platform without one is a programming
// error: the process stops with a message on standard error.
Backend& backend();
// Makes backend current (null for none); answers the previous one.
Backend* setBackend(Backend* backend);

// Makes a backend current for a scope and restores the previous one.
class BackendScope {
  public:
    explicit BackendScope(Backend& backend) : previous_(setBackend(&backend)) {}
    ~BackendScope() { setBackend(previous_); }
    BackendScope(const BackendScope&) = delete;
    BackendScope& operator=(const BackendScope&) = delete;

  private:
    Backend* previous_;
};

// The current backend's services, under the names the program uses.
Application& application();
const Interface& loadInterface(ActionTarget& target, void* windowDelegate);
StatusBar& systemStatusBar();
Pasteboard& generalPasteboard();
UserDefaults& standardUserDefaults();
NotificationCenter& defaultCenter();
HotKeyService& hotKeyService();
void showTrayIcon(bool shown);
std::int32_t registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t signature,
                            std::uint32_t id, HotKeyRef* outRef);
std::int32_t unregisterHotKey(HotKeyRef ref);
Timer* scheduledTimer(double interval, std::function<void()> function);
Image* imageNamed(std::string_view name);
void beep();
void log(std::string_view message);

} // namespace platform
