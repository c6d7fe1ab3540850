// The Qt 6 backend: the desktop program's platform, on Qt Widgets with X11
// for what Qt does not offer (the global hot key, task-bar hints, handing the
// focus back). The desktop's rules are the shared layer's (platform/
// backend.h); this file carries out its hooks with Qt and reports what Qt
// saw: key presses and left clicks in the program's windows and strips (the
// event filter), the keyboard coming and going (X's input focus, else Qt's
// application state), a press of the hot key.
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
// Here too: the timers, the clipboard and the image resources. Elsewhere:
// keys.h (Qt key presses as the program's), interface.h (views and windows;
// views.h, windows.h), status_bar.h (the strips), defaults.h, hot_keys.h and
// x11.h.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QIcon>
#include <QObject>
#include <QString>
#include <QTimer>

#include "platform/backend.h"
#include "platform/qt/appearance.h"
#include "platform/qt/defaults.h"
#include "platform/qt/hot_keys.h"
#include "platform/qt/interface.h"
#include "platform/qt/portal_hot_keys.h"
#include "platform/qt/status_bar.h"
#include "platform/qt/tray_icon.h"
#include "platform/qt/views.h"
#include "platform/qt/windows.h"
#include "platform/qt/x11.h"
#include "platform/services.h"

class QWindow;

namespace platform::qt {

// Chooses Qt's platform (X11 first) and answers whether QApplication can
// start on it (x11.h): call before making one, as it ends the process when
// it finds no display.
bool prepareDisplay();

// The sizes of the hicolor theme the program's icon is drawn at
// (resources/icons/), the largest last.
inline constexpr int kProgramIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// The program's icon, the window icon of all its windows.
QIcon programIcon();

// A repeating timer on Qt's event loop, precise to the millisecond (a coarse
// Qt timer drifts by up to 5 %).
class Timer final : public platform::Timer {
  public:
    // interval in seconds; below a millisecond (or not a number) the timer
    // runs every millisecond.
    Timer(double interval, std::function<void()> function);

    void fire() override;
    void invalidate() override;
    bool isValid() const override { return valid_; }
    double timeInterval() const override { return interval_; }

    const QTimer& qtTimer() const { return timer_; }

  private:
    double interval_;
    std::function<void()> function_;
    bool valid_ = true;
    QTimer timer_;
};

// The clipboard. The program's plain text is Mac OS Roman bytes; the
// desktop's clipboard gets it as Unicode text. Other declared types go on the
// clipboard as data of that MIME type, byte for byte. The text read back is
// the desktop clipboard's, whoever put it there.
class Pasteboard final : public platform::Pasteboard {
  public:
    long declareTypes(const std::vector<std::string>& types, void* owner) override;
    bool setData(std::string_view bytes, std::string_view type) override;
    std::string stringForType(std::string_view type) const override;

  private:
    void publish();

    std::vector<std::string> types_;
    std::map<std::string, std::string, std::less<>> data_;
    long changeCount_ = 0;
};

// The application-wide event filter: Qt's key presses and left mouse presses
// in the program's windows and status strips become the layer's events
// (keys.h), delivered to the application; Qt goes on with one only when the
// program gives it to the default dispatch.
//
// Qt shows a key press to the filter once for the native window that received
// it, then again for the focus widget and for each parent it propagates to;
// the filter acts on the first, the native window, so each press reaches the
// program once. Events of other windows (menus, pop-up lists) pass untouched.
class EventFilter final : public QObject {
  public:
    // The program's window of a native window: the Window, null for a
    // status strip, nothing for a window that is not the program's.
    using Classify = std::function<std::optional<platform::Window*>(const QWindow*)>;

    // beforeInput runs before a press goes to the program (told whether it
    // is a key): the program must know whether it is active when it decides
    // what the press does.
    EventFilter(platform::Application& application, Classify classify,
                std::function<void(bool key)> beforeInput)
        : application_(application), classify_(std::move(classify)),
          beforeInput_(std::move(beforeInput)) {}

    bool eventFilter(QObject* receiver, QEvent* event) override;

  private:
    platform::Application& application_;
    Classify classify_;
    std::function<void(bool key)> beforeInput_;
};

// Calls changed whenever the X server tells of the keyboard focus moving
// (x11::isFocusChange), for as long as it exists.
class FocusEvents final : public QAbstractNativeEventFilter {
  public:
    explicit FocusEvents(std::function<void()> changed);
    ~FocusEvents() override;
    FocusEvents(const FocusEvents&) = delete;
    FocusEvents& operator=(const FocusEvents&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    std::function<void()> changed_;
};

class Backend final : public platform::Backend {
  public:
    Backend();
    ~Backend() override;

    // --- application: the event loop and the keyboard --------------------

