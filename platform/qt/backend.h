// The Qt 6 backend: the desktop program's platform, on Qt Widgets with X11
// for what Qt does not offer (the global hot key, task-bar hints, handing the
// focus back).
//
// A QApplication must exist before the backend and outlive it. Start-up of
// the desktop program:
//
//     if (!platform::qt::prepareDisplay()) { print a line; return 2; }
//     QApplication app(argc, argv);
//     setlocale(LC_ALL, "C"); // QApplication took the desktop's locale
//     platform::qt::Backend backend;
//     platform::BackendScope scope(backend);
//     Program program;
//     program.start();
//     return platform::application().run();
//
// By concern: application.h (activity, hide, events, run), event_filter.h and
// keys.h (Qt events as the program's), interface.h (views and windows;
// views.h, window.h), status_bar.h (the strips), pasteboard.h, defaults.h,
// timers.h, hot_keys.h and x11.h, drawing.h, images.h.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/notification_center.h"
#include "platform/qt/application.h"
#include "platform/qt/defaults.h"
#include "platform/qt/drawing.h"
#include "platform/qt/event_filter.h"
#include "platform/qt/hot_keys.h"
#include "platform/qt/images.h"
#include "platform/qt/interface.h"
#include "platform/qt/pasteboard.h"
#include "platform/qt/status_bar.h"
#include "platform/qt/timers.h"
#include "platform/qt/window.h"

namespace platform::qt {

// Chooses Qt's platform (X11 first) and answers whether QApplication can
// start on it (x11.h): call before making one, as it ends the process when
// it finds no display.
bool prepareDisplay();

class Backend final : public platform::Backend {
  public:
    Backend();
    ~Backend() override;
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // platform::Backend
    Application& application() override { return application_; }
    const platform::Interface& loadInterface(ActionTarget& target, void* windowDelegate) override;
    StatusBar& systemStatusBar() override { return statusBar_; }
    Pasteboard& generalPasteboard() override { return pasteboard_; }
    UserDefaults& standardUserDefaults() override { return defaults_; }
    NotificationCenter& defaultCenter() override { return center_; }
    HotKeys& hotKeyService() override { return hotKeys_; }
    platform::Timer* scheduledTimer(double interval, std::function<void()> function) override;
    Image* imageNamed(std::string_view name) override;
    // QApplication::beep.
    void beep() override;
    // On standard error: date, time, "tallywick[pid]", the message, and a
    // line end unless the message has its own.
    void log(std::string_view message) override;
    void strokePath(const BezierPath& path) override { drawing_.stroke(path); }

    // Null until loadInterface.
    InterfaceObjects* interfaceObjects() const { return objects_.get(); }
    WindowList& windows() { return windows_; }

  private:
    std::optional<platform::Window*> classify(const QWindow* window) const;
    void perform(Action action, void* sender);
    void deliverHotKey();

    NotificationCenter center_;
    WindowList windows_;
    StatusBar statusBar_{[this](Action action, void* sender) { perform(action, sender); }};
    Application application_{center_, windows_, statusBar_};
    Pasteboard pasteboard_;
    UserDefaults defaults_;
    HotKeys hotKeys_{[this] { deliverHotKey(); }};
    Drawing drawing_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::map<std::string, std::unique_ptr<Image>, std::less<>> images_;
    std::unique_ptr<InterfaceObjects> objects_;
    ActionTarget* target_ = nullptr;
    EventFilter filter_{application_, [this](const QWindow* window) { return classify(window); }};
};

} // namespace platform::qt
