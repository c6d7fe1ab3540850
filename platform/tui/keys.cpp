#include "platform/tui/keys.h"

#include <curses.h>

#include "platform/event.h"

namespace platform::tui {

namespace {

constexpr char16_t kForwardDelete = 0xF728;

KeyInput press(char16_t character, std::uint32_t modifiers = 0) {
    KeyInput input;
    input.kind = KeyInput::Kind::press;
    input.characters.assign(1, character);
    input.modifierFlags = modifiers;
    return input;
}

KeyInput of(KeyInput::Kind kind) {
    KeyInput input;
    input.kind = kind;
    return input;
}

KeyInput navigate(Navigation navigation) {
    KeyInput input;
    input.kind = KeyInput::Kind::navigate;
    input.navigation = navigation;
    return input;
}

KeyInput decodeKeyCode(std::uint32_t code) {
    switch (code) {
    case KEY_BACKSPACE:
        return press(key::deleteKey);
    case KEY_ENTER:
        return press(key::enter);
    case KEY_B2:
    case kClearKey:
        return press(key::clear);
    case KEY_SIC: // Shift+Insert pastes
        return press(key::insert, modifier::shift);
    case KEY_IC:
        return press(key::insert);
    case KEY_DC:
        return press(kForwardDelete);
    // Ctrl+; never reaches a terminal program, and Ctrl+b is often a
    // multiplexer's prefix.
    case KEY_F(2):
        return press(u';', modifier::command);
    case KEY_F(3):
        return press(u'b', modifier::command);
    case KEY_F(6):
        return of(KeyInput::Kind::nextPanel);
    // The menu the desktop opens with a right click on the strip.
    case KEY_F(10):
        return of(KeyInput::Kind::menu);
    // Up and Down carry their characters for the program (input.cpp).
    case KEY_UP: {
        KeyInput input = navigate(Navigation::up);
        input.characters = {key::upArrow};
        return input;
    }
    case KEY_DOWN: {
        KeyInput input = navigate(Navigation::down);
        input.characters = {key::downArrow};
        return input;
    }
    case KEY_LEFT:
        return navigate(Navigation::up);
    case KEY_RIGHT:
        return navigate(Navigation::down);
    case KEY_PPAGE:
        return navigate(Navigation::pageUp);
    case KEY_NPAGE:
        return navigate(Navigation::pageDown);
    case KEY_HOME:
        return navigate(Navigation::home);
    case KEY_END:
        return navigate(Navigation::end);
    case KEY_BTAB:
        return navigate(Navigation::previous);
    case KEY_RESIZE:
        return of(KeyInput::Kind::resize);
    case kFocusInKey:
        return of(KeyInput::Kind::focusIn);
    case kFocusOutKey:
        return of(KeyInput::Kind::focusOut);
    case kPasteBeginKey:
        return of(KeyInput::Kind::pasteBegin);
    case kPasteEndKey:
        return of(KeyInput::Kind::pasteEnd);
    default:
        return {};
    }
}

} // namespace

KeyInput decodeKey(bool isKeyCode, std::uint32_t code, bool alt) {
    if (isKeyCode) return decodeKeyCode(code);
    const std::uint32_t option = alt ? modifier::option : 0;
    switch (code) {
    case '\t':
        return alt ? KeyInput{} : navigate(Navigation::next);
    case '\r':
    case '\n':
        return press(key::returnKey, option);
    // Terminals send Backspace as either; Ctrl+h is therefore Backspace.
    case 0x08:
    case 0x7F:
        return press(key::deleteKey, option);
    case 0x1B:
        return alt ? KeyInput{} : press(key::escape);
    default:
        break;
    }
    if (code >= 1 && code <= 26) {
        // Ctrl+letter, as the desktop's Ctrl shortcuts.
        return press(static_cast<char16_t>(u'a' + (code - 1)), modifier::command | option);
    }
    if (code < 0x20) return {}; // Ctrl+@, Ctrl+\ and the like
    // C1 controls, UTF-16 halves and characters beyond the program's 16 bits
    // are no keys of a keyboard the program knows.
    if ((code >= 0x7F && code < 0xA0) || (code >= 0xD800 && code <= 0xDFFF) || code > 0xFFFF)
        return {};
    if (alt && code == 'p') return press(key::pi, modifier::option);
    if (alt && code == 'v') return press(key::squareRoot, modifier::option);
    return press(static_cast<char16_t>(code), option);
}

} // namespace platform::tui
