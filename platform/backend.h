// The backend: the one object that supplies everything in platform/ for a
// desktop (platform/qt) or for tests and scripts (platform/headless). The
// program reaches it through the free functions below, which dispatch to the
// current backend; they keep the names the program's code uses.
//
// Every operation a backend must supply, by concern:
//
//   application   Application (application.h): activity, hide, terminate,
//                 key window, event sink, default dispatch, run
//   interface     loadInterface: views (views.h), windows (window.h) and menu
//                 (menu.h) as outlets, controls connected to actions
//                 (interface.h, action.h)
//   status bar    StatusBar, StatusItem (status_bar.h)
//   services      Pasteboard, UserDefaults, Timer (services.h)
//   hot keys      HotKeyService (hot_key.h)
//   drawing       strokePath, for BezierPath::stroke (drawing.h)
//   images        imageNamed
//   feedback      beep, log
//
// The notification centre (notification_center.h) is common code; the
// backend owns the one the program uses and posts the activation
// notifications to it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/hot_key.h"

namespace platform {

class ActionTarget;
class Application;
class BezierPath;
class Image;
class NotificationCenter;
class Pasteboard;
class StatusBar;
class Timer;
class UserDefaults;
struct Interface;

class Backend {
  public:
    virtual ~Backend() = default;

    virtual Application& application() = 0;
    // Builds the interface description once: connects its controls to
    // target and makes windowDelegate the delegate of the windows that
    // interface.h names. A later call answers the same interface, now
    // connected to the new target and delegate.
    virtual const Interface& loadInterface(ActionTarget& target, void* windowDelegate) = 0;
    virtual StatusBar& systemStatusBar() = 0;
    virtual Pasteboard& generalPasteboard() = 0;
    virtual UserDefaults& standardUserDefaults() = 0;
    virtual NotificationCenter& defaultCenter() = 0;
    virtual HotKeyService& hotKeyService() = 0;
    // A repeating timer calling function every interval seconds on the main
    // loop, first after one interval. The backend owns it.
    virtual Timer* scheduledTimer(double interval, std::function<void()> function) = 0;
    // The image resource of that file name, the same object for the same
    // name; null when the backend has no such resource.
    virtual Image* imageNamed(std::string_view name) = 0;
    // The desktop's alert sound.
    virtual void beep() = 0;
    // One diagnostic line for the desktop's log, as the program formatted it
    // (a final newline is the program's own).
    virtual void log(std::string_view message) = 0;
    // Draws the outline of path into the view being drawn.
    virtual void strokePath(const BezierPath& path) = 0;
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
std::int32_t registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t signature,
                            std::uint32_t id, HotKeyRef* outRef);
std::int32_t unregisterHotKey(HotKeyRef ref);
Timer* scheduledTimer(double interval, std::function<void()> function);
Image* imageNamed(std::string_view name);
void beep();
void log(std::string_view message);

} // namespace platform
