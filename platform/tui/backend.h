// The terminal backend: the calculator in a terminal, drawn with ncurses.
// The strip is the top two lines; the tool windows are panels below it,
// front first. Keys are read from the terminal and reported to the
// application as the desktop backends report them; keys a panel handles
// itself (Tab, the arrows, paging) move between its controls, step through
// its lists and scroll the tape, as a mouse would on the desktop. There is
// no global hot key and nothing to hide to: the hot key reports unsupported
// and giving the keyboard back does nothing.
//
// backend.cpp holds the hooks and the event loop, input.cpp the keyboard,
// screen.cpp the drawing, terminal.cpp the terminal's set-up and restoring.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/backend.h"
#include "platform/event.h"
#include "platform/tui/braille.h"
#include "platform/tui/keys.h"
#include "platform/tui/services.h"
#include "platform/tui/terminal.h"
#include "platform/tui/views.h"

namespace platform::tui {

class Backend final : public platform::Backend {
  public:
    // Takes the terminal over (terminalProblem() must have answered
    // nothing). defaults: the settings store (the desktop's file with Qt
    // Core), or null for one in memory.
    explicit Backend(std::unique_ptr<platform::UserDefaults> defaults);
    ~Backend() override;

    int runEventLoop() override;
    void stopEventLoop() override { stopping_ = true; }
    void willActivate(bool) override {}
    bool focusProgram(platform::Window* window) override;
    void passFocus(platform::Window* window) override { giveKeyboard(window); }
    // Hiding has no meaning in a terminal: the program stays where it is.
    void giveFocusBack() override {}
    void eventDelivered(const Event&) override {}
    void eventDispatched(const Event&) override {}

    void showWindow(platform::Window& window, bool appearing) override;
    void hideWindow(platform::Window&) override {}
    void revealWindows(const std::vector<platform::Window*>&) override {}
    void closeWindow(platform::Window&) override {}
    bool windowHasFocus(const platform::Window& window) const override {
        return programHasKeyboard_ && keyboardWindow_ == &window;
    }

    const platform::Interface& loadInterface(ActionTarget& target, void* windowDelegate) override;

    StatusBar& systemStatusBar() override { return statusBar_; }
    Pasteboard& generalPasteboard() override { return pasteboard_; }
    platform::UserDefaults& standardUserDefaults() override { return *defaults_; }
    HotKeys& hotKeyService() override { return hotKeys_; }
    platform::Timer* scheduledTimer(double interval, std::function<void()> function) override;

    void strokePath(const BezierPath& path) override;
    Image* imageNamed(std::string_view name) override;

    void beep() override;
    void log(std::string_view message) override { addMessage(std::string(message)); }

    // The signal that ended the loop (SIGINT, SIGTERM, SIGHUP), 0 for none.
    int endingSignal() const { return endingSignal_; }
    // Gives the terminal back (also done when the backend goes away).
    void restoreTerminal();

  private:
    void giveKeyboard(platform::Window* window) {
        programHasKeyboard_ = true;
        keyboardWindow_ = window;
    }
    Window* keyWindowForKeys() const;
    void readInput();
    void handle(const KeyInput& input);
    void press(const KeyInput& input);
    void navigate(Navigation navigation);
    void nextPanel();
    // While the menu is open, keys choose in it; answers whether it took
    // the key.
    bool menuTakes(const KeyInput& input);
    void typeIntoControl(Window& window, const Event& event);
    void finishPaste();
    void readOutput();
    void addMessage(std::string line);
    void draw();
    void rasterise(DotGrid& grid);

    std::unique_ptr<Terminal> terminal_;
    StatusBar statusBar_;
    Pasteboard pasteboard_;
    HotKeys hotKeys_;
    std::unique_ptr<platform::UserDefaults> defaults_;
    std::vector<std::unique_ptr<Timer>> timers_;
    std::map<std::string, std::unique_ptr<Image>, std::less<>> images_;
    std::unique_ptr<InterfaceObjects> objects_;
    ActionTarget* target_ = nullptr;
    bool programHasKeyboard_ = false;
    platform::Window* keyboardWindow_ = nullptr;
    bool stopping_ = false;
    int endingSignal_ = 0;
    bool pasting_ = false;
    std::string paste_;
    Clock::time_point lastInput_{};
    std::string partialOutput_;
    std::deque<std::string> messages_;
    DotGrid* raster_ = nullptr;
    int menuSelection_ = -1; // the highlighted menu item; -1 while the menu is closed
};

} // namespace platform::tui
