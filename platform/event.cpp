/*
 * Named constructors that set only the fields their kind of event uses; the rest keep the defaults
 * of event.h: no modifiers, empty characters, not a repeat, no native event.
 */
#include "platform/event.h"

#include <utility>

namespace platform {

Event Event::keyDown(std::u16string characters, std::uint32_t modifierFlags, bool isARepeat,
                     Window* window) {
    Event event(EventType::keyDown, 0, window);
    event.characters_ = std::move(characters);
    event.modifierFlags_ = modifierFlags;
    event.isARepeat_ = isARepeat;
    return event;
}

Event Event::leftMouseDown(Window* window) {
    return Event(EventType::leftMouseDown, 0, window);
}

Event Event::hotKeyPressed() {
    // No window and no characters: the subtype alone marks a hot-key press.
    return Event(EventType::systemDefined, kHotKeyPressedSubtype, nullptr);
}

Event Event::applicationActivated(bool active) {
    // true gives subtype 1 and false gives subtype 2; the shared default dispatch reads these to
    // become or resign active.
    return Event(EventType::appKitDefined,
                 active ? kApplicationActivatedSubtype : kApplicationDeactivatedSubtype, nullptr);
}

Event Event::ofType(EventType type, int subtype, Window* window) {
    return Event(type, subtype, window);
}

} // namespace platform
