// RPN mode: the key map, the tape text of every key, the refusals, and a
// long run of random keys.
#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "controller_fixture.h"

namespace {

constexpr char32_t kClear = 63289;
// 960 is the code point of π, so handleRPNKey(kPi) sends the same key as U'π' in a key string; the
// value π itself is kPiValue.
constexpr char32_t kPi = 960;

// Expected colours of line one as color1 reports them: red after an error, black otherwise.
const platform::Color kRed{1, 0, 0, 1};
const platform::Color kBlack{0, 0, 0, 1};

// Calls toggleMode once after ControllerTest's setup, so every test starts with keys going to
// handleRPNKey; tests that need the command line toggle again.
class RpnKeypadTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        controller.toggleMode();
    }
    // One key per character: U'\r' Return, U'\x7f' Delete, U'√', U'π' and
    // U'\uF739' Clear stand for themselves.
    void keys(std::u32string_view sequence) {
        // Keys are sent one by one, so each key meets whatever entry and stack the earlier keys of
        // the same sequence left behind.
        for (char32_t key : sequence) controller.handleRPNKey(key);
    }
};

// One row of KeyMap: start and stack are the stacks before and after the keys, both bottom first,
// so the last element is the top shown on line1 and the one below it is shown on line2, which
// reads "-" when there is none.
struct Case {
    const char* name;
    std::vector<double> start;
    std::u32string_view keys;
    std::vector<double> stack;
    const char* tape;
    const char* line1; // the error message when there is one
    const char* line2;
    // Non-null when the keys must end in an error; line1 then holds the same text.
    const char* error;
};

constexpr double kE = std::numbers::e;
constexpr double kPiValue = std::numbers::pi;

