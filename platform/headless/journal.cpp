/*
 * Turns text and events into one-line journal entries. quoted escapes a string so that no entry
 * spans lines. describe builds an event's line from its type name (typeName), its key details and
 * its window title.
 */
#include "platform/headless/journal.h"

#include <cstdio>

#include "platform/event.h"
#include "platform/text.h"
#include "platform/window.h"

namespace platform::headless {

std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        // Read as unsigned so that bytes from 0x80 up are not taken for control characters; they
        // pass through unchanged and keep UTF-8 text readable.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            // Room for the four characters of \xNN plus the terminator; byte 0x01 becomes \x01.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

namespace {

std::string typeName(EventType type) {
    switch (type) {
    case EventType::leftMouseDown:
        return "leftMouseDown";
    case EventType::leftMouseUp:
        return "leftMouseUp";
    case EventType::rightMouseDown:
        return "rightMouseDown";
    case EventType::rightMouseUp:
        return "rightMouseUp";
    case EventType::keyDown:
        return "keyDown";
    case EventType::keyUp:
        return "keyUp";
    case EventType::systemDefined:
        return "systemDefined";
    }
    // Reached only for a value outside the listed cases, which then shows as its number.
    return "type " + std::to_string(static_cast<int>(type));
}

} // namespace

std::string describe(const Event& event) {
    std::string text = typeName(event.type());
    if (event.type() == EventType::systemDefined) {
        text += " subtype " + std::to_string(event.subtype());
    }
    if (event.type() == EventType::keyDown || event.type() == EventType::keyUp) {
        // Function keys such as Clear lie in the private use area: show the
        // code so that a reader can tell them apart.
        text += ' ' + quoted(utf8FromUtf16(event.characters()));
        // Only the first UTF-16 unit is checked: a first unit of 0xE000 appends " (57344)" after
        // the quoted text.
        if (!event.characters().empty() && event.characters()[0] >= 0xE000 &&
            event.characters()[0] <= 0xF8FF) {
            text += " (" + std::to_string(event.characters()[0]) + ")";
        }
        char flags[32];
        std::snprintf(flags, sizeof flags, " modifiers 0x%X", event.modifierFlags());
        text += flags;
        if (event.isARepeat()) text += " repeat";
    }
    // Every line ends with the window title, or none when the event has no window.
    text += " window ";
    text += event.window() ? event.window()->title() : "none";
    return text;
}

} // namespace platform::headless
