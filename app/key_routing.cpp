// Keys the application object hands to the controller: command shortcuts,
// the mode switch, and keys for the current input mode.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "app/Tallywick.h"
#include "app/key_help.h"
#include "app/state.h"

namespace {

constexpr std::uint32_t kBackquote = 96;

// Closes the application's key window, the front tool window; answers
// whether there was one.
bool closeKeyWindow() {
    platform::Window* window = platform::application().keyWindow();
    if (window == nullptr) return false;
    window->performClose();
    return true;
}

struct Shortcut {
    std::uint32_t character; // matched exactly: lower-case letters only
    bool ignoredOnRepeat;    // a held key acts once; its repetitions do nothing
    void (*act)(Tallywick&);
    std::string_view description; // for the list of keys
};

// The command-key shortcuts. Keep the menu's key equivalents
// (platform/interface.h: kMenuEntries) in step with this table.
constexpr Shortcut kShortcuts[] = {
    // ; brings the preferences forward; it never closes them.
    {';', true, [](Tallywick& t) { t.prefsWindow->makeKeyAndOrderFront(); }, "preferences"},
    // b and h collapse the status item and hide the application.
    {'b', true, [](Tallywick& t) { t.close(); }, "shrink the strip to its icon"},
    // c copies again on every repetition.
    {'c', false, [](Tallywick& t) { t.copyStack(); },
     "copy the main line (in the Tape: the selection)"},
    {'g', true, [](Tallywick& t) { t.toggleWindow(t.graphView->window()); },
     "show or hide the graph"},
    {'h', true, [](Tallywick& t) { t.close(); }, "shrink the strip to its icon"},
    {'k', true, [](Tallywick& t) { t.toggleWindow(t.unitWindow); }, "show or hide the units"},
    {'q', false, [](Tallywick& t) { t.terminate(); }, "quit"},
    {'r', true, [](Tallywick& t) { t.toggleWindow(t.tapeField->window()); },
     "show or hide the tape"},
    // t toggles the angle mode on every repetition.
    {'t', false, [](Tallywick& t) { t.toggleTrig(); }, "degrees / radians"},
    // w closes one key window after another while held.
    {'w', false, [](Tallywick&) { closeKeyWindow(); }, "close the front window"},
};

// The keys of the Units window that work its lists; every other key typed
// there reaches the calculator.
struct UnitWindowKey {
    char16_t character; // with or without Shift, never with Ctrl
    void (*act)(Tallywick&, platform::Event&);
    std::string_view keys;
    std::string_view description;
};

// The window's own handling: the desktop moves the focus along the lists or
// changes the focused list's choice, which sends the list's action as a
// choice with the mouse does.
void toTheLists(Tallywick&, platform::Event& event) {
    platform::application().defaultDispatch(event);
}

// A line typed in algebraic mode is evaluated first, so that a number typed
// in the window converts as a number entered in RPN mode does.
void convertTop(Tallywick& controller, platform::Event&) {
    if (calc::mode == 0 && !controller.stack2->stringValue().empty())
        controller.handleCmdKey(platform::key::returnKey);
    controller.convert(controller.unitWindow);
}

constexpr UnitWindowKey kUnitWindowKeys[] = {
    {platform::key::tab, toTheLists, "Tab", "the next list"},
    {platform::key::backTab, toTheLists, "Shift+Tab", "the previous list"},
    {platform::key::upArrow, toTheLists, "Up", "the focused list's entry above"},
    {platform::key::downArrow, toTheLists, "Down", "the focused list's entry below"},
    {platform::key::returnKey, convertTop, "Return", "enter what was typed, then convert the top"},
    {platform::key::enter, convertTop, "keypad Enter", "as Return"},
};

bool routeUnitWindowKey(Tallywick& controller, platform::Event& event) {
    if (event.modifierFlags() & platform::modifier::command) return false;
    for (const UnitWindowKey& key : kUnitWindowKeys) {
        if (event.characters()[0] != key.character) continue;
        key.act(controller, event);
        return true;
    }
    return false;
}

void runShortcut(Tallywick& controller, std::uint32_t character, std::uint32_t repeat) {
    for (const Shortcut& shortcut : kShortcuts) {
        if (shortcut.character != character) continue;
        if (repeat != 0 && shortcut.ignoredOnRepeat) return;
        shortcut.act(controller);
        return;
    }
    std::printf("Unknown Cmd Sequence: %d\n", static_cast<int>(character));
}

// Ctrl+v, and Shift+Insert without Ctrl. A held key pastes again, as a held
// key types again.
bool isPaste(std::uint32_t character, std::uint32_t modifiers) {
    if (modifiers & platform::modifier::command) return character == 'v';
    return character == platform::key::insert && (modifiers & platform::modifier::shift);
}

struct KeyText {
    std::string_view keys;
    std::string_view description;
};

void addRows(KeyHelpSection& section, const auto& texts) {
    for (const KeyText& text : texts)
        section.rows.push_back({std::string(text.keys), std::string(text.description)});
}

// The keys the routing below takes before the current mode's keys.
constexpr KeyText kRoutedKeys[] = {
    {"`", "switch between algebraic and RPN mode"},
    {"Escape", "close the front window, if there is one"},
    {"Ctrl+v, Shift+Insert", "paste into the command line or the entry"},
};

// The keys each mode takes (command_line.cpp, rpn_keypad.cpp).
constexpr KeyText kModeKeys[] = {
    {"Return, keypad Enter", "algebraic: evaluate the line; RPN: enter the number"},
    {"Backspace", "delete the last character"},
    {"Clear (keypad 5)", "algebraic: empty the line; RPN: drop the top value"},
    {"Alt+p, Alt+v", "pi and square root"},
    {"RPN: + - * / ^", "add, subtract, multiply, divide, power"},
    {"RPN: ~ r e", "change sign, roll three, push e"},
};

// What the windows without the calculator's keys do with theirs.
constexpr KeyText kControlWindowKeys[] = {
    {"Tab, Shift+Tab", "the next or previous control"},
    {"arrow keys", "change the focused control, else move on or back"},
    {"Escape, Ctrl+w", "close the window"},
};

} // namespace

