// What a key read from the terminal means: a key press for the program (the
// characters and modifier flags the desktop backends produce for it), a key
// the panel in front handles itself, or a report of the terminal (focus,
// bracketed paste, resize). Pure: it only maps codes.
#pragma once

#include <cstdint>
#include <string>

namespace platform::tui {

// Key codes this backend teaches the terminal library for sequences that
// terminfo often leaves out (terminal.cpp registers them with define_key).
enum ExtraKey : int {
    kFocusInKey = 0x7000, // ESC [ I
    kFocusOutKey,         // ESC [ O
    kPasteBeginKey,       // ESC [ 2 0 0 ~
    kPasteEndKey,         // ESC [ 2 0 1 ~
    kClearKey,            // keypad 5 without Num Lock: ESC [ E, ESC O E, ESC [ G, ESC O u
};

// What the front panel does with a navigation key.
enum class Navigation { up, down, pageUp, pageDown, home, end, next, previous };

struct KeyInput {
    enum class Kind {
        ignore,     // nothing to do
        press,      // a key press for the program: characters, modifierFlags
        navigate,   // handled by the front panel: navigation
        nextPanel,  // the keyboard goes to the next panel (or the strip)
        menu,       // the status item's menu opens or closes
        focusIn,    // the terminal got the focus
        focusOut,   // the terminal lost it
        pasteBegin, // bracketed paste: what follows is pasted text
        pasteEnd,
        resize,
    };
    Kind kind = Kind::ignore;
    // press: the characters; navigate: those of Up and Down, for the program
    // when the keyboard is at the strip.
    std::u16string characters;
    std::uint32_t modifierFlags = 0;
    Navigation navigation = Navigation::up;
};

// A key as the terminal library reports it: a character (isKeyCode false,
// code a Unicode code point, or a byte outside UTF-8 in another locale) or a
// key code (KEY_... or an ExtraKey); alt when it came after an Escape.
KeyInput decodeKey(bool isKeyCode, std::uint32_t code, bool alt);

} // namespace platform::tui
