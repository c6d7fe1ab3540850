// Qt key presses as the program's key events (event.h).
//
// Modifiers: Ctrl is command, Alt is option, Super is control, Shift is
// shift. Characters are what the key types with the modifiers applied, with
// the keys that type nothing printable given the characters the program
// knows them by:
//
//   Backspace 127, Return 13, keypad Enter 3, Escape 27, Tab 9, Shift+Tab 25
//   Clear 63289: the X Clear key (Qt's Key_Delete with keysym 0xff0b) and
//                keypad 5 without Num Lock (Qt's Key_Clear)
//   Insert 63271 (with Shift it pastes; alone, like the next keys, it adds
//                nothing)
//   Delete (forward), arrows, Home, End, Page Up/Down, F1-F12: the desktop's
//                function-key characters from 0xF700 up, which add nothing
//   Alt+p π (960), Alt+v √ (8730), as on the keyboard the program comes from
//
// With Ctrl, Qt's text is a control character; the character is then the
// key's own, with Shift applied: Ctrl+Shift+b gives "B".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include <Qt>

class QKeyEvent;

namespace platform::qt {

struct KeyPress {
    std::u16string characters;
    std::uint32_t modifierFlags = 0;
    bool isARepeat = false;

    friend bool operator==(const KeyPress&, const KeyPress&) = default;
};

// The event's flags (event.h: modifier) for Qt's modifiers.
std::uint32_t modifierFlags(Qt::KeyboardModifiers modifiers);

// The key press the program sees, or nothing for a press that types nothing
// it knows: a modifier key alone, a dead key, a key without text.
std::optional<KeyPress> translateKey(const QKeyEvent& event);

} // namespace platform::qt
