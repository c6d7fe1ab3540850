// Events as the program's application object receives them.
//
// The backend hands every event to the EventSink installed with
// Application::setEventSink, and nothing but events. It performs the
// desktop's own handling of an event (typing into a focused field, clicking a
// button) only when the sink asks for it with Application::defaultDispatch.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

class Window;

enum class EventType : int {
    leftMouseDown = 1,
    leftMouseUp = 2,
    rightMouseDown = 3,
    rightMouseUp = 4,
    keyDown = 10,
    keyUp = 11,
    appKitDefined = 13,
    systemDefined = 14,
};

// Subtypes of the app-kit-defined events by which the desktop tells that it
// gave the program the keyboard, or gave it to another program.
inline constexpr int kApplicationActivatedSubtype = 1;
inline constexpr int kApplicationDeactivatedSubtype = 2;

// Subtype of the system-defined event that reports a press of a registered
// hot key (hot_key.h).
inline constexpr int kHotKeyPressedSubtype = 6;

// Bits of Event::modifierFlags. On Linux command is Ctrl, option is Alt and
// control is Super.
namespace modifier {
inline constexpr std::uint32_t shift = 0x20000;
inline constexpr std::uint32_t control = 0x40000;
inline constexpr std::uint32_t option = 0x80000;
inline constexpr std::uint32_t command = 0x100000;
} // namespace modifier

// Characters of the keys that have no printable character of their own.
namespace key {
inline constexpr char16_t enter = 3;           // keypad Enter
inline constexpr char16_t escape = 27;         // Escape
inline constexpr char16_t returnKey = 13;      // Return
inline constexpr char16_t deleteKey = 127;     // Backspace
inline constexpr char16_t clear = 0xF739;      // Clear (keypad 5 without Num Lock)
inline constexpr char16_t insert = 0xF727;     // Insert (Shift+Insert pastes)
inline constexpr char16_t upArrow = 0xF700;    // Up
inline constexpr char16_t downArrow = 0xF701;  // Down
inline constexpr char16_t pi = 0x03C0;         // π (Alt+p)
inline constexpr char16_t squareRoot = 0x221A; // √ (Alt+v)
// Keys that move through a window's controls.
inline constexpr char16_t tab = 9;
inline constexpr char16_t backTab = 25; // Shift+Tab
} // namespace key

class Event {
  public:
    // A key press. characters: what the key produced with the modifiers
    // applied, as UTF-16 (command-shift-b gives "B").
    static Event keyDown(std::u16string characters, std::uint32_t modifierFlags, bool isARepeat,
                         Window* window);
    static Event leftMouseDown(Window* window);
    // A press of a registered hot key: system-defined, subtype 6, no window.
    static Event hotKeyPressed();
    // The desktop gave the program the keyboard (active) or took it away:
    // app-kit-defined, no window. Its default dispatch changes the activity.
    static Event applicationActivated(bool active);
    // Any other event; the program gives these to the default dispatch.
    static Event ofType(EventType type, int subtype, Window* window);

    EventType type() const { return type_; }
    int subtype() const { return subtype_; }
    // The window the event belongs to; null when it belongs to none (the
    // status item, a hot key).
    Window* window() const { return window_; }
    std::uint32_t modifierFlags() const { return modifierFlags_; }
    const std::u16string& characters() const { return characters_; }
    bool isARepeat() const { return isARepeat_; }

    // The backend's own event behind this one, for its default dispatch;
    // null for events made up by tests.
    void* native() const { return native_; }
    void setNative(void* native) { native_ = native; }

  private:
    Event(EventType type, int subtype, Window* window)
        : type_(type), subtype_(subtype), window_(window) {}

    EventType type_;
    int subtype_;
    Window* window_;
    std::uint32_t modifierFlags_ = 0;
    std::u16string characters_;
    bool isARepeat_ = false;
    void* native_ = nullptr;
};

// Implemented by the program's application object.
class EventSink {
  public:
    virtual void sendEvent(Event& event) = 0;

  protected:
    ~EventSink() = default;
};

} // namespace platform
