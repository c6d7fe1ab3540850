// The headless backend: the whole platform in memory, deterministic, for
// tests and for the --script runner. It records what a test needs to see and
// lets a test stand in for the user and the rest of the desktop.
//
//     platform::headless::Backend backend;
//     platform::BackendScope scope(backend);
//     ... start the program: loadInterface, awakeFromNib, setEventSink ...
//     backend.typeText("2*(3+4)");
//     backend.pressKey(platform::key::returnKey);
//     EXPECT_EQ(backend.interfaceObjects()->stack1->stringValue(), "14");
//
// Where things are recorded: the views (texts, colours, frames, display
// counts) through interfaceObjects(); the status bar, clipboard, defaults,
// hot keys, timers, canvas (strokes of the last drawing) and application
// (activity, hidden, terminated, events) through their accessors; beeps and
// log lines here; and the order of all calls in journal().
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/headless/application.h"
#include "platform/headless/canvas.h"
#include "platform/headless/defaults.h"
#include "platform/headless/hot_keys.h"
#include "platform/headless/interface.h"
#include "platform/headless/journal.h"
#include "platform/headless/pasteboard.h"
#include "platform/headless/status_bar.h"
#include "platform/headless/timers.h"
#include "platform/headless/window.h"
#include "platform/notification_center.h"

namespace platform::headless {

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
    // Any name is an image: the backend makes one and records the name.
    Image* imageNamed(std::string_view name) override;
    void beep() override;
    // Records the message and passes it to the log echo, if any.
    void log(std::string_view message) override;
    void strokePath(const BezierPath& path) override { canvas_.stroke(path); }

    // Recordings.
    int beepCount() const { return beeps_; }
    // Messages passed to log(), as given.
    const std::vector<std::string>& logLines() const { return logLines_; }
    // Where log messages go besides the recording, as they are logged: the
    // --script runner writes them to standard error as the log facility's
    // output. An empty function (the default) echoes nothing.
    void setLogEcho(std::function<void(std::string_view)> echo) { logEcho_ = std::move(echo); }
    Journal& journal() { return journal_; }
    Canvas& canvas() { return canvas_; }
    Timers& timers() { return timers_; }
    Desktop& desktop() { return desktop_; }
    // Null until loadInterface.
    InterfaceObjects* interfaceObjects() { return objects_.get(); }
    // Drops the journal, the log lines, the delivered events and hot-key
    // calls, and destroys the removed status items and the hot-key
    // registrations no longer in force (pointers to them dangle afterwards);
    // the desktop and the program stay as they are. The recordings grow with
    // every event: a long session (a soak run, a fuzzer) forgets them from
    // time to time so that they neither stand for the program's own memory
    // nor slow every look at the status bar or the hot keys down.
    void forgetRecordings();

    // Standing in for the user and the desktop. Events go through the
    // application's event sink (Application::deliver).
    void sendEvent(Event& event);
    // A key press; window null for one that belongs to no window (typed at
    // the status item).
    void pressKey(std::u16string characters, std::uint32_t modifierFlags = 0,
                  bool isARepeat = false, platform::Window* window = nullptr);
    void pressKey(char16_t character, std::uint32_t modifierFlags = 0, bool isARepeat = false,
                  platform::Window* window = nullptr);
    // One key press per character of text (UTF-8), without modifiers.
    void typeText(std::string_view text, platform::Window* window = nullptr);
    // A left click; window null for the status item.
    void clickMouse(platform::Window* window = nullptr);
    // A press of the combination: delivered as a hot-key event only when it
    // is registered. Answers whether it was.
    bool pressHotKey(std::uint32_t keyCode, std::uint32_t modifiers);
    // A press of the newest registered combination; false when none is.
    bool pressHotKey();
    // The desktop gives the program the focus, or gives it to another one.
    void activate() { application_.activate(); }
    void deactivate() { application_.deactivate(); }
    // One interval passes for every timer.
    void tick();

    // Controls (interface.h: kConnections) and menu items send their
    // action to the target given to loadInterface. Each answers false, doing
    // nothing, when there is no such control, item or entry, or no interface.
    bool trigger(std::string_view control);
    // Selects the entry of a pop-up list (by outlet name), then sends the
    // list's action if it has one.
    bool chooseItemAtIndex(std::string_view popUp, int index);
    bool chooseItemWithTitle(std::string_view popUp, const std::string& title);
    bool chooseMenuItem(const std::string& title);

  private:
    void performAction(Action action, void* sender, const std::string& senderName);

    Journal journal_;
    NotificationCenter center_;
    Desktop desktop_{journal_};
    Application application_{desktop_, center_, journal_};
    StatusBar statusBar_{journal_};
    Pasteboard pasteboard_{journal_};
    UserDefaults defaults_{journal_};
    HotKeys hotKeys_{journal_};
    Timers timers_;
    Canvas canvas_;
    std::map<std::string, std::unique_ptr<Image>, std::less<>> images_;
    int beeps_ = 0;
    std::vector<std::string> logLines_;
    std::function<void(std::string_view)> logEcho_;
    std::unique_ptr<InterfaceObjects> objects_;
    ActionTarget* target_ = nullptr;
};

} // namespace platform::headless
