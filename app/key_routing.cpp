// Keys the application object hands to the controller: command shortcuts,
// the mode switch, and keys for the current input mode.
#include <cstdint>
#include <cstdio>

#include "app/Tallywick.h"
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
};

// The command-key shortcuts. Keep the menu's key equivalents
// (platform/interface.h: kMenuEntries) in step with this table.
constexpr Shortcut kShortcuts[] = {
    // ; brings the preferences forward; it never closes them.
    {';', true, [](Tallywick& t) { t.prefsWindow->makeKeyAndOrderFront(); }},
    // b and h collapse the status item and hide the application.
    {'b', true, [](Tallywick& t) { t.close(); }},
    // c copies again on every repetition.
    {'c', false, [](Tallywick& t) { t.copyStack(); }},
    {'g', true, [](Tallywick& t) { t.toggleWindow(t.graphView->window()); }},
    {'h', true, [](Tallywick& t) { t.close(); }},
    {'k', true, [](Tallywick& t) { t.toggleWindow(t.unitWindow); }},
    {'q', false, [](Tallywick& t) { t.terminate(); }},
    {'r', true, [](Tallywick& t) { t.toggleWindow(t.tapeField->window()); }},
    // t toggles the angle mode on every repetition.
    {'t', false, [](Tallywick& t) { t.toggleTrig(); }},
    // w closes one key window after another while held.
    {'w', false, [](Tallywick&) { closeKeyWindow(); }},
};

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

} // namespace

void Tallywick::keyDown(platform::Event& event) {
    const std::uint32_t repeat = event.isARepeat() ? 1 : 0;
    const std::uint32_t modifiers = event.modifierFlags();
    const std::u16string& characters = event.characters();
    // A press that produced no character (a dead key) has nothing to route.
    if (characters.empty()) return;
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
