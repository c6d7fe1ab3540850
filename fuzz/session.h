// The whole program on the headless backend, driven by a stream of bytes in
// which each event the desktop can deliver has a code. The event fuzzer and
// the soak test share it.
//
// Byte codes (an argument byte past the end of the stream reads as 0):
//
//   00-7F      a plain key with that character (13 Return, 3 Enter, 127
//              Delete, 96 the backquote, digits, operators, letters...)
//   80-8F      a plain key from kSpecialKeys: Clear, pi, square root, arrows,
//              characters beyond ASCII, a surrogate pair, no character at all
//   90 H L     a plain key with the UTF-16 unit H*256+L
//   91-9F C    a key with modifiers, repeat flag or window (kModifiedKeys);
//              C below 80 is that character, above it kSpecialKeys[C & 15]
//   A0-A3      1 to 4 ticks of the display timer
//   A4         a press of the registered hot key (none: nothing happens)
//   A5 W       a left click, on the status item (W % 6 == 0) or a window
//   A6, A7     the desktop activates the program; gives the focus elsewhere
//   A8 T [S]   an event the program passes on (key up, mouse up, right
//              click, system-defined with subtype S), window (T / 5) % 6
//   A9 I       choose entry I (signed) of unitPopUp: changeUnitType:
//   AA I, AB I select entry I of unitFrom, unitTo (they send nothing)
//   AC I       choose entry I of hotKeyPopUp: setHotKey:
//   AD B       click a button: Convert, Left, Right, Apply, Bounds...
//   AE M       choose menu item M % 9 (Quit included)
//   AF F       a bound field gets a text from kBoundTexts
//   B0 F N ..  a bound field gets the N % 64 bytes that follow
//   B1 F       Return in a bound field: alteredBounds:
//   B2 N       N ticks
//   B3 T       another program puts text T % 16 of kClipboardTexts on the
//              clipboard (hostile ones among them)
//   B4 N ..    another program puts the N % 64 bytes that follow on it
//   B5         Shift+Insert: a paste, as Ctrl+v (91 76) is
//   B6 L N     the user selects N code units of the tape from L (cut short
//              at its end); Ctrl+c in the Tape window (9C 63 05) copies them
//   B7-FF      a plain key with that Latin-1 character
//
// A paste never evaluates: it leaves the stack, the tape and the mode alone,
// and in algebraic mode makes the command line no longer than 1023 bytes,
// or than it was.
// An entry outside a pop-up list selects nothing, as the desktop does.
// Windows by number: 0 none, 1 Preferences, 2 Units, 3 Bounds, 4 Graph, 5 Tape.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Libraries/Kernkit/hash.h"
#include "app/Application.h"
#include "platform/headless/backend.h"

namespace fuzzing {

class ByteStream {
  public:
    ByteStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return position_ >= size_; }
    std::uint8_t next() { return empty() ? 0 : data_[position_++]; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

// Ends the process with a message naming the broken rule and the event after
// which it broke.
[[noreturn]] void fail(const std::string& what, const std::string& after);

// The bindings of the variable table and the values of the storage they
// point to, so that a session can drop every assignment made since. The
// nodes and storage of those assignments are never released, by design; they
// merely become unreachable.
class VariableTable {
  public:
    void take(const kernkit::HashTable& table);
    void restore(kernkit::HashTable& table) const;

  private:
    struct Node {
        kernkit::HashNode* node;
        kernkit::HashNode* next;
        void* data;
        double value;
    };
    kernkit::HashTable table_{};
    std::vector<Node> nodes_;
};

class Session {
  public:
    // Starts the program as the desktop starts it, with an empty defaults
    // store, delivers one first event (so that the activation observers are
    // in place for every later input) and activates and deactivates it once
    // (so that the activity icon has been set).
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // Carries out the event coded by the next bytes of the stream and checks
    // the invariants. Answers false when the program asked to end during it
    // (quit, command-q, the Quit menu item): it has ended, so a caller
    // delivers nothing more until reset().
    bool step(ByteStream& bytes);
    // step() until the stream ends or the program ends.
    void run(const std::uint8_t* data, std::size_t size);

    // Brings the program back to the state it had right after start-up:
    // through the program's own paths where there is one (mode switch, the
    // timer, command-t, Clear, the hot-key list, the Right button, the
    // category list, activation), by setting the state where there is none
    // (the engine's stacks, the entry flags, the plotted expression and
    // record, the variables). Ends the process if anything differs from the
    // state after the first reset.
    void reset();

    // Checks every invariant of the program's state; `after` names the event.
    void checkInvariants(const std::string& after);

    platform::headless::Backend& backend() { return backend_; }
    Tallywick& controller() { return program_.controller; }
    // Events delivered and actions sent since start, resets included.
    long events() const { return events_; }
    // Times the program asked to end.
    long terminations() const { return terminations_; }

  private:
    struct Digest;
    Digest digest();
    // What a paste must leave as it was, taken before one.
    struct PasteWatch {
        int np;
        std::size_t tape;
        std::int32_t mode;
        std::size_t line; // the command line's bytes
        int beeps;
    };
    PasteWatch watchPaste();
    void checkPaste(const PasteWatch& before, const std::string& after);
    // Delivers one event or action through `act`, then checks the
    // invariants. Answers false when the program asked to end meanwhile.
    template <class Act> bool deliver(const std::string& what, Act act);
    platform::Window* windowAt(std::uint8_t number) const;

    platform::headless::Backend backend_;
    platform::BackendScope scope_{backend_};
    Program program_;
    platform::headless::InterfaceObjects* ui_ = nullptr;
    VariableTable variables_;
    std::vector<std::string> initialBounds_;
    int initialUnits_ = 0;
    std::unique_ptr<Digest> baseline_;
    long events_ = 0;
    long terminations_ = 0;
};

} // namespace fuzzing
