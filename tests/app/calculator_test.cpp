// The state both input modes share: the entry and its four states, the stack
// tests, the error display and its countdown, the two display lines, the
// command line's offset and the tape.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "app/formats.h"
#include "controller_fixture.h"

namespace {

using platform::Color;

// The colours the display checks compare against: red marks an error on the main line. Algebraic
// mode (0) shows a dark blue main line over a black command line. RPN mode (1) shows a black main
// line over a blue secondary line.
const Color kRed{1, 0, 0, 1};
const Color kBlack{0, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};
const Color kDarkBlue{0, 0, 0.5, 1};

// The key codes handleRPNKey receives for Return and Delete, the same values the keys helper sends
// as U'\r' and U'\x7f'.
constexpr std::uint32_t kReturn = 13;
constexpr std::uint32_t kDelete = 127;

class CalculatorTest : public ControllerTest {
  protected:
    // The RPN keypad, one key per character (U'\r' Return, U'\x7f' Delete).
    void keys(std::u32string_view sequence) {
        // Each character becomes one key press, in order, so a sequence such as U"3\r\x7f" types
        // 3, presses Return, then Delete.
        for (char32_t key : sequence) controller.handleRPNKey(key);
    }
    // Each call is one timer step. An error countdown set to 2 therefore clears after tick(2), and
    // further ticks leave it at 0.
    void tick(int count = 1) {
        for (int i = 0; i < count; ++i) controller.decrement();
    }
    // Writes the entry globals directly, so a test can start from any entry state without typing
    // its way there.
    void setEntry(std::uint8_t insert, std::uint8_t overwrite, const char* text) {
        calc::insert = insert;
        calc::overwrite = overwrite;
        std::strcpy(calc::buffer, text);
    }
};

// Entry states as (insert, overwrite) with the buffer's text.
struct EntryState {
    std::uint8_t insert;
    std::uint8_t overwrite;
    const char* buffer;
};
// Overwrite set and insert clear: the buffer text is stale. A digit replaces it ("9" becomes "5"),
// and Return duplicates the top of the stack instead of pushing "9".
constexpr EntryState kFresh{0, 1, "9"}; // "9" is stale text
constexpr EntryState kIdle{0, 0, "9"};
// Insert set: a digit appends ("12" becomes "125"), and a push moves the value onto the stack.
constexpr EntryState kTyping{1, 0, "12"};
constexpr EntryState kTypingEmpty{1, 0, ""};
// The state right after Return: the value is already on the stack, so a digit starts a new entry,
// and Delete empties it without a message.
constexpr EntryState kEntered{1, 1, "12"};

// The test's own event names, each mapped to one call in the switch below.
enum class Event { digit5, deleteKey, pushIfNeeded, returnKey, toAlgebraic };

// One row of the transition table. The stack always starts as {7}. A woof row is an error: one
// beep, a countdown of 2 and "*Woof!*" on the main line.
struct Transition {
    const char* name;
    EntryState from;
    Event event;
    EntryState to;
    std::vector<double> stack; // the stack started as {7}
    bool woof;
};

// Worked row: typing {1,0,"12"} with pushIfNeeded pushes 12 and clears insert, giving {0,0,"12"}
// and the stack {7,12}. From entered {1,1,"12"}, the same push also keeps overwrite at 1.
TEST_F(CalculatorTest, EntryStateTransitions) {
    const Transition table[] = {
        {"fresh digit", kFresh, Event::digit5, {1, 0, "5"}, {7}, false},
        {"fresh delete", kFresh, Event::deleteKey, {0, 0, ""}, {7}, false},
        {"fresh push", kFresh, Event::pushIfNeeded, kFresh, {7}, false},
        {"fresh return duplicates", kFresh, Event::returnKey, kFresh, {7, 7}, false},
        {"fresh to algebraic", kFresh, Event::toAlgebraic, kFresh, {7}, false},
        {"idle digit", kIdle, Event::digit5, {1, 0, "5"}, {7}, false},
        {"idle delete", kIdle, Event::deleteKey, kIdle, {7}, false},
        {"idle push", kIdle, Event::pushIfNeeded, kIdle, {7}, false},
        {"idle return duplicates", kIdle, Event::returnKey, kIdle, {7, 7}, false},
        {"idle to algebraic", kIdle, Event::toAlgebraic, kIdle, {7}, false},
        {"typing digit", kTyping, Event::digit5, {1, 0, "125"}, {7}, false},
        {"typing delete", kTyping, Event::deleteKey, {1, 0, "1"}, {7}, false},
        {"typing empty delete", kTypingEmpty, Event::deleteKey, kTypingEmpty, {7}, true},
        {"typing push", kTyping, Event::pushIfNeeded, {0, 0, "12"}, {7, 12}, false},
        {"typing return", kTyping, Event::returnKey, {1, 1, "12"}, {7, 12}, false},
        {"typing to algebraic", kTyping, Event::toAlgebraic, {0, 0, "12"}, {7, 12}, false},
        {"entered digit", kEntered, Event::digit5, {1, 0, "5"}, {7}, false},
        {"entered delete", kEntered, Event::deleteKey, {1, 0, ""}, {7}, false},
        {"entered push", kEntered, Event::pushIfNeeded, {0, 1, "12"}, {7, 12}, false},
        {"entered return", kEntered, Event::returnKey, {1, 1, "12"}, {7, 12}, false},
        {"entered to algebraic", kEntered, Event::toAlgebraic, {0, 1, "12"}, {7, 12}, false},
    };
    for (const Transition& t : table) {
        SCOPED_TRACE(t.name);
        // Every row resets the mode to RPN, the countdown and the stack, so no row depends on the
        // one before it.
        calc::mode = 1;
        calc::timer = 0;
        setStack({7});
        setEntry(t.from.insert, t.from.overwrite, t.from.buffer);
        // Beeps are counted as a difference, because the backend total grows across rows.
        const int beeps = backend.beepCount();
        switch (t.event) {
        case Event::digit5:
            controller.handleRPNKey('5');
            break;
        case Event::deleteKey:
            controller.handleRPNKey(kDelete);
            break;
        case Event::pushIfNeeded:
            controller.pushIfNeeded();
            break;
        case Event::returnKey:
            controller.handleRPNKey(kReturn);
            break;
        case Event::toAlgebraic:
            // Leaving RPN mode pushes a pending entry first, which is why the typing and entered
            // rows end with 12 on the stack.
            controller.toggleMode();
            EXPECT_EQ(calc::mode, 0);
            break;
        }
        EXPECT_EQ(calc::insert, t.to.insert);
        EXPECT_EQ(calc::overwrite, t.to.overwrite);
        EXPECT_STREQ(calc::buffer, t.to.buffer);
        EXPECT_EQ(stack(), t.stack);
        EXPECT_EQ(backend.beepCount() - beeps, t.woof ? 1 : 0);
        EXPECT_EQ(calc::timer, t.woof ? 2 : 0);
        if (t.woof) {
            EXPECT_EQ(line1(), "*Woof!*");
        }
    }
}

// Leading zeros are not shown ("007" shows "7", "0.5" shows ".5"). Text is shown as typed, but its
// value stops at the second point, so "1.2.3" pushes 1.2.
TEST_F(CalculatorTest, EntryTextAndItsValue) {
    struct Case {
        std::u32string_view keys;
        const char* mainLine; // shown while typing
        double pushed;
    } const cases[] = {
        {U"0", "0", 0}, {U"000", "0", 0},         {U"007", "7", 7},     {U"0.5", ".5", 0.5},
        {U".", ".", 0}, {U"1.2.3", "1.2.3", 1.2}, {U"120", "120", 120}, {U"10.05", "10.05", 10.05},
    };
    calc::mode = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mainLine));
        setStack({});
        // Each case starts fresh on an empty stack, so Return pushes exactly one value.
        setEntry(0, 1, "");
        keys(c.keys);
        EXPECT_EQ(line1(), c.mainLine);
        keys(U"\r");
        EXPECT_EQ(stack(), std::vector<double>{c.pushed});
    }
}

