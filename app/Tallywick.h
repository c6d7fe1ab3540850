// The controller: everything the user does with the calculator and the shell
// around it. Its methods are split over one file per concern:
//
//   calculator.cpp      entry buffer, stack tests, error display, the two
//                       display lines, the tape
//   command_line.cpp    algebraic mode: line editing, commands, derivative
//   rpn_keypad.cpp      RPN mode: the key map
//   unit_conversion.cpp the unit window's lists and conversion
//   graph.cpp           sampling the plotted expression, applying bounds
//   hot_key.cpp         the global hot key, termination
//   status_item.cpp     status item, tool windows, activity icon, clipboard
//   preferences.cpp     loading settings, the angle mode
//   key_routing.cpp     keys and command shortcuts, the list of keys
//   help.cpp            the Keyboard Shortcuts and About windows
//   startup.cpp         awakeFromNib, loadVars
//   actions.cpp         taking the outlets, dispatching the interface's actions
//   session.cpp         the session kept across restarts, earlier lines recalled
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/line_recall.h"
#include "app/session_store.h"
#include "graph/graph_data.h"
#include "platform/platform.h"

// The outlets (stack1, tapeField, ...) are the members of platform::Interface:
// the one list of controls in platform/interface.h.
class Tallywick : public platform::ActionTarget, public platform::Interface {
  public:
    float fullLength = 0;
    platform::StatusItem* menuStatusItem = nullptr;
    platform::HotKeyRef outRef = nullptr;
    platform::UserDefaults* userDefaults = nullptr;
    platform::Timer* displayTimer = nullptr;

    // Takes the outlets of a loaded interface description (actions.cpp).
    void connect(const platform::Interface& interface);

    // Calculator state and display (calculator.cpp).
    void pushIfNeeded();
    void enterChar(char c);
    void removeChar();
    void pop();
    // Answer 1 when the stack holds fewer than n values, after showing message.
    bool underflow(std::int32_t n, const char* message);
    bool underflow(std::int32_t n);
    // Answers 1 when condition holds; otherwise shows "*Domain error!*".
    bool domain(bool condition);
    void setError(const char* message);
    void decrement();
    void colorize();
    void view();
    void scrollStack2();
    void toggleMode();
    // Shows the input mode beside the angle icon, so that it is told by more
    // than the colours of the lines.
    void displayMode();
    // Adds text to the tape, and each line it completes to the kept session.
    void append(const char* text);
    void showOnTape(const char* text);

    // Command line (command_line.cpp).
    void handleCmdKey(std::uint32_t key);
    void processCmd(const char* text);
    void evil(void* sender);
    // Types text (UTF-8) on the command line key by key, up to its first line
    // end and within its first 64 KiB, never evaluating; the line stays
    // within 1023 bytes.
    void pasteOnCommandLine(std::string_view text);

    // RPN keypad (rpn_keypad.cpp).
    void handleRPNKey(std::uint32_t key);
    // Types the number at the start of text (UTF-8) into the entry: digits
    // and one point after leading blanks.
    void pasteIntoEntry(std::string_view text);

    // Unit conversion (unit_conversion.cpp).
    void setUnits();
    void changeUnitType(void* sender);
    void convert(void* sender);

    // Graph sampling (graph.cpp).
    void graph();
    graphing::GraphData graphData() const;
    void alteredBounds(void* sender);

    // Hot key and termination (hot_key.cpp).
    void installHotKey();
    void uninstallHotKey();
    void setHotKey(void* sender);
    void terminate();

    // Status item, panels and clipboard (status_item.cpp).
    void createStatusBar();
    void collapse();
    void open();
    void close();
    void toggleWindow(platform::Window* window);
    void toggleBoundsWindow(void* sender);
    void moveLeft(void* sender);
    void moveRight(void* sender);
    void setActive(std::int8_t flag);
    void mouseDown(platform::Event& event);
    void copyStack();
    // Copies the tape's selection; false, copying nothing, without one.
    bool copyTapeSelection();
    // The clipboard's text into the current mode's entry (Ctrl+v, Shift+Insert).
    void paste();

    // Preferences and angle mode (preferences.cpp).
    void loadPrefs();
    // Takes effect at the next start.
    void setRestoreSession(void* sender);
    // Empties the kept session and starts afresh (session.cpp).
    void clearSession(void* sender);
    void setTrayIcon(void* sender);
    void setStartAtLogin(void* sender);
    void toggleTrig();
    void displayTrig();

    // The help windows (help.cpp).
    void showShortcuts();
    void showAbout();

    // Key routing (key_routing.cpp).
    void keyDown(platform::Event& event);
    void handleKey(std::uint32_t character, std::uint32_t modifiers, std::uint32_t repeat);

    // Start-up (startup.cpp).
    void awakeFromNib();
    void loadVars();

    // The session kept across restarts (session.cpp).
    std::unique_ptr<session::Store> sessionStore; // none while nothing is kept
    LineRecall recall;
    std::string tapePending; // tape text after its last line end, not yet kept
    // The names init() bound, with their storage: everything else was bound by '>'.
    std::vector<std::pair<const char*, void*>> builtinBindings;
    void rememberBuiltins();
    session::Snapshot sessionSnapshot() const;
    // Restores what the store holds, right after the tables are built.
    void restoreSession();
    // Rewrites the snapshot when the stack, the bindings or the mode changed.
    void saveSession();
    void keepTapeText(const char* text);
    // A command line on the tape, kept and recallable.
    void appendCommand(const char* text);
    // Up (older) and Down on the command line.
    void recallLine(bool older);

    // Controls and menu items of the interface (actions.cpp).
    void performAction(platform::Action action, void* sender) override;
};
