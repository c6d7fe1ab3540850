/*
 * Turns Qt key events into the program's KeyPress by mapping Qt's modifiers to the event flags and
 * choosing the characters in order of precedence. Keys that type nothing printable get fixed codes
 * first, then Alt+p and Alt+v give π and √, then presses with Ctrl use the key itself, and any
 * other press uses Qt's text. A modifier key pressed alone, or a press that ends up with no
 * characters, gives no KeyPress.
 */
#include "platform/qt/keys.h"

#include <QKeyEvent>

#include "platform/event.h"

namespace platform::qt {

namespace {

constexpr quint32 kClearKeysym = 0xff0b; // X's Clear key, which Qt calls Key_Delete

// Characters of the keys that type nothing printable.
constexpr char16_t kBackTab = 25;
constexpr char16_t kEscape = 27;
constexpr char16_t kTab = 9;
constexpr char16_t kUpArrow = 0xF700;
constexpr char16_t kDownArrow = 0xF701;
constexpr char16_t kLeftArrow = 0xF702;
constexpr char16_t kRightArrow = 0xF703;
// Because F1 to F35 are consecutive, F12 is kF1 + 11.
constexpr char16_t kF1 = 0xF704; // F1 to F35 follow in order
constexpr char16_t kForwardDelete = 0xF728;
constexpr char16_t kHome = 0xF729;
constexpr char16_t kEnd = 0xF72B;
constexpr char16_t kPageUp = 0xF72C;
constexpr char16_t kPageDown = 0xF72D;

// Key_unknown counts here too, so such presses are dropped like a modifier key pressed alone.
bool isModifierKey(int key) {
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Mode_switch:
    case Qt::Key_unknown:
        return true;
    default:
        return false;
    }
}

// The character of a key that types nothing printable, or 0 for any other.
char16_t specialKey(const QKeyEvent& event) {
    switch (event.key()) {
    case Qt::Key_Backspace:
        return key::deleteKey;
    case Qt::Key_Return:
        return key::returnKey;
    case Qt::Key_Enter:
        return key::enter;
    case Qt::Key_Clear:
        return key::clear;
    case Qt::Key_Delete:
        // Qt reports X's Clear key as Key_Delete; the native keysym tells them apart, so only a
        // real Delete becomes forward delete.
        return event.nativeVirtualKey() == kClearKeysym ? key::clear : kForwardDelete;
    case Qt::Key_Escape:
        return kEscape;
    case Qt::Key_Tab:
        return kTab;
    case Qt::Key_Backtab:
        return kBackTab;
    case Qt::Key_Up:
        return kUpArrow;
    case Qt::Key_Down:
        return kDownArrow;
    case Qt::Key_Left:
        return kLeftArrow;
    case Qt::Key_Right:
        return kRightArrow;
    case Qt::Key_Insert:
        return key::insert;
    case Qt::Key_Home:
        return kHome;
    case Qt::Key_End:
        return kEnd;
    case Qt::Key_PageUp:
        return kPageUp;
    case Qt::Key_PageDown:
        return kPageDown;
    default:
        if (event.key() >= Qt::Key_F1 && event.key() <= Qt::Key_F35) {
            // For example, Key_F5 gives kF1 + 4, that is 0xF708.
            return static_cast<char16_t>(kF1 + (event.key() - Qt::Key_F1));
        }
        return 0;
    }
}

bool isPrintable(char16_t c) {
    // This rejects the C0 control characters below 0x20 and DEL.
    return c >= 0x20 && c != 0x7F;
}

// The character of a press with Ctrl: Qt's text is a control character then,
// so take the key itself, applying Shift to letters.
std::u16string commandCharacters(const QKeyEvent& event) {
    const int key = event.key();
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const bool shift = event.modifiers() & Qt::ShiftModifier;
        // For example, Ctrl+Shift+B gives 'A' + 1 = 'B', and without Shift it gives 'b'.
        return std::u16string(1, static_cast<char16_t>((shift ? 'A' : 'a') + (key - Qt::Key_A)));
    }
    const QString text = event.text();
    // For keys that are not letters, Qt's text is used when its first character prints. Otherwise
    // a key code in the printable ASCII range is used as the character itself.
    if (!text.isEmpty() && isPrintable(text.at(0).unicode())) return text.toStdU16String();
    if (key >= 0x20 && key < 0x7F) return std::u16string(1, static_cast<char16_t>(key));
    return {};
}

} // namespace

std::uint32_t modifierFlags(Qt::KeyboardModifiers modifiers) {
    std::uint32_t flags = 0;
    if (modifiers & Qt::ShiftModifier) flags |= modifier::shift;
    if (modifiers & Qt::ControlModifier) flags |= modifier::command;
    if (modifiers & Qt::AltModifier) flags |= modifier::option;
    if (modifiers & Qt::MetaModifier) flags |= modifier::control;
    return flags;
}

std::optional<KeyPress> translateKey(const QKeyEvent& event) {
    // A modifier key alone never becomes a KeyPress.
    if (isModifierKey(event.key())) return std::nullopt;
    KeyPress press;
    press.modifierFlags = modifierFlags(event.modifiers());
    press.isARepeat = event.isAutoRepeat();
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    // Special keys take precedence over every modifier, so Ctrl+Backspace is still deleteKey.
    if (const char16_t special = specialKey(event)) {
        press.characters.assign(1, special);
    } else if ((modifiers & Qt::AltModifier) && !(modifiers & Qt::ShiftModifier) &&
               (event.key() == Qt::Key_P || event.key() == Qt::Key_V)) {
        press.characters.assign(1, event.key() == Qt::Key_P ? key::pi : key::squareRoot);
    } else if (modifiers & Qt::ControlModifier) {
        press.characters = commandCharacters(event);
    } else {
        press.characters = event.text().toStdU16String();
    }
    if (press.characters.empty()) return std::nullopt; // a dead key, or one without text
    return press;
}

} // namespace platform::qt