std::vector<KeyHelpSection> keyHelp() {
    KeyHelpSection commands{"At the strip and in the Units, Graph and Tape windows", {}};
    for (const Shortcut& shortcut : kShortcuts) {
        const char name[2] = {static_cast<char>(shortcut.character), '\0'};
        commands.rows.push_back({std::string("Ctrl+") + name, std::string(shortcut.description)});
    }
    addRows(commands, kRoutedKeys);
    KeyHelpSection typing{"Typing", {}};
    addRows(typing, kModeKeys);
    KeyHelpSection units{"In the Units window", {}};
    for (const UnitWindowKey& key : kUnitWindowKeys)
        units.rows.push_back({std::string(key.keys), std::string(key.description)});
    KeyHelpSection controls{"In the Preferences and Bounds windows", {}};
    addRows(controls, kControlWindowKeys);
    return {commands, typing, units, controls};
}

std::string keyHelpText() {
    std::size_t width = 0;
    const std::vector<KeyHelpSection> sections = keyHelp();
    for (const KeyHelpSection& section : sections)
        for (const KeyHelpRow& row : section.rows) width = std::max(width, row.keys.size());
    std::string text;
    for (const KeyHelpSection& section : sections) {
        if (!text.empty()) text += '\n';
        text += section.title + '\n';
        for (const KeyHelpRow& row : section.rows)
            text += "  " + row.keys + std::string(width - row.keys.size() + 2, ' ') +
                    row.description + '\n';
    }
    return text;
}

void Tallywick::keyDown(platform::Event& event) {
    const std::uint32_t repeat = event.isARepeat() ? 1 : 0;
    const std::uint32_t modifiers = event.modifierFlags();
    const std::u16string& characters = event.characters();
    // A press that produced no character (a dead key) has nothing to route.
    if (characters.empty()) return;
    if (event.window() != nullptr && event.window() == unitWindow &&
        routeUnitWindowKey(*this, event))
        return;
    // In the tape, command-c copies what the user selected there, if anything.
    if ((modifiers & platform::modifier::command) && characters[0] == 'c' &&
        event.window() != nullptr && event.window() == tapeField->window() && copyTapeSelection())
        return;
    handleKey(characters[0], modifiers, repeat);
    saveSession();
}

void Tallywick::handleKey(std::uint32_t character, std::uint32_t modifiers, std::uint32_t repeat) {
    // A paste types, so it takes the typing path below.
    const bool pasting = isPaste(character, modifiers);
    if ((modifiers & platform::modifier::command) && !pasting) {
        runShortcut(*this, character, repeat);
        return;
    }
    // Escape closes the front tool window, as command-w does; with none open
    // it is a key like any other.
    if (character == platform::key::escape && closeKeyWindow()) return;
    // Every other key first brings the display back, so it acts on what the
    // user sees.
    shell::collapsed = 0;
    userDefaults->setInteger(0, "collapsed");
    collapse();
    if (pasting) {
        paste();
        return;
    }
    if (character == kBackquote) {
        toggleMode();
        view();
        return;
    }
    // The character goes on as the desktop produced it: a code from 128 up
    // is Unicode, and the command line turns it into the program's own
    // Mac OS Roman byte where it becomes text (handleCmdKey).
    if (calc::mode == 0) {
        handleCmdKey(character);
    } else {
        handleRPNKey(character);
    }
}