    // QCoreApplication::exec and exit(0).
    int runEventLoop() override;
    void stopEventLoop() override;
    // Notes the other program's window that has the keyboard, to give it back
    // on hide.
    void willActivate(bool flag) override;
    // Unless the program is active with the keyboard already, asks for the
    // keyboard for window's widget, else the focus strip (x11::activate);
    // true when the keyboard is in one of the program's windows now.
    bool focusProgram(platform::Window* window) override;
    void passFocus(platform::Window* window) override;
    // To the other program's window that last had the keyboard, else to the
    // top-most window of another program, else to the window under the
    // pointer.
    void giveFocusBack() override;
    void eventDelivered(const Event&) override {}
    void eventDispatched(const Event&) override {}

    // --- windows --------------------------------------------------------------

    // Places the window on its first showing, then shows, raises and
    // activates it.
    void showWindow(platform::Window& window, bool appearing) override;
    void hideWindow(platform::Window& window) override;
    // Shows and raises them without activating any: the keyboard goes where
    // the application puts it.
    void revealWindows(const std::vector<platform::Window*>& frontToBack) override;
    // As the close button: the widget's closeEvent reports didClose.
    void closeWindow(platform::Window& window) override;
    bool windowHasFocus(const platform::Window& window) const override;

    // --- interface, services, drawing, feedback ------------------------------

    const platform::Interface& loadInterface(ActionTarget& target, void* windowDelegate) override;
    StatusBar& systemStatusBar() override { return statusBar_; }
    Pasteboard& generalPasteboard() override { return pasteboard_; }
    UserDefaults& standardUserDefaults() override { return defaults_; }
    // The X server's key grabs, or in a Wayland session the desktop portal's
    // shortcuts (chosen when the backend is made).
    HotKeyService& hotKeyService() override;
    // A click on the icon acts as the hot key; its menu is the first status
    // item's.
    void showTrayIcon(bool shown) override;
    // Null until the icon is first shown.
    const TrayIcon* trayIcon() const { return tray_.get(); }
    platform::Timer* scheduledTimer(double interval, std::function<void()> function) override;
    void strokePath(const BezierPath& path) override { drawing_.stroke(path); }
    // The compiled-in resource of that plain file name (tallywick_qt.qrc).
    platform::Image* imageNamed(std::string_view name) override;
    // QApplication::beep.
    void beep() override;
    // On standard error: date, time, "tallywick[pid]", the message, and a
    // line end unless the message has its own.
    void log(std::string_view message) override;

    // Null until loadInterface.
    InterfaceObjects* interfaceObjects() const { return objects_.get(); }

    // Requests from outside the program's windows (another start of the
    // program, the tray icon). toggleRequested does what the hot key does;
    // showRequested brings the program forward unless it is already in front;
    // quitRequested ends it as its Quit command does. token: the start-up
    // token the request came with, empty for none.
    void toggleRequested(const QString& token = {});
    void showRequested(const QString& token = {});
    void quitRequested();
    // The application id the desktop knows the program by (the portal's
    // registry asks for it).
    void setApplicationId(const QString& appId) { portalHotKeys_.setApplicationId(appId); }

  private:
    std::optional<platform::Window*> classify(const QWindow* handle) const;
    void perform(Action action, void* sender);
    void deliverHotKey();
    void acceptStartupToken(const QString& token);
    // Whether the keyboard is in one of the program's windows or strips: X's
    // input focus, or without X, Qt's application state.
    bool holdsKeyboard() const;
    // Tells the application, as the desktop's event, that the keyboard came
    // or went since it was last told; notes the other program's window that
    // has it. followKeyboardSoon does it once the events at hand are handled,
    // and tells of a loss only when it lasts.
    void followKeyboard();
    void followKeyboardSoon();
    // Before a press goes to the program: followKeyboard, unless the press is
    // a key and nothing can have changed.
    void followKeyboardBefore(bool key);
    QWidget* focusTarget(platform::Window* window) const;
    void giveKeyboard(QWidget& widget);

    StatusBar statusBar_{[this](Action action, void* sender) { perform(action, sender); }};
    Pasteboard pasteboard_;
    UserDefaults defaults_;
    HotKeys hotKeys_{[this] { deliverHotKey(); }};
    PortalHotKeys portalHotKeys_{[this] { deliverHotKey(); }};
    bool usePortal_ = PortalHotKeys::sessionIsWayland();
    std::unique_ptr<TrayIcon> tray_;
    Drawing drawing_;
    WindowPlacement placement_{kStripHeight};
    std::vector<std::unique_ptr<Timer>> timers_;
    std::map<std::string, std::unique_ptr<Image>, std::less<>> images_;
    std::unique_ptr<InterfaceObjects> objects_;
    platform::Interface outlets_;
    ActionTarget* target_ = nullptr;
    x11::WindowId previousFocus_ = 0; // another program's window that had the focus
    bool keyboardReported_ = false;   // what the application was last told
    bool followPending_ = false;
    bool keyboardInDoubt_ = true; // the focus moved since the keyboard was last followed
    EventFilter filter_{application(), [this](const QWindow* handle) { return classify(handle); },
                        [this](bool key) { followKeyboardBefore(key); }};
    FocusEvents focusEvents_{[this] { followKeyboardSoon(); }};
    std::unique_ptr<Appearance> appearance_; // null without an application object
    QObject context_; // ends the application-state connection and the pending calls first
};

} // namespace platform::qt
