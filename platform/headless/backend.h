// The headless backend: the whole platform in memory, deterministic, for
// tests and for the --script runner. It records what a test needs to see and
// lets a test stand in for the user and the rest of the desktop. The
// desktop's rules (activity, window order, key window, hiding) are the shared
// ones of platform/; this backend carries out their hooks at once and writes
// them down.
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
// hot keys, timers and canvas (strokes of the last drawing) through their
// accessors; activity, hiding, the windows on screen and termination in
// application(); events, beeps and log lines here; and the order of all
// calls in journal().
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
#include "platform/event.h"
#include "platform/headless/services.h"
#include "platform/headless/views.h"

namespace platform::headless {

// The journal: one line per call that changes the simulated desktop (status
// items, windows, activity, hot keys, clipboard, defaults, images, beeps, log
// lines) and per event delivered, in the order they happened. Tests read it
// to check the order of calls across objects. Texts and colours of fields
// are state, read from the views, not journal lines.
class Journal {
  public:
    void add(std::string line) { lines_.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
};

// Text between double quotes with control characters, '"' and '\' escaped
// (\n, \r, \t, \", \\, \xNN), so that every journal entry is one line.
std::string quoted(std::string_view text);
// "keyDown \"a\" modifiers 0x100000 repeat window Tape", "leftMouseDown window none".
std::string describe(const Event& event);

class Backend final : public platform::Backend {
  public:
    Backend();
    ~Backend() override;

    // --- platform::Backend: the simulated desktop obeys at once ---------------

    // Nothing to wait for: events come from the injecting test or script.
    int runEventLoop() override { return 0; }
    void stopEventLoop() override { journal_.add("terminate"); }
    void willActivate(bool flag) override;
    // The program takes the keyboard at once, at window (null: the strip),
    // unless it is active with the keyboard already.
    bool focusProgram(platform::Window* window) override;
    void passFocus(platform::Window* window) override { giveKeyboard(window); }
    void giveFocusBack() override;
    void eventDelivered(const Event& event) override;
    void eventDispatched(const Event& event) override;

    // A window coming on screen draws its views, as on a desktop, and takes
    // the keyboard.
    void showWindow(platform::Window& window, bool appearing) override;
    void hideWindow(platform::Window&) override {}
    void revealWindows(const std::vector<platform::Window*>& frontToBack) override;
    void closeWindow(platform::Window& window) override;
    bool windowHasFocus(const platform::Window& window) const override {
        return programHasKeyboard_ && keyboardWindow_ == &window;
    }

    const platform::Interface& loadInterface(ActionTarget& target, void* windowDelegate) override;

    StatusBar& systemStatusBar() override { return statusBar_; }
    Pasteboard& generalPasteboard() override { return pasteboard_; }
    UserDefaults& standardUserDefaults() override { return defaults_; }
    HotKeys& hotKeyService() override { return hotKeys_; }
    platform::Timer* scheduledTimer(double interval, std::function<void()> function) override;

    void strokePath(const BezierPath& path) override { canvas_.stroke(path); }
    // Any name is an image: the backend makes one and records the name.
    Image* imageNamed(std::string_view name) override;

    void beep() override;
    // Records the message and passes it to the log echo, if any.
    void log(std::string_view message) override;

    // --- recordings -----------------------------------------------------------

    // Where the simulated desktop's keyboard is: with the program or with
    // another program; with the program, in keyboardWindow(), or at the
    // status strip when that is null. A program without the keyboard gets it
    // back where it had it when the desktop activates it.
    bool programHasKeyboard() const { return programHasKeyboard_; }
    platform::Window* keyboardWindow() const {
        return programHasKeyboard_ ? keyboardWindow_ : nullptr;
    }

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
    // Every event delivered, and those given to the default dispatch.
    const std::vector<Event>& deliveredEvents() const { return delivered_; }
    const std::vector<Event>& defaultDispatchedEvents() const { return dispatched_; }
    // Null until loadInterface.
    InterfaceObjects* interfaceObjects() { return objects_.get(); }
    // Drops the journal, the log lines, the events and hot-key calls, and
    // destroys the removed status items and the hot-key registrations no
    // longer in force (pointers to them dangle afterwards); the desktop and
    // the program stay as they are. The recordings grow with every event: a
    // long session (a soak run, a fuzzer) forgets them from time to time so
    // that they neither stand for the program's own memory nor slow every
    // look at the status bar or the hot keys down.
    void forgetRecordings();

    // --- standing in for the user and the desktop -------------------------

    // Events go through the application's event sink (Application::deliver).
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
    // The desktop gives the program the focus, or gives it to another one,
    // and changes the activity at once. A desktop that tells of it with an
    // event is Event::applicationActivated through sendEvent.
    void activate();
    void deactivate();
    // One interval passes for every timer.
    void tick();

    // Controls (interface.h: kConnections) and menu items send their
    // action to the target given to loadInterface. Each answers false, doing
    // nothing, when there is no such control, item or entry, or no interface.
    bool trigger(std::string_view control);
    // The user chooses the entry of a pop-up list (by outlet name): it is
    // selected, then the list sends its action if it has one.
    bool chooseItemAtIndex(std::string_view popUp, int index);
    bool chooseItemWithTitle(std::string_view popUp, const std::string& title);
    bool chooseMenuItem(const std::string& title);
    // The user clicks a check box (by outlet name): it flips, then sends its
    // action.
    bool toggleCheckBox(std::string_view box);

  private:
    void performAction(Action action, void* sender, const std::string& senderName);
    void giveKeyboard(platform::Window* window) {
        programHasKeyboard_ = true;
        keyboardWindow_ = window;
    }

    Journal journal_;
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
    std::vector<Event> delivered_;
    std::vector<Event> dispatched_;
    std::unique_ptr<InterfaceObjects> objects_;
    ActionTarget* target_ = nullptr;
    bool programHasKeyboard_ = false;
    platform::Window* keyboardWindow_ = nullptr; // null: the status strip
};

} // namespace platform::headless