TEST_F(RpnKeypadTest, KeyMap) {
    // Worked row "add": 3 and Return push and tape 3, 4 stays typed, and + combines it with the 3
    // beneath, giving {7}; in "one operand" + pushes the typed 5 but finds nothing under it, so
    // {5} stays and Underflow is shown.
    const Case cases[] = {
        {"add", {}, U"3\r4+", {7}, "3.000000000e+00\n+\n7.000000000e+00\n", "7", "-", nullptr},
        {"entry used twice",
         {},
         U"3\r+",
         {6},
         "3.000000000e+00\n+\n6.000000000e+00\n",
         "6",
         "-",
         nullptr},
        {"enter key",
         {},
         U"3\x03+",
         {6},
         "3.000000000e+00\n+\n6.000000000e+00\n",
         "6",
         "-",
         nullptr},
        {"return twice",
         {},
         U"3\r\r",
         {3, 3},
         "3.000000000e+00\n3.000000000e+00\n",
         "3",
         "3",
         nullptr},
        {"subtract", {}, U"7\r2-", {5}, "7.000000000e+00\n-\n5.000000000e+00\n", "5", "-", nullptr},
        {"multiply",
         {1},
         U"6\r4*",
         {1, 24},
         "6.000000000e+00\n*\n2.400000000e+01\n",
         "24",
         "1",
         nullptr},
        {"divide",
         {},
         U"6\r4/",
         {1.5},
         "6.000000000e+00\n/\n1.500000000e+00\n",
         "1.5",
         "-",
         nullptr},
        {"power", {}, U"2\r3^", {8}, "2.000000000e+00\n^\n8.000000000e+00\n", "8", "-", nullptr},
        {"divide by zero",
         {},
         U"2\r0/",
         {INFINITY},
         "2.000000000e+00\n/\ninf\n",
         "inf",
         "-",
         nullptr},
        {"power outside its domain", {-8}, U"0.5^", {NAN}, "^\nnan\n", "nan", "-", nullptr},
        {"one operand", {}, U"5+", {5}, "+\n5.000000000e+00\n", "*Underflow*", "-", "*Underflow*"},
        {"add on empty", {}, U"+", {}, "+\n-\n", "*Underflow*", "-", "*Underflow*"},
        {"subtract on empty", {}, U"-", {}, "-\n-\n", "*Underflow*", "-", "*Underflow*"},
        {"multiply on empty", {}, U"*", {}, "*\n-\n", "*Underflow*", "-", "*Underflow*"},
        {"divide on empty", {}, U"/", {}, "/\n-\n", "*Underflow*", "-", "*Underflow*"},
        {"power on empty", {}, U"^", {}, "^\n-\n", "*Underflow*", "-", "*Underflow*"},
        {"sign on empty", {}, U"~", {}, "~\n-\n", "*Underflow*", "-", "*Underflow*"},
        {"root on empty", {}, U"√", {}, "sqrt\n-\n", "*Underflow*", "-", "*Underflow*"},
        {"return on empty", {}, U"\r", {}, "-\n", "*Underflow*", "-", "*Underflow*"},
        {"return duplicates", {4}, U"\r", {4, 4}, "4.000000000e+00\n", "4", "4", nullptr},
        {"sign", {2}, U"~", {-2}, "~\n-2.000000000e+00\n", "-2", "-", nullptr},
        {"root", {9}, U"√", {3}, "sqrt\n3.000000000e+00\n", "3", "-", nullptr},
        {"root of a negative",
         {},
         U"4~√",
         {-4},
         "~\n-4.000000000e+00\nsqrt\n-4.000000000e+00\n",
         "*Domain error!*",
         "-",
         "*Domain error!*"},
        {"root of nan",
         {NAN},
         U"√",
         {NAN},
         "sqrt\nnan\n",
         "*Domain error!*",
         "-",
         "*Domain error!*"},
        {"roll", {1, 2, 3}, U"r", {3, 1, 2}, "roll    \n", "2", "1", nullptr},
        {"roll pushes the entry", {1, 2}, U"3r", {3, 1, 2}, "roll    \n", "2", "1", nullptr},
        {"three rolls",
         {1, 2, 3},
         U"rrr",
         {1, 2, 3},
         "roll    \nroll    \nroll    \n",
         "3",
         "2",
         nullptr},
        {"roll on two", {1, 2}, U"r", {1, 2}, "", "*Underflow*", "1", "*Underflow*"},
        {"e beneath the entry",
         {},
         U"2e-",
         {kE - 2},
         "e    \n-\n7.182818285e-01\n",
         "0.718281828459",
         "-",
         nullptr},
        {"e divided",
         {},
         U"2e/",
         {kE / 2},
         "e    \n/\n1.359140914e+00\n",
         "1.35914091423",
         "-",
         nullptr},
        {"e pending entry", {}, U"2e", {kE}, "e    \n", "2", "2.71828182846", nullptr},
        {"pi", {}, U"π", {kPiValue}, "pi    \n", "3.14159265359", "-", nullptr},
        {"clear on empty", {}, U"\uF739", {}, "clear    \n", "Stack empty", "-", "Stack empty"},
        {"clear discards typing", {5}, U"12\uF739", {5}, "clear    \n", "5", "-", nullptr},
        {"clear drops", {5, 6}, U"\uF739", {5}, "clear    \n", "5", "-", nullptr},
        {"delete", {}, U"12\x7f", {}, "", "1", "-", nullptr},
        {"keys without meaning",
         {5, 6},
         U",xRE`\t\uF700\u0130\U0001002B\U00010031",
         {5, 6},
         "",
         "6",
         "5",
         nullptr},
    };
    // Each row starts from its own stack, from the same insert, overwrite and timer values, from
    // an empty tape and from a freshly coloured line one, so rows never depend on each other's
    // leftovers.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStack(c.start);
        calc::insert = 0;
        calc::overwrite = 1;
        calc::timer = 0;
        ui->tapeField->replaceCharactersInRange(0, ui->tapeField->length(), "");
        controller.colorize();
        const int beeps = backend.beepCount();

        keys(c.keys);
        const std::vector<double> got = stack();
        // A size mismatch stops the test here, before the loop could index past the end of
        // c.stack.
        ASSERT_EQ(got.size(), c.stack.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            // NaN never compares equal, even to itself, so rows expecting NaN check with isnan
            // instead.
            if (std::isnan(c.stack[i]))
                EXPECT_TRUE(std::isnan(got[i])) << i;
            else
                EXPECT_EQ(got[i], c.stack[i]) << i;
        }
        EXPECT_EQ(tape(), c.tape);
        EXPECT_EQ(line2(), c.line2);
        EXPECT_EQ(line1(), c.line1);
        // The three signs of an error go together: a red line one, exactly one new beep and
        // calc::timer at 2; a row without an error must show none of them.
        EXPECT_EQ(color1(), c.error ? kRed : kBlack);
        EXPECT_EQ(backend.beepCount() - beeps, c.error ? 1 : 0);
        EXPECT_EQ(calc::timer, c.error ? 2 : 0);
    }
}

// The keys mix working ones with ones that fail or mean nothing, such as ',' and U+F700; each must
// still redraw calcView at least once, as counted by displayCount.
TEST_F(RpnKeypadTest, EveryKeyEndsWithView) {
    for (char32_t key : std::u32string_view(U"5.\r+~√re\x7f\uF739,\uF700")) {
        const int displays = ui->calcView->displayCount();
        controller.handleRPNKey(key);
        EXPECT_GE(ui->calcView->displayCount(), displays + 1) << static_cast<int>(key);
    }
    // Two decrements run calc::timer down from the 2 that an error leaves, so line1 shows the
    // value pushed next instead of a message.
    controller.decrement();
    controller.decrement();
    controller.handleRPNKey(kPi);
    EXPECT_EQ(line1(), "3.14159265359");
}

