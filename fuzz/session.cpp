/*
 * Drives the program through the headless backend and checks it after every event. step decodes
 * one event from the input bytes and hands it to deliver, which runs it, notices a "terminate"
 * line in the backend journal and checks the invariants. reset brings the desktop, the interface,
 * the program's modes and the engine and graph globals back to their state after start-up, then
 * compares a Digest of that state with the baseline taken by the constructor's reset.
 * VariableTable snapshots the variable hash table so reset can undo assignments, and PasteWatch
 * with checkPaste adds rules that only a paste must keep.
 */
#include "fuzz/session.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "app/state.h"
#include "engine/evaluator.h"
#include "graph/graph_data.h"
#include "platform/interface.h"
#include "platform/text.h"

namespace fuzzing {

namespace {

namespace headless = platform::headless;
namespace modifier = platform::modifier;
using platform::Event;
using platform::EventType;

// Keys beyond plain ASCII: the ones the program gives a meaning, characters
// with and without a Mac OS Roman byte, code units that are no character on
// their own, and a press that produced no character at all.
const std::array<std::u16string, 16> kSpecialKeys = {
    std::u16string(1, platform::key::clear),
    u"\u03C0",                           // pi
    u"\u221A",                           // square root
    u"\uF700",                           // up arrow
    u"\uF704",                           // F1
    u"\u00E9",                           // e acute: Mac OS Roman 0x8E
    u"\u20AC",                           // euro sign: Mac OS Roman 0xDB
    u"\u03A9",                           // capital omega: Mac OS Roman 0xBD
    std::u16string(1, char16_t{0xD800}), // a lone high surrogate
    u"\uFFFF",                           // a noncharacter
    u"\u0080",                           // a C1 control: no Mac OS Roman byte
    u"\u00FF",                           // y diaeresis: Mac OS Roman 0xD8
    u"\U0001F600",                       // beyond the first plane: two units
    u"",                                 // a dead key
    u"ab",                               // two characters at once
    u"\uF8FF",                           // private use: Mac OS Roman 0xF0
};

// One way of pressing a key for codes 0x91 to 0x9F: the modifier bits sent, whether the press is
// an auto-repeat, and whether a window byte is read after the character byte.
struct ModifiedKey {
    std::uint32_t modifiers;
    bool repeat;
    bool withWindow; // a window byte follows the character
};

// Codes 91 to 9F.
constexpr std::array<ModifiedKey, 15> kModifiedKeys = {{
    {modifier::command, false, false},
    {modifier::command, true, false},
    {modifier::command | modifier::shift, false, false},
    {modifier::command | modifier::shift, true, false},
    {modifier::command | modifier::option, false, false},
    {modifier::command | modifier::control, false, false},
    {modifier::option, false, false},
    {modifier::control, false, false},
    {modifier::shift, false, false},
    {modifier::option | modifier::control | modifier::shift, false, false},
    {0, true, false},
    {modifier::command, false, true},
    {0, false, true},
    {modifier::command, true, true},
    {0xFFFFFFFFu, false, false}, // every bit, the unknown ones too
}};

// Texts a user may leave in a bound field: numbers, the values that are no
// ordinary numbers, text where a number belongs.
constexpr std::array<std::string_view, 16> kBoundTexts = {
    "-12",   "12",    "0",   "0.1", "nan",  "inf", "-inf",     "1e39",
    "1e308", "-1e39", "abc", "",    "  5x", "-0",  "4.9e-324", "1e-320",
};

// Action names that code 0xAD passes to backend_.trigger, picked by the next byte modulo five.
constexpr std::array<std::string_view, 5> kButtons = {
    "convertButton", "moveLeftButton", "moveRightButton", "applyButton", "boundsButton",
};

// Texts another program may leave on the clipboard: what a user pastes, and
// what a paste must survive.
const std::array<std::string, 16>& clipboardTexts() {
    // A function-local static, so these strings, some built from counts or from a character list
    // that keeps embedded NULs, are constructed on first use. The last two are far longer than a
    // 1023-byte command line.
    static const std::array<std::string, 16> texts = {
        "",
        "\n",
        "2*(3+4)\n+1",
        "  2.5e3",
        "-5",
        "3.14.15",
        "\u03C0+\u221A4", // \u takes four digits: the root of 4
        std::string{'1', '\0', '+', '\0', '2'},
        "\xff\xfe\xc3(2\xe2\x82)",
        "\x01\x03\x7f\x1b\t\r9",
        "g[x^2]",
        "d[x*x,3]",
        "1>x\r\n2",
        "`\uF739\uF728\u4E2D\U0001F600",
        std::string(4096, '9') + "\n1",
        std::string(2000, '\0') + "7",
    };
    return texts;
}

// An event type that code 0xA8 sends as a raw event, with the name used in its description.
struct PassedOn {
    EventType type;
    const char* name;
};
constexpr std::array<PassedOn, 5> kPassedOn = {{
    {EventType::keyUp, "keyUp"},
    {EventType::leftMouseUp, "leftMouseUp"},
    {EventType::rightMouseDown, "rightMouseDown"},
    {EventType::rightMouseUp, "rightMouseUp"},
    {EventType::systemDefined, "systemDefined"},
}};

// ASCII bytes stand for themselves; any byte from 0x80 up picks one of the 16 special keys by its
// low four bits, e.g. 0x93 and 0xA3 both give the up arrow.
std::u16string characterOf(std::uint8_t code) {
    if (code < 0x80) return std::u16string(1, static_cast<char16_t>(code));
    return kSpecialKeys[code & 15];
}

// Names a press by its UTF-16 code units in decimal, e.g. "key 960" for pi; the dead key's empty
// string gets its own text.
std::string describeKey(const std::u16string& characters) {
    std::string text = "key";
    for (char16_t unit : characters) text += ' ' + std::to_string(unit);
    return characters.empty() ? "key (no character)" : text;
}

// Ctrl+v, and Shift+Insert without Ctrl: the presses the key routing pastes on.
bool isPaste(const std::u16string& characters, std::uint32_t modifiers) {
    // A dead key has no first character to test.
    if (characters.empty()) return false;
    // With command held, only 'v' pastes, whatever other bits are set, so the all-bits entry with
    // 'v' counts as a paste too.
    if (modifiers & modifier::command) return characters[0] == u'v';
    // Without command, Insert pastes only when shift is among the modifiers.
    return characters[0] == platform::key::insert && (modifiers & modifier::shift);
}

// True when a NUL lies within the first size bytes, so the buffer reads as a terminated C string.
bool terminatedNul(const char* text, std::size_t size) {
    return std::memchr(text, '\0', size) != nullptr;
}

// What the headless field shows for a value written with setDoubleValue.
std::string numberText(double value) {
    char text[64];
    // Seventeen significant digits tell any two distinct finite doubles apart, so a digest entry
    // differs whenever the value does.
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

// Standard output is flushed first so the program's diagnostics come out ahead of this message;
// abort then ends the run on the failing input.
void fail(const std::string& what, const std::string& after) {
    std::fflush(stdout);
    std::fprintf(stderr, "tallywick: invariant broken after %s: %s\n", after.c_str(), what.c_str());
    std::abort();
}

// Records the table header and, for every node in every bucket chain, its address, next link, data
// pointer and the double it points to, as they are when the session starts.
void VariableTable::take(const kernkit::HashTable& table) {
    table_ = table;
    nodes_.clear();
    for (kernkit::HashNode* head : table.head)
        for (kernkit::HashNode* node = head; node != nullptr; node = node->next)
            nodes_.push_back({node, node->next, node->data, *static_cast<double*>(node->data)});
}

// The header goes back first, then each recorded node's link, pointer and value, so every start-up
// variable holds its start-up value and nodes added since are no longer reachable from a bucket,
// though they stay allocated.
void VariableTable::restore(kernkit::HashTable& table) const {
    table = table_;
    for (const Node& n : nodes_) {
        n.node->next = n.next;
        n.node->data = n.data;
        *static_cast<double*>(n.data) = n.value;
    }
}

// The state a reset must bring back, as named texts, so that a difference
// can be reported by name.
struct Session::Digest {
    // Kept in insertion order: reset compares entries by position with the baseline, so digest
    // must add them in the same order on every call.
    std::vector<std::pair<std::string, std::string>> items;

    void add(std::string name, std::string value) {
        items.emplace_back(std::move(name), std::move(value));
    }
    // Numbers are kept as decimal text so every entry compares and prints alike; bool arguments
    // take this overload and come out as 1 or 0.
    void add(std::string name, long value) { add(std::move(name), std::to_string(value)); }
};

// Starts the program once, records the start-up bound texts, unit count and variables before any
// event can change them, delivers the events that set up lasting observers, then resets.
Session::Session() {
    program_.start();
    ui_ = backend_.interfaceObjects();
    for (platform::TextField* field : {ui_->xMin, ui_->xMax, ui_->yMin, ui_->yMax})
        initialBounds_.push_back(field->stringValue());
    initialUnits_ = ui_->unitFrom->numberOfItems();
    variables_.take(engine::varTable);

    // The first event registers the activation observers, once for the
    // whole run: deliver it now, so that every input finds them in place.
    deliver("first event", [&] {
        Event event = Event::ofType(EventType::keyUp, 0, nullptr);
        backend_.sendEvent(event);
    });
    // One activation and deactivation, so the activation observers have run and the program ends
    // inactive before the first reset.
    deliver("activate", [&] { backend_.activate(); });
    deliver("deactivate", [&] { backend_.deactivate(); });
    // This first reset has no baseline yet and stores its digest as the baseline.
    reset();
}

Session::~Session() = default;

// Picks a target window from a byte's remainder modulo 6, with 0 meaning none: 9 gives the bounds
// window and 12 no window, which a click treats as the status item.
platform::Window* Session::windowAt(std::uint8_t number) const {
    switch (number % 6) {
    case 1:
        return ui_->prefsWindow;
    case 2:
        return ui_->unitWindow;
    case 3:
        return ui_->boundsWindow;
    case 4:
        return ui_->graphWindow;
    case 5:
        return ui_->tapeWindow;
    default:
        return nullptr;
    }
}

// Runs one action and returns whether the program still runs. A "terminate" line appended to the
// backend journal during the action counts one termination and returns false, so step stops
// delivering the input's remaining events; the invariants are checked after the action either way.
template <class Act> bool Session::deliver(const std::string& what, Act act) {
    // Only lines appended after this size are scanned, so a termination journaled by an earlier
    // action is not counted again.
    const std::vector<std::string>& journal = backend_.journal().lines();
    const std::size_t before = journal.size();
    ++events_;
    act();
    bool ended = false;
    for (std::size_t k = before; k < journal.size(); ++k)
        ended = ended || journal[k] == "terminate";
    if (ended) ++terminations_;
    checkInvariants(what);
    return !ended;
}

// Decodes one event from the next byte: below 0x80 a plain key, 0x80 to 0x8F a special key, 0x90 a
// key built from two more bytes, 0x91 to 0x9F a modified key, 0xA0 to 0xB6 desktop and interface
// actions, and anything higher a plain key again. Returns false once the program has ended.
bool Session::step(ByteStream& bytes) {
    const std::uint8_t code = bytes.next();
    auto key = [&](std::u16string characters, std::uint32_t modifiers, bool repeat,
                   platform::Window* window) {
        std::string what = describeKey(characters);
        if (modifiers != 0) what += " modifiers " + std::to_string(modifiers);
        if (repeat) what += " repeat";
        if (window != nullptr) what += " in " + window->title();
        // Only a paste gets the extra check, so only then is the state sampled before the press.
        if (!isPaste(characters, modifiers)) {
            return deliver(
                what, [&] { backend_.pressKey(std::move(characters), modifiers, repeat, window); });
        }
        const PasteWatch before = watchPaste();
        const bool going = deliver(
            what, [&] { backend_.pressKey(std::move(characters), modifiers, repeat, window); });
        checkPaste(before, what);
        return going;
    };
    auto clipboard = [&](std::string text, std::string what) {
        return deliver("clipboard gets " + what,
                       [&] { backend_.generalPasteboard().putText(text); });
    };
    auto ticks = [&](int count) {
        for (int k = 0; k < count; ++k) deliver("tick", [&] { backend_.tick(); });
        return true;
    };
    auto select = [&](headless::PopUpButton* list, std::string_view name, bool sendAction) {
        // The byte is read as signed, so indices from -128 to 127 are tried, e.g. 0xFF selects -1.
        const int index = static_cast<std::int8_t>(bytes.next());
        return deliver("choose " + std::string(name) + " entry " + std::to_string(index), [&] {
            list->selectItemAtIndex(index); // outside the list: no selection
            // Only the category and hot-key lists send their action here; the two unit lists are
            // selected without one.
            if (sendAction) backend_.trigger(name);
        });
    };
    auto boundField = [&](std::uint8_t number) {
        const std::array<headless::TextField*, 4> fields = {ui_->xMin, ui_->xMax, ui_->yMin,
                                                            ui_->yMax};
        // Only the low two bits pick the field, so a caller may use the other bits for something
        // else, as 0xAF does for the text.
        return fields[number & 3];
    };

    if (code < 0x80) return key(std::u16string(1, static_cast<char16_t>(code)), 0, false, nullptr);
    if (code < 0x90) return key(kSpecialKeys[code & 15], 0, false, nullptr);
    if (code == 0x90) {
        // The high byte is read in its own statement, so the two reads happen in a fixed order;
        // inside one expression their order would be unspecified. 0xD8 then 0x00 gives a lone
        // surrogate.
        const auto high = static_cast<char16_t>(bytes.next() << 8);
        return key(std::u16string(1, static_cast<char16_t>(high | bytes.next())), 0, false,
                   nullptr);
    }
    if (code < 0xA0) {
        // Maps 0x91 to 0x9F onto the 15 entries, e.g. 0x9F gives the entry with every modifier
        // bit.
        const ModifiedKey& kind = kModifiedKeys[code - 0x91];
        // The character byte comes before the window byte in the stream.
        std::u16string characters = characterOf(bytes.next());
        platform::Window* window = kind.withWindow ? windowAt(bytes.next()) : nullptr;
        return key(std::move(characters), kind.modifiers, kind.repeat, window);
    }
    switch (code) {
    case 0xA0:
    case 0xA1:
    case 0xA2:
    case 0xA3:
        // Codes 0xA0 to 0xA3 give one to four ticks.
        return ticks(code - 0xA0 + 1);
    case 0xA4:
        return deliver("hot key", [&] { backend_.pressHotKey(); });
    case 0xA5: {
        platform::Window* window = windowAt(bytes.next());
        return deliver(std::string("click in ") + (window ? window->title() : "status item"),
                       [&] { backend_.clickMouse(window); });
    }
    case 0xA6:
        return deliver("desktop activates", [&] { backend_.activate(); });
    case 0xA7:
        return deliver("desktop deactivates", [&] { backend_.deactivate(); });
    case 0xA8: {
        const std::uint8_t kind = bytes.next();
        const PassedOn& passed = kPassedOn[kind % kPassedOn.size()];
        // One byte picks both the event type, by its remainder by five, and the window, by its
        // quotient: 17 gives rightMouseDown in window 3, the bounds window.
        platform::Window* window = windowAt(static_cast<std::uint8_t>(kind / kPassedOn.size()));
        // Only systemDefined events read a subtype byte; the others use 0.
        const int subtype = passed.type == EventType::systemDefined ? bytes.next() : 0;
        return deliver(std::string(passed.name) + " subtype " + std::to_string(subtype), [&] {
            Event event = Event::ofType(passed.type, subtype, window);
            backend_.sendEvent(event);
        });
    }
    case 0xA9:
        return select(ui_->unitPopUp, "unitPopUp", true);
    case 0xAA:
        return select(ui_->unitFrom, "unitFrom", false);
    case 0xAB:
        return select(ui_->unitTo, "unitTo", false);
    case 0xAC:
        return select(ui_->hotKeyPopUp, "hotKeyPopUp", true);
    case 0xAD: {
        const std::string_view button = kButtons[bytes.next() % kButtons.size()];
        return deliver("click " + std::string(button), [&] { backend_.trigger(button); });
    }
    case 0xAE: {
        const platform::MenuEntry& entry =
            platform::kMenuEntries[bytes.next() % platform::kMenuEntries.size()];
        return deliver("menu " + std::string(entry.title),
                       [&] { backend_.chooseMenuItem(std::string(entry.title)); });
    }
    case 0xAF: {
        const std::uint8_t choice = bytes.next();
        headless::TextField* field = boundField(choice);
        // Bits 2 to 7 pick one of the 16 texts: choice 0x0D sets xMax to "0.1".
        const std::string_view text = kBoundTexts[(choice >> 2) % kBoundTexts.size()];
        return deliver("set " + field->name() + " to \"" + std::string(text) + '"',
                       [&] { field->setStringValue(std::string(text)); });
    }
    case 0xB0: {
        headless::TextField* field = boundField(bytes.next());
        std::string text;
        // A length byte modulo 64, then that many raw bytes; NUL bytes among them stay in the
        // std::string.
        for (int n = bytes.next() % 64; n > 0; --n) text += static_cast<char>(bytes.next());
        return deliver("set " + field->name() + " to bytes", [&] { field->setStringValue(text); });
    }
    case 0xB1: {
        headless::TextField* field = boundField(bytes.next());
        // Triggers the action named after the field, which is what Return in that field sends.
        return deliver("Return in " + field->name(), [&] { backend_.trigger(field->name()); });
    }
    case 0xB2:
        // Up to 255 ticks from one byte; a zero byte delivers none and the input goes on.
        return ticks(bytes.next());
    case 0xB3: {
        // The byte picks one of the 16 clipboard texts by its remainder.
        const std::uint8_t choice = bytes.next() % clipboardTexts().size();
        return clipboard(clipboardTexts()[choice], "text " + std::to_string(choice));
    }
    case 0xB4: {
        std::string text;
        for (int n = bytes.next() % 64; n > 0; --n) text += static_cast<char>(bytes.next());
        return clipboard(text, headless::quoted(text));
    }
    case 0xB5:
        // Shift+Insert, one of the two presses isPaste treats as a paste.
        return key(std::u16string(1, platform::key::insert), modifier::shift, false, nullptr);
    case 0xB6: {
        const std::uint8_t location = bytes.next();
        const std::uint8_t length = bytes.next();
        // Location and length are single bytes, so ranges reaching up to 510 are tried whatever
        // the tape holds.
        return deliver("select " + std::to_string(length) + " of the tape from " +
                           std::to_string(location),
                       [&] { ui_->tapeField->setSelectedRange(location, length); });
    }
    default:
        // Codes 0xB7 and above press the character with that code, e.g. 0xE9 is e acute.
        return key(std::u16string(1, static_cast<char16_t>(code)), 0, false, nullptr);
    }
}

// Steps until the bytes run out or an event ends the program; step does all the work, so the loop
// body is empty.
void Session::run(const std::uint8_t* data, std::size_t size) {
    ByteStream bytes(data, size);
    while (!bytes.empty() && step(bytes)) {
    }
}

// Works in three stages: the desktop and interface first, then the program's modes through its own
// commands, then the globals no action can bring back, set directly. It ends by checking the
// invariants and comparing the digest with the baseline.
void Session::reset() {
    const platform::Application& application = backend_.application();
    Tallywick& controller = program_.controller;

    // The desktop: the program inactive, nothing hidden, no window on screen,
    // the tape empty, the bound fields as start-up filled them.
    if (application.isHidden() || application.isActive() || shell::active != 0) {
        deliver("reset: activate", [&] { backend_.activate(); });
        deliver("reset: deactivate", [&] { backend_.deactivate(); });
    }
    // Each close takes the front window off the screen, so the loop ends once no window is left.
    while (!application.windows().empty()) {
        platform::Window* window = application.windows().front();
        deliver("reset: close " + window->title(), [&] { window->performClose(); });
    }
    // The tape and the bound fields are set directly, without an action, so no handler runs for
    // them.
    ui_->tapeField->replaceCharactersInRange(0, ui_->tapeField->length(), "");
    ui_->tapeField->setInsertionPoint(0);
    const std::array<headless::TextField*, 4> bounds = {ui_->xMin, ui_->xMax, ui_->yMin, ui_->yMax};
    for (std::size_t k = 0; k < bounds.size(); ++k) bounds[k]->setStringValue(initialBounds_[k]);

    // The program's own paths.
    if (ui_->unitPopUp->indexOfSelectedItem() != 0 ||
        ui_->unitFrom->numberOfItems() != initialUnits_) {
        deliver("reset: first category", [&] { backend_.chooseItemAtIndex("unitPopUp", 0); });
    }
    // Selected without an action, so nothing is converted; both unit lists start on their first
    // unit.
    ui_->unitFrom->selectItemAtIndex(0);
    ui_->unitTo->selectItemAtIndex(0);
    const auto inForce = backend_.hotKeyService().current();
    // The start-up hot key is exactly one registration, the controller's outRef, for
    // command-Escape, with the first pop-up entry selected and shell::hotKey 0; any difference
    // makes the reset choose that entry again.
    const bool firstHotKey = shell::hotKey == 0 && inForce.size() == 1 &&
                             controller.outRef == inForce[0] &&
                             inForce[0]->keyCode == platform::keyCode::escape &&
                             inForce[0]->modifiers == platform::hotKeyModifier::command &&
                             ui_->hotKeyPopUp->indexOfSelectedItem() == 0;
    if (!firstHotKey) {
        deliver("reset: first hot key", [&] { backend_.chooseItemAtIndex("hotKeyPopUp", 0); });
    }
    // A nonzero shell::left is undone with the Right button.
    if (shell::left != 0) {
        deliver("reset: Right", [&] { backend_.trigger("moveRightButton"); });
    }
    // Command-t is the program's own way back to trigMode 0.
    if (engine::trigMode != 0) {
        deliver("reset: command-t", [&] { backend_.pressKey(u't', platform::modifier::command); });
    }
    while (calc::timer > 0) deliver("reset: tick", [&] { backend_.tick(); });
    // Backquote takes calc::mode from 1 back to 0, after the ticks above have run the timer down
    // to 0.
    if (calc::mode != 0) deliver("reset: backquote", [&] { backend_.pressKey(u'`'); });
    // Expands the item, empties the command line and puts it at offset 0.
    deliver("reset: Clear", [&] { backend_.pressKey(platform::key::clear); });

    // No user action empties the stacks at once, brings an entry back to
    // its first state, forgets a plotted expression or an assignment: these
    // are set as they are when the program is loaded.
    std::memset(engine::nstack, 0, sizeof engine::nstack);
    // The contents are zeroed as well as the indices, so every input starts on the same memory as
    // after loading.
    std::memset(engine::ostack, 0, sizeof engine::ostack);
    std::memset(engine::fstack, 0, sizeof engine::fstack);
    std::memset(engine::name, 0, sizeof engine::name);
    // -1 is the empty index of all three stacks.
    engine::np = -1;
    engine::op = -1;
    engine::fp = -1;
    engine::binary = 0;
    engine::error = 0;
    std::memset(calc::buffer, 0, sizeof calc::buffer);
    calc::insert = 0;
    // Overwrite starts at 1, as when the program is loaded.
    calc::overwrite = 1;
    std::memset(graphing::graphEQ, 0, sizeof graphing::graphEQ);
    graphing::graphData = {};
    // Puts the variable table back as take recorded it; assignments made by the input stay
    // allocated but become unreachable.
    variables_.restore(engine::varTable);
    // What the input left on the clipboard would be pasted by the next one.
    backend_.generalPasteboard().declareTypes({}, nullptr);

    backend_.forgetRecordings();
    checkInvariants("reset");
    const Digest now = digest();
    // Only the first reset, from the constructor, gets here with no baseline; every later one must
    // match it entry by entry.
    if (!baseline_) {
        baseline_ = std::make_unique<Digest>(now);
        return;
    }
    // Entries are compared by position; the first that differs aborts with its name, current value
    // and baseline value, e.g. "np is 0 instead of -1".
    for (std::size_t k = 0; k < now.items.size(); ++k) {
        if (now.items[k] != baseline_->items[k]) {
            fail(now.items[k].first + " is " + now.items[k].second + " instead of " +
                     baseline_->items[k].second,
                 "reset");
        }
    }
}

// Gathers as text every piece of state a reset must bring back, from the engine indices to the
// clipboard text, in the same order on every call as long as the lists, status items, hot keys and
// variables have the same shape.
Session::Digest Session::digest() {
    Digest d;
    d.add("np", engine::np);
    d.add("op", engine::op);
    d.add("fp", engine::fp);
    d.add("binary", engine::binary);
    d.add("error", engine::error);
    d.add("trigMode", engine::trigMode);
    d.add("mode", calc::mode);
    d.add("insert", calc::insert);
    d.add("overwrite", calc::overwrite);
    d.add("timer", calc::timer);
    d.add("buffer", std::string(calc::buffer));
    d.add("hotKey", shell::hotKey);
    d.add("collapsed", shell::collapsed);
    d.add("left", shell::left);
    d.add("active", shell::active);
    d.add("initialized", shell::initialized);
    d.add("graphEQ", std::string(graphing::graphEQ));
    d.add("graphData.steps", graphing::graphData.steps);
    d.add("command line", ui_->stack2->stringValue());
    d.add("command line offset", numberText(ui_->stack2->frame().x));
    for (platform::TextField* field : {ui_->xMin, ui_->xMax, ui_->yMin, ui_->yMax})
        d.add("bound field", field->stringValue());
    for (headless::PopUpButton* list :
         {ui_->unitPopUp, ui_->unitFrom, ui_->unitTo, ui_->hotKeyPopUp}) {
        d.add(list->name() + " entries", list->numberOfItems());
        d.add(list->name() + " selection", list->indexOfSelectedItem());
    }
    const platform::Application& application = backend_.application();
    d.add("windows on screen", static_cast<long>(application.windows().size()));
    d.add("active", application.isActive());
    d.add("hidden", application.isHidden());
    const auto items = backend_.systemStatusBar().items();
    for (const headless::StatusItem* item : items) {
        d.add("item length", numberText(item->length()));
        d.add("item priority", item->priority());
        // Only whether the item shows calcView is recorded, not the view itself.
        d.add("item expanded", item->view() == program_.controller.calcView);
    }
    const auto inForce = backend_.hotKeyService().current();
    d.add("hot keys in force", static_cast<long>(inForce.size()));
    for (const headless::HotKeyRegistration* registration : inForce) {
        d.add("hot key", std::to_string(registration->keyCode) + ' ' +
                             std::to_string(registration->modifiers));
        // Whether each registration in force is the controller's outRef, so a replaced
        // registration shows up even when the key is the same.
        d.add("outRef is it", program_.controller.outRef == registration);
    }
    // Variables are listed in bucket order with their values, so a changed value or a node still
    // reachable shows up by name.
    for (kernkit::HashNode* head : engine::varTable.head) {
        for (kernkit::HashNode* node = head; node != nullptr; node = node->next) {
            d.add(std::string("variable ") + node->key,
                  numberText(*static_cast<const double*>(node->data)));
        }
    }
    // Only the tape's length is compared, which is enough once reset has emptied it.
    d.add("tape", static_cast<long>(ui_->tapeField->length()));
    d.add("clipboard", backend_.generalPasteboard().stringForType(platform::kStringPboardType));
    return d;
}

// Samples what checkPaste requires a paste to leave alone, in PasteWatch's field order: np, tape
// length, mode, command-line byte length and beep count.
Session::PasteWatch Session::watchPaste() {
    return {engine::np, ui_->tapeField->length(), calc::mode,
            platform::cString(ui_->stack2->stringValue()).size(), backend_.beepCount()};
}

void Session::checkPaste(const PasteWatch& before, const std::string& after) {
    auto require = [&](bool holds, const char* what) {
        if (!holds) fail(what, after);
    };
    require(engine::np == before.np, "a paste pushes and pops nothing");
    require(ui_->tapeField->length() == before.tape, "a paste writes nothing to the tape");
    require(calc::mode == before.mode, "a paste keeps the mode");
    require(backend_.beepCount() == before.beeps, "a paste shows no error");
    // The command line is bounded only in mode 0, the algebraic mode.
    if (calc::mode == 0) {
        const std::size_t line = platform::cString(ui_->stack2->stringValue()).size();
        // A paste may not lengthen the line past 1023 bytes, but a line already longer may keep
        // its length: 1500 bytes before allows 1500 after, 10 before allows 1023.
        require(line <= std::max<std::size_t>(before.line, 1023),
                "a paste keeps the command line within 1023 bytes");
    }
}

// Runs after every delivered action and aborts through fail at the first broken rule: engine
// indices, calculator flags, terminated buffers, the graph record, and the status item and hot
// key.
void Session::checkInvariants(const std::string& after) {
    auto require = [&](bool holds, const char* what) {
        if (!holds) fail(what, after);
    };
    using engine::kStackSize;
    require(engine::np >= -1 && engine::np < kStackSize, "np in -1..1023");
    require(engine::op >= -1 && engine::op < kStackSize, "op in -1..1023");
    // fp is -1 between evaluations: every parse leaves it as it found it.
    require(engine::fp == -1, "fp unchanged by a parse");
    require(terminatedNul(engine::name, sizeof engine::name), "assignment name terminated");
    require(calc::mode == 0 || calc::mode == 1, "mode 0 or 1");
    require(calc::insert == 0 || calc::insert == 1, "insert 0 or 1");
    require(calc::overwrite == 0 || calc::overwrite == 1, "overwrite 0 or 1");
    require(calc::timer >= 0 && calc::timer <= 2, "timer 0..2");
    // A pending entry, insert 1, is allowed only in mode 1.
    require(calc::mode == 1 || calc::insert == 0, "no pending entry in algebraic mode");
    require(terminatedNul(calc::buffer, sizeof calc::buffer), "entry buffer terminated");
    require(terminatedNul(graphing::graphEQ, sizeof graphing::graphEQ), "graphEQ terminated");
    require(graphing::graphData.steps == 0 || graphing::graphData.steps == graphing::kSteps,
            "graph record steps 0 or 120");
    require(shell::active >= -1 && shell::active <= 1, "active -1, 0 or 1");

    const Tallywick& controller = program_.controller;
    const auto items = backend_.systemStatusBar().items();
    // fail aborts, so front() below only runs on a bar with exactly one item.
    require(items.size() == 1, "exactly one status item on the bar");
    const headless::StatusItem* item = items.front();
    require(item == controller.menuStatusItem, "the status item is the controller's");
    require(item->length() == 22 || item->length() == controller.fullLength,
            "status item length 22 or fullLength");
    // shell::collapsed decides which view and which of the two lengths the item must have.
    if (shell::collapsed == 0) {
        require(item->length() == controller.fullLength && item->view() == controller.calcView,
                "expanded item shows calcView at fullLength");
    } else {
        require(item->length() == 22 && item->view() == controller.smallView,
                "collapsed item shows smallView at 22");
    }
    // No registration in force is allowed as well as one, so a moment without a hot key passes
    // this check.
    require(backend_.hotKeyService().current().size() <= 1,
            "at most one hot-key registration in force");
}

} // namespace fuzzing