// The buffer keeps 1023 characters plus its terminator. The 77 extra characters are dropped, and
// removing one frees index 1022 for the next character.
TEST_F(CalculatorTest, EntryHoldsAtMost1023Characters) {
    calc::mode = 1;
    for (int i = 0; i < 1100; ++i) controller.enterChar('1');
    EXPECT_EQ(std::strlen(calc::buffer), 1023u);
    EXPECT_EQ(line1(), std::string(1023, '1'));
    controller.removeChar();
    EXPECT_EQ(std::strlen(calc::buffer), 1022u);
    controller.enterChar('2');
    EXPECT_EQ(calc::buffer[1022], '2');
}

TEST_F(CalculatorTest, DeleteRules) {
    calc::mode = 1;
    // Empty pending entry: the message, and the entry stays pending as 0.
    setStack({4});
    // Typing 0 leaves no digit to delete, so Delete reports the error while the entry stays
    // pending. "+" then adds 0 to 4, leaving {4}.
    keys(U"0\x7f");
    EXPECT_EQ(line1(), "*Woof!*");
    EXPECT_EQ(color1(), kRed);
    EXPECT_EQ(backend.beepCount(), 1);
    EXPECT_EQ(calc::insert, 1);
    keys(U"+");
    EXPECT_EQ(stack(), std::vector<double>{4});

    // Right after Return: the entry empties without a message.
    tick(2);
    setStack({});
    // After Return, Delete empties the entry: the main line shows "0", the beep count stays 1, and
    // 3 remains on the stack.
    keys(U"3\r\x7f");
    EXPECT_EQ(line1(), "0");
    EXPECT_EQ(backend.beepCount(), 1);
    EXPECT_EQ(stack(), std::vector<double>{3});

    // Fresh: only overwrite is cleared; the display stays.
    setStack({8});
    // From the fresh state, Delete only drops overwrite. The main line keeps showing the stack's
    // top rather than "55".
    setEntry(0, 1, "55");
    controller.view();
    const std::string before = line1();
    keys(U"\x7f");
    EXPECT_EQ(line1(), before);
    EXPECT_EQ(calc::overwrite, 0);
    EXPECT_EQ(calc::insert, 0);
}