TEST_F(RpnKeypadTest, SignOfZeroGivesNegativeZero) {
    keys(U"0~");
    // np indexes the top, so 0 means exactly one item.
    ASSERT_EQ(engine::np, 0);
    EXPECT_TRUE(std::signbit(engine::nstack[0]));
    EXPECT_EQ(line1(), "-0");
    EXPECT_EQ(tape(), "~\n-0.000000000e+00\n");
    keys(U"√"); // -0 is not negative: its root is -0
    EXPECT_TRUE(std::signbit(engine::nstack[0]));
    EXPECT_EQ(calc::timer, 0);
}

TEST_F(RpnKeypadTest, ConstantsFollowAssignments) {
    controller.toggleMode();
    // Assignments made on the command line rebind pi and e for the RPN keys too: π, e and + give 7
    // + 1.5 = 8.5.
    controller.processCmd("7>pi");
    controller.processCmd("1.5>e");
    controller.toggleMode();
    setStack({});
    keys(U"πe+");
    EXPECT_EQ(stack(), std::vector<double>{8.5});
}

TEST_F(RpnKeypadTest, PushesOntoAFullStackDropTheOldest) {
    std::vector<double> full;
    // full holds 0 up to kStackSize - 1, one value per slot; the 1023 expected below as the old
    // top takes the stack to have 1024 slots.
    for (int i = 0; i < engine::kStackSize; ++i) full.push_back(i);
    struct Case {
        const char* name;
        std::u32string_view keys;
        double top;
    } const cases[] = {{"duplicate", U"\r", 1023},
                       {"e", U"e", kE},
                       {"entry", U"42\r", 42},
                       {"pi", U"π", kPiValue}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStack(full);
        calc::insert = 0;
        keys(c.keys);
        // Each push onto a full stack drops the bottom value 0: np stays at its maximum, 1 becomes
        // nstack[0], the old top 1023 moves one slot down and the pushed value sits on top.
        ASSERT_EQ(engine::np, engine::kStackSize - 1);
        EXPECT_EQ(engine::nstack[0], 1);
        EXPECT_EQ(engine::nstack[engine::np - 1], 1023);
        EXPECT_EQ(engine::nstack[engine::np], c.top);
    }
}

// Random keys, with a tick between them: the state stays within its bounds
// and the calculator still works afterwards.
TEST_F(RpnKeypadTest, RandomKeys) {
    std::u32string pool = U"0123456789..\r\r\x03+-*/^~√reπ\x7f\uF739,x`\t\uF700\u00E9"
                          U"\u0130\U0001002B\U00010031";
    // A NUL inside the literal would end the string when it is built, so it is appended
    // afterwards; characters listed twice, such as '.' and Return, are drawn twice as often.
    pool.push_back(0);
    // A fixed seed repeats the same 100000 keys on every run, so a failure at index i can be
    // replayed.
    std::mt19937 random(19840124);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    // Counts only the 9s drawn; each 50th one is preceded by 1100 more, sent without ticks between
    // them.
    int digits = 0;
    for (int i = 0; i < 100000; ++i) {
        const char32_t key = pool[pick(random)];
        // Runs of digits long enough to fill the entry now and then.
        if (key == U'9' && ++digits % 50 == 0)
            for (int k = 0; k < 1100; ++k) controller.handleRPNKey(U'9');
        controller.handleRPNKey(key);
        // One tick after every key, so the error timer counts down between keys as well as being
        // set by them.
        controller.decrement();
        // np runs from -1, the empty stack, to kStackSize - 1, the full one.
        ASSERT_GE(engine::np, -1) << i;
        ASSERT_LE(engine::np, engine::kStackSize - 1) << i;
        ASSERT_GE(calc::timer, 0) << i;
        ASSERT_LE(calc::timer, 2) << i;
        ASSERT_LE(calc::insert, 1) << i;
        ASSERT_LE(calc::overwrite, 1) << i;
        // The entry buffer's text must stay shorter than kBufferSize even after the long runs of
        // 9s.
        ASSERT_LT(std::char_traits<char>::length(calc::buffer), std::size_t{calc::kBufferSize});
    }
    // RPN still computes 2 * (3 + 4)...
    keys(U"\uF739");
    // Return pushes 2 and 3, 4 is typed, + gives 3 + 4 = 7 and * gives 2 * 7 = 14.
    keys(U"2\r3\r4+*");
    EXPECT_EQ(engine::nstack[engine::np], 14);
    // ...and so does the command line.
    controller.toggleMode();
    controller.handleCmdKey(kClear);
    // Goes through unsigned char so that a char never sign-extends into a huge char32_t key code.
    for (char c : std::string("2*(3+4)")) controller.handleCmdKey(static_cast<unsigned char>(c));
    controller.handleCmdKey('\r');
    EXPECT_EQ(engine::nstack[engine::np], 14);
    controller.decrement();
    controller.decrement();
    controller.view();
    EXPECT_EQ(line1(), "14");
    // Dark blue is the colour that color1 reports for a command-line result, unlike the black of
    // RPN results in KeyMap.
    EXPECT_EQ(color1(), (platform::Color{0, 0, 0.5, 1}));
}

} // namespace
