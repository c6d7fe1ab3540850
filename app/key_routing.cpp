// Keys the application object hands to the controller: command shortcuts,
// the mode switch, and keys for the current input mode.
#include <cstdint>
#include <cstdio>

#include "app/Tallywick.h"
#include "app/state.h"

namespace {

constexpr std::uint32_t kBackquote = 96;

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
    {'w', false,
     [](Tallywick&) {
         if (platform::Window* window = platform::application().keyWindow()) {
             window->performClose();
         }
     }},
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

} // namespace

void Tallywick::keyDown(platform::Event& event) {
    const std::uint32_t repeat = event.isARepeat() ? 1 : 0;
    const std::uint32_t modifiers = event.modifierFlags();
    const std::u16string& characters = event.characters();
    // A press that produced no character (a dead key) has nothing to route.
    if (characters.empty()) return;
    handleKey(characters[0], modifiers, repeat);
}

void Tallywick::handleKey(std::uint32_t character, std::uint32_t modifiers, std::uint32_t repeat) {
    if (modifiers & platform::modifier::command) {
        runShortcut(*this, character, repeat);
        return;
    }
    // Every other key first brings the display back, so it acts on what the
    // user sees.
    shell::collapsed = 0;
    userDefaults->setInteger(0, "collapsed");
    collapse();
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