TEST_F(CalculatorTest, PopAndTheStackTests) {
    // A pending entry on an empty stack is pushed and dropped: no message.
    setStack({});
    setEntry(1, 0, "5");
    // engine::np is the top index, so -1 is an empty stack. The entry 5 is pushed and then
    // dropped, with no message and no beep.
    controller.pop();
    EXPECT_EQ(engine::np, -1);
    EXPECT_EQ(calc::timer, 0);
    EXPECT_EQ(backend.beepCount(), 0);

    controller.pop();
    EXPECT_EQ(line1(), "Stack empty");
    EXPECT_EQ(engine::np, -1);
    EXPECT_EQ(backend.beepCount(), 1);

    // underflow(n) fails only when fewer than n values are present: for example, 2 values with n 3
    // fail, and 5 values with n 3 pass. It never pops, as np staying at values-1 shows.
    struct Case {
        int values;
        int n;
        bool fails;
    } const cases[] = {{0, 0, false}, {0, 1, true}, {1, 1, false}, {1, 2, true},
                       {2, 2, false}, {2, 3, true}, {5, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.values << " values, n " << c.n);
        setStack(std::vector<double>(c.values, 1.0));
        calc::timer = 0;
        // The main line is cleared first, so an empty line afterwards proves a passing check wrote
        // nothing.
        ui->stack1->setStringValue("");
        EXPECT_EQ(controller.underflow(c.n), c.fails);
        EXPECT_EQ(line1(), c.fails ? "*Underflow*" : "");
        EXPECT_EQ(controller.underflow(c.n, "custom"), c.fails);
        EXPECT_EQ(engine::np, c.values - 1);
    }

    calc::timer = 0;
    // domain(true) passes silently. domain(false) shows the message, starts the countdown and
    // returns false.
    EXPECT_TRUE(controller.domain(true));
    EXPECT_EQ(calc::timer, 0);
    EXPECT_FALSE(controller.domain(false));
    EXPECT_EQ(line1(), "*Domain error!*");
}

// setError leaves the stack alone and starts a countdown of 2. A second error restarts it. At 0
// the main line shows the top (2) in the mode's colour again, and in RPN mode the secondary line
// shows the value below it (1).
TEST_F(CalculatorTest, ErrorCountdownRestoresTheModesColours) {
    struct Case {
        int mode;
        Color stack1;
        Color stack2;
    } const cases[] = {{0, kDarkBlue, kBlack}, {1, kBlack, kBlue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        calc::mode = c.mode;
        setStack({1, 2});
        controller.colorize();
        const int beeps = backend.beepCount();
        ui->stack2->setStringValue("2+");
        controller.setError("Syntax error");
        EXPECT_EQ(calc::timer, 2);
        EXPECT_EQ(line1(), "Syntax error");
        EXPECT_EQ(color1(), kRed);
        EXPECT_EQ(color2(), c.stack2);
        EXPECT_EQ(backend.beepCount(), beeps + 1);
        EXPECT_EQ(stack(), (std::vector<double>{1, 2}));

        tick();
        EXPECT_EQ(calc::timer, 1);
        EXPECT_EQ(line1(), "Syntax error");
        EXPECT_EQ(color1(), kRed);
        // A second error within the countdown starts it again.
        controller.setError("*Underflow*");
        EXPECT_EQ(calc::timer, 2);
        tick();
        EXPECT_EQ(line1(), "*Underflow*");
        tick();
        EXPECT_EQ(calc::timer, 0);
        EXPECT_EQ(line1(), "2");
        EXPECT_EQ(color1(), c.stack1);
        EXPECT_EQ(color2(), c.stack2);
        EXPECT_EQ(line2(), c.mode == 1 ? "1" : "2+");
        // Extra ticks after the countdown ends leave it at 0 rather than going below.
        tick(3);
        EXPECT_EQ(calc::timer, 0);
    }
}

TEST_F(CalculatorTest, ErrorKeepsTheMainLineButNotTheSecondary) {
    calc::mode = 1;
    setStack({1, 2});
    controller.setError("*Underflow*");
    // The sum replaces {1,2} with {3}. With one value, the secondary line has nothing below it to
    // show and falls back to "-".
    keys(U"+"); // the sum 3 lands while the message stays
    EXPECT_EQ(line1(), "*Underflow*");
    EXPECT_EQ(line2(), "-");
    // A digit replaces the message with the entry, still red.
    keys(U"4");
    EXPECT_EQ(line1(), "4");
    EXPECT_EQ(color1(), kRed);
    EXPECT_EQ(line2(), "3");
    // The red colour lasts for the whole countdown, not just while the message is shown.
    tick(2);
    EXPECT_EQ(color1(), kBlack);
    EXPECT_EQ(line1(), "4");
}

TEST_F(CalculatorTest, EnteringAlgebraicModePushesTheEntryAgain) {
    calc::mode = 1;
    // Return leaves the entered state, so switching to algebraic mode pushes 3 a second time,
    // giving {3,3}.
    keys(U"3\r");
    controller.toggleMode();
    EXPECT_EQ(stack(), (std::vector<double>{3, 3}));
    EXPECT_EQ(calc::mode, 0);
    EXPECT_EQ(line2(), "");
    EXPECT_EQ(line1(), "3");
    EXPECT_EQ(color1(), kDarkBlue);
    EXPECT_EQ(color2(), kBlack);
    // Into RPN mode nothing is pushed; the secondary line shows the value below.
    setEntry(1, 0, "8");
    ui->stack2->setStringValue("typed");
    controller.toggleMode();
    EXPECT_EQ(stack(), (std::vector<double>{3, 3}));
    EXPECT_EQ(line1(), "8");
    EXPECT_EQ(line2(), "3");
    EXPECT_EQ(color1(), kBlack);
    EXPECT_EQ(color2(), kBlue);
}

// A missing value shows "-", and an empty pending entry shows "0". Values print with twelve
// significant digits, so 1/3 shows as 0.333333333333 and 2^40 as 1.09951162778e+12. In algebraic
// mode the secondary line is left as it was.
TEST_F(CalculatorTest, ViewShowsTheTwoUppermostValues) {
    struct Case {
        std::vector<double> stack;
        EntryState entry;
        int mode;
        const char* line1;
        const char* line2; // in algebraic mode the line keeps "typed"
    } const cases[] = {
        {{}, kIdle, 1, "-", "-"},
        {{5}, kIdle, 1, "5", "-"},
        {{5, 6}, kIdle, 1, "6", "5"},
        {{}, {1, 0, ""}, 1, "0", "-"},
        {{5}, {1, 0, "12"}, 1, "12", "5"},
        {{1.0 / 3}, kIdle, 1, "0.333333333333", "-"},
        {{std::pow(2.0, 40), 1e-20}, kIdle, 1, "1e-20", "1.09951162778e+12"},
        {{-0.0, NAN}, kIdle, 1, "nan", "-0"},
        {{INFINITY}, kIdle, 1, "inf", "-"},
        {{}, kIdle, 0, "-", "typed"},
        {{5, 6}, kIdle, 0, "6", "typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.line1 << " / " << c.line2);
        calc::mode = c.mode;
        setStack(c.stack);
        setEntry(c.entry.insert, c.entry.overwrite, c.entry.buffer);
        ui->stack2->setStringValue("typed");
        const int displays = ui->calcView->displayCount();
        controller.view();
        EXPECT_EQ(line1(), c.line1);
        EXPECT_EQ(line2(), c.line2);
        EXPECT_EQ(ui->calcView->displayCount(), displays + 1);
    }
}

// In algebraic mode the command line shifts left 10 pixels for each character beyond 12: 13
// characters give -10, and 30 give -(30-12)*10 = -180. RPN mode stays at 0, and only x changes.
// The final 12-character case shows the offset returning to 0 after -180.
TEST_F(CalculatorTest, CommandLineOffsetFollowsThe120PixelRule) {
    const platform::Rect start = ui->stack2->frame();
    struct Case {
        int mode;
        std::size_t characters;
        double x;
    } const cases[] = {{0, 0, 0},     {0, 1, 0},  {0, 12, 0}, {0, 13, -10},
                       {0, 30, -180}, {1, 30, 0}, {0, 12, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.characters);
        calc::mode = c.mode;
        ui->stack2->setStringValue(std::string(c.characters, '7'));
        const int displays = ui->stack2->displayCount();
        controller.scrollStack2();
        const platform::Rect frame = ui->stack2->frame();
        EXPECT_EQ(frame.x, c.x);
        if (c.x == 0) {
            EXPECT_FALSE(std::signbit(frame.x)); // 0, never -0
        }
        EXPECT_EQ(frame.y, start.y);
        EXPECT_EQ(frame.width, start.width);
        EXPECT_EQ(frame.height, start.height);
        EXPECT_EQ(ui->stack2->displayCount(), displays + 1);
    }
    // Non-ASCII bytes count one character each.
    calc::mode = 0;
    // Fourteen bytes, each above 0x7f and counted as one character, give (14-12)*10 = 20 pixels,
    // so x is -20.
    ui->stack2->setStringValue(platform::stringWithCString("\x8e\x8e\x8e\x8e\x8e\x8e\x8e"
                                                           "\x8e\x8e\x8e\x8e\x8e\x8e\x8e"));
    controller.scrollStack2();
    EXPECT_EQ(ui->stack2->frame().x, -20);
    // A mode switch leaves the offset alone.
    controller.toggleMode();
    EXPECT_EQ(ui->stack2->frame().x, -20);
}

// Text is appended at the end even with the insertion point at 0, with one downward move per
// append. tapeTopLine adds "-" for an empty stack, or the top value in nine-decimal exponent form.
TEST_F(CalculatorTest, TapeAppendsAtTheEnd) {
    ui->tapeField->setInsertionPoint(0);
    controller.append("2+3");
    controller.append("     \n");
    controller.append("\xb9\n"); // Mac OS Roman for pi
    EXPECT_EQ(tape(), "2+3     \n\xcf\x80\n");
    EXPECT_EQ(ui->tapeField->moveDownCount(), 3);
    setStack({});
    EXPECT_EQ(calc::tapeTopLine("+\n"), "+\n-\n");
    setStack({2.5});
    EXPECT_EQ(calc::tapeTopLine(""), "2.500000000e+00\n");
}

} // namespace
