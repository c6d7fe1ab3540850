// Algebraic mode: line editing, the tape lines of a command, quit, $_, the
// graph command and the derivative command, and a long run of random keys.
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "app/formats.h"
#include "controller_fixture.h"
#include "graph/graph_data.h"

namespace {

namespace keys = platform::key;

// The RGBA color that the main line takes while an error is shown.
const platform::Color kRed{1, 0, 0, 1};

class CommandLineTest : public ControllerTest {
  protected:
    void type(std::string_view text) {
        // The cast makes bytes above 127 arrive as codes 128 to 255 rather than as negative
        // values.
        for (char c : text) controller.handleCmdKey(static_cast<unsigned char>(c));
    }
    // Types a command and presses Return; answers what it printed.
    std::string submit(std::string_view text) {
        // The evaluator writes its diagnostics to standard output, so capturing it around the keys
        // returns what that command printed.
        testing::internal::CaptureStdout();
        type(text);
        controller.handleCmdKey(keys::returnKey);
        return testing::internal::GetCapturedStdout();
    }
    // The storage that the name "x" reads now.
    static double xValue() {
        // Looks the name up in the variable table on every call, so a later rebinding of x is seen
        // here even when engine::x still points at older storage.
        return *static_cast<double*>(kernkit::hash_retrieve(&engine::varTable, "x"));
    }
};

TEST_F(CommandLineTest, ExpressionGoesToTapeStackAndMainLine) {
    const std::string mainLine = line1();
    type("2+3");
    EXPECT_EQ(line2(), "2+3");
    EXPECT_EQ(line1(), mainLine); // typing alone never rewrites the main line
    controller.handleCmdKey(keys::returnKey);
    // A command's tape entry is its text followed by five blanks, then the result in the %.9e
    // style.
    EXPECT_EQ(tape(), "2+3     \n5.000000000e+00\n");
    EXPECT_EQ(line1(), "5");
    EXPECT_EQ(line2(), "");
    EXPECT_EQ(stack(), std::vector<double>{5});

    // Operators may take the values below their own: "+3" after 5 gives 8.
    submit("+3");
    EXPECT_EQ(stack(), std::vector<double>{8});

    // The pi and square-root keys insert the texts "pi" and "sqrt", which gives the line
    // "pi/sqrt(2)".
    controller.handleCmdKey(keys::pi);
    controller.handleCmdKey('/');
    controller.handleCmdKey(keys::squareRoot);
    type("(2)");
    EXPECT_EQ(line2(), "pi/sqrt(2)");
    controller.handleCmdKey(keys::enter);
    // Enter evaluates like Return. π/√2 is shown on the main line with twelve significant digits.
    EXPECT_EQ(line1(), "2.22144146908");
}

TEST_F(CommandLineTest, ReturnOnAnEmptyLineAndExpressionsWithoutValue) {
    submit("");
    // An empty line still writes a tape line of five blanks. An empty stack shows "-" on the main
    // line.
    EXPECT_EQ(tape(), "     \n");
    EXPECT_EQ(line1(), "-");

    // A line that stores no value shows its failure, never an old value.
    const std::string out = submit("nothing");
    EXPECT_EQ(out, "Undefined symbol nothing\n");
    EXPECT_EQ(tape(), "     \nnothing     \nUndefined symbol nothing\n");
    EXPECT_EQ(line1(), "Undefined symbol nothing");
    EXPECT_EQ(color1(), kRed);
    // The error stays up for two ticks; after them the main line shows the stack again.
    controller.decrement();
    controller.decrement();
    EXPECT_EQ(line1(), "-");

    setStack({4});
    submit("");
    // Return on an empty line with a value on the stack writes that value to the tape and pushes
    // no copy.
    EXPECT_EQ(tape(), "     \nnothing     \nUndefined symbol nothing\n     \n4.000000000e+00\n");
    EXPECT_EQ(stack(), std::vector<double>{4});
}

// The state before one key, the key itself, and the expected line and overwrite flag afterwards.
struct KeyCase {
    const char* name;
    // When set, the next key that inserts text replaces the line instead of appending to it.
    std::uint8_t overwrite;
    const char* line; // UTF-8
    std::uint32_t key;
    const char* after;
    std::uint8_t overwriteAfter;
};

TEST_F(CommandLineTest, EditingKeys) {
    const KeyCase cases[] = {
        {"first key clears", 1, "old", 'a', "a", 0},
        {"later keys append", 0, "ab", 'c', "abc", 0},
        {"pi clears", 1, "old", keys::pi, "pi", 0},
        {"pi appends", 0, "ab", keys::pi, "abpi", 0},
        {"root clears", 1, "old", keys::squareRoot, "sqrt", 0},
        {"root appends", 0, "ab", keys::squareRoot, "absqrt", 0},
        {"delete ignores overwrite", 1, "old", keys::deleteKey, "ol", 1},
        {"delete drops the last character", 0, "ab\xc3\xa9", keys::deleteKey, "ab", 0},
        {"delete on empty", 0, "", keys::deleteKey, "", 0},
        {"clear ignores overwrite", 1, "old", keys::clear, "", 1},
        {"clear empties", 0, "2+", keys::clear, "", 0},
        {"latin letter as Mac OS Roman", 0, "ab", 0xE9, "ab\xc3\xa9", 0},
        {"bullet", 0, "ab", 0x2022, "ab\xe2\x80\xa2", 0},
        {"control character", 0, "ab", '\t', "ab\t", 0},
        {"arrow key adds nothing", 0, "ab", 0xF702, "ab", 0},
        {"arrow key still clears", 1, "old", 0xF702, "", 0},
        // Up and Down recall earlier lines; with none they leave the line be.
        {"up with nothing to recall", 1, "old", keys::upArrow, "old", 1},
        {"down with nothing to recall", 0, "ab", keys::downArrow, "ab", 0},
        {"no Mac OS Roman byte", 0, "ab", 0x012C, "ab", 0},
        {"NUL adds nothing", 0, "ab", 0, "ab", 0},
        {"code beyond 16 bits", 0, "ab", 0x10061, "ab", 0},
    };
    // Each case resets the edit line and the main line, then presses one key.
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Delete, clear and Up keep a set overwrite flag. Inserting keys and the arrow code 0xF702
        // reset it to 0.
        calc::overwrite = c.overwrite;
        ui->stack2->setStringValue(c.line);
        ui->stack1->setStringValue("main");
        const int displays = ui->calcView->displayCount();
        controller.handleCmdKey(c.key);
        EXPECT_EQ(line2(), c.after);
        EXPECT_EQ(calc::overwrite, c.overwriteAfter);
        EXPECT_EQ(line1(), "main");
        // Each key causes exactly two redisplays.
        EXPECT_EQ(ui->calcView->displayCount(), displays + 2); // scrollStack2, then the key
        // Editing keys never write to the tape; only Return and Enter do.
        EXPECT_EQ(tape(), "");
    }
}

TEST_F(CommandLineTest, ReturnAndEnterLeaveOverwriteAlone) {
    // Both submit keys are tried with the flag off and on, and the flag must come out as it went
    // in.
    for (std::uint32_t key : {keys::returnKey, keys::enter}) {
        for (std::uint8_t overwrite : {0, 1}) {
            calc::overwrite = overwrite;
            ui->stack2->setStringValue("7");
            controller.handleCmdKey(key);
            EXPECT_EQ(calc::overwrite, overwrite);
            EXPECT_EQ(line2(), "");
            EXPECT_EQ(line1(), "7");
        }
    }
    // Each of the four submissions pushed its 7.
    EXPECT_EQ(stack(), (std::vector<double>{7, 7, 7, 7}));
}

TEST_F(CommandLineTest, LineIsConvertedToMacRomanOnce) {
    calc::overwrite = 0;
    // é is kept on the line as UTF-8 but sent to the evaluator as one Mac OS Roman byte, 0x8E. As
    // a signed char that byte is 142 − 256 = −114. The tape and the main line convert the
    // diagnostic back to UTF-8.
    controller.handleCmdKey(0xE9); // é
    const std::string out = submit("");
    EXPECT_EQ(out, "Undefined token: '\x8e'. ASCII -114\n");
    EXPECT_EQ(tape(), "\xc3\xa9     \nUndefined token: '\xc3\xa9'. ASCII -114\n");
    EXPECT_EQ(line1(), "Undefined token: '\xc3\xa9'. ASCII -114");
}

// The field is 120 units wide and shifts left 10 units for each character past the twelfth: 13
// characters give −10 and 15 give −30. One delete leaves 14 characters at −20, and clear returns
// the field to 0.
TEST_F(CommandLineTest, LongLineKeepsItsEndInView) {
    controller.handleCmdKey(keys::clear);
    calc::overwrite = 0;
    struct Step {
        const char* text;
        double x;
    } const steps[] = {{"123456789012", 0}, {"3", -10}, {"45", -30}};
    for (const Step& s : steps) {
        type(s.text);
        EXPECT_EQ(ui->stack2->frame().x, s.x) << s.text;
        EXPECT_EQ(ui->stack2->frame().width, 120);
    }
    controller.handleCmdKey(keys::deleteKey);
    EXPECT_EQ(ui->stack2->frame().x, -20);
    controller.handleCmdKey(keys::clear);
    EXPECT_EQ(ui->stack2->frame().x, 0);
}

TEST_F(CommandLineTest, QuitAndEvil) {
    // Only the exact text "quit" quits. With a trailing blank or a capital letter it is evaluated
    // as a name and fails.
    for (const char* text : {"quit ", "Quit"}) {
        const std::string out = submit(text);
        EXPECT_NE(out.find("Undefined symbol"), std::string::npos) << text;
        EXPECT_FALSE(backend.application().isTerminated()) << text;
    }
    EXPECT_EQ(tape(), "quit      \nUndefined symbol quit\nQuit     \nUndefined symbol Quit\n");

    submit("$_");
    EXPECT_EQ(line1(), "# evil has a face");
    EXPECT_EQ(color1(), kRed);
    EXPECT_EQ(backend.beepCount(), 3); // the two undefined names beeped too
    // The error countdown starts at 2 ticks, and np of −1 means an empty stack.
    EXPECT_EQ(calc::timer, 2);
    EXPECT_EQ(engine::np, -1);

    // The quit command writes its own tape line, with no result line, before the application
    // terminates.
    submit("quit");
    EXPECT_TRUE(backend.application().isTerminated());
    EXPECT_EQ(tape(), "quit      \nUndefined symbol quit\nQuit     \nUndefined symbol Quit\n$_     "
                      "\nquit     \n");
}

TEST_F(CommandLineTest, DerivativeOfXSquaredAtThree) {
    // The existing 1.5 must stay beneath the derivative's result.
    setStack({1.5});
    const std::string out = submit("d[x*x,3]");
    // H = (3 + h) - 3 with h = 3 times the cube root of the double epsilon.
    constexpr double H = 0x1.30c7efbee0000p-16;
    // The printed line holds f(d+H) and f(d−H), their difference after "d", then the divisor 2H.
    // For example, 2.179963603e-04 / 3.633272671e-05 = 6.
    EXPECT_EQ(out, "9.000108999e+00 8.999891002e+00 (d 2.179963603e-04) 3.633272671e-05\n");
    EXPECT_EQ(tape(), "d[x*x,3]     \n6.000000000e+00\n");
    ASSERT_EQ(engine::np, 1);
    EXPECT_EQ(engine::nstack[0], 1.5);
    EXPECT_EQ(engine::nstack[1], 6); // 12H / 2H, every step exact
    // After the command, x holds the last point evaluated, d + H, both through the table and
    // through engine::x.
    EXPECT_EQ(xValue(), 3 + H);
    EXPECT_EQ(*engine::x, 3 + H);
    EXPECT_EQ(line1(), "6");
}

TEST_F(CommandLineTest, DerivativeOnAFullStackDropsTheOldest) {
    std::vector<double> full;
    // The stack is filled with 0 to kStackSize−1. Pushing the result drops the oldest value, 0, so
    // 1 sits at the bottom and the old top, 1023, sits just below the 6.
    for (int i = 0; i < engine::kStackSize; ++i) full.push_back(i);
    setStack(full);
    submit("d[x*x,3]");
    ASSERT_EQ(engine::np, engine::kStackSize - 1);
    EXPECT_EQ(engine::nstack[0], 1);
    EXPECT_EQ(engine::nstack[engine::np - 1], 1023);
    EXPECT_EQ(engine::nstack[engine::np], 6);
    // A zero countdown means no error was shown.
    EXPECT_EQ(calc::timer, 0);

    // A function text that keeps 511 values pending at once still fits.
    std::string crowded;
    for (int i = 0; i < 509; ++i) crowded += "0 ";
    crowded += "x*x";
    setStack(full);
    submit("d[" + crowded + ",3]");
    EXPECT_EQ(calc::timer, 0);
    EXPECT_EQ(engine::nstack[engine::np], 6);
    EXPECT_EQ(engine::nstack[0], 1);
}

TEST_F(CommandLineTest, DerivativeValues) {
    struct Case {
        const char* command;
        double expected;
        double tolerance; // 0: exactly
        double xAfter;    // d + H
    } const cases[] = {
        // x ends at d + H, H = (|d| + h) - |d|, h = ∛ε · max(|d|, 1).
        {"d[x*x,1]", 2, 1e-11, 0x1.00006597fa94fp+0},
        {"d[x,0]", 1, 0, 0x1.965fea53d6e3dp-18},
        {"d[x,-4]", 1, 0, -0x1.ffff34d00ad62p+1},
        {"d[x^3,2]", 12, 1e-9, 0x1.00006597fa94fp+1},
        {"d{x^3,2}", 12, 1e-9, 0x1.00006597fa94fp+1},
        {"d(x^3,2]", 12, 1e-9, 0x1.00006597fa94fp+1},
        {"d[x^2,pow(2,3)]", 16, 1e-9, 0x1.00006597fa94fp+3},
        {"d[x^2,(1+2)] and more", 6, 1e-10, 0x1.80009863f7df7p+1},
        {"d[x,pow(2,60)]", 1, 0, 0x1.00006597fa94fp+60},
        {"d[x,pow(2,1000)]", 1, 0, 0x1.00006597fa94fp+1000},
        {"d[x,-pow(2,1000)]", 1, 0, -0x1.ffff34d00ad62p+999},
        {"d[sin(x),0]", 1, 1e-10, 0x1.965fea53d6e3dp-18},
    };
    // Each case starts on an empty stack and an empty tape, so the result is alone at index 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        setStack({});
        ui->tapeField->replaceCharactersInRange(0, ui->tapeField->length(), "");
        const std::string out = submit(c.command);
        ASSERT_EQ(engine::np, 0);
        if (c.tolerance == 0)
            EXPECT_EQ(engine::nstack[0], c.expected);
        else
            EXPECT_NEAR(engine::nstack[0], c.expected, c.tolerance);
        // Example: at d = 0, h = ∛ε, so H = (0 + h) − 0 = h exactly, and x ends at h.
        EXPECT_EQ(xValue(), c.xAfter);
        // The tape shows the command line and then the line for the top value.
        EXPECT_EQ(tape(), std::string(c.command) + "     \n" + calc::tapeTopLine(""));
        EXPECT_NE(out.find(" (d "), std::string::npos);
    }
    // The bracket's kind is not looked at: the three spellings agree exactly.
    std::vector<double> results;
    // Each result is read from the stack top, since the stack is not cleared between these
    // commands.
    for (const char* command : {"d[x^3,2]", "d{x^3,2}", "d(x^3,2]"}) {
        submit(command);
        results.push_back(engine::nstack[engine::np]);
    }
    EXPECT_EQ(results[0], results[1]);
    EXPECT_EQ(results[0], results[2]);
}

TEST_F(CommandLineTest, DerivativeSkipsTheSecondCharacterUnseen) {
    // In dx^3,2] the x is skipped, so the function text is ^3: on an empty
    // stack the power is refused and the constant 3 remains, slope 0.
    submit("dx^3,2]");
    // The slope of a constant is 0, and it is left alone on the stack.
    EXPECT_EQ(stack(), std::vector<double>{0});
    EXPECT_EQ(tape(), "dx^3,2]     \n0.000000000e+00\n");
}

TEST_F(CommandLineTest, DerivativeAtInfinityOrNaNIsNaN) {
    struct Case {
        const char* command;
        const char* out;
    } const cases[] = {
        {"d[x,1/0]", "nan nan (d nan) nan\n"},
        {"d[x*x,0/0]", "nan nan (d nan) nan\n"},
        {"d[3,-1/0]", "3.000000000e+00 3.000000000e+00 (d 0.000000000e+00) nan\n"},
    };
    // With d[3,−1/0] both function values are 3 and their difference is 0, but the divisor printed
    // last is NaN, so the result is NaN.
    for (const auto& [command, expectedOut] : cases) {
        SCOPED_TRACE(command);
        setStack({});
        ui->tapeField->replaceCharactersInRange(0, ui->tapeField->length(), "");
        const std::string out = submit(command);
        EXPECT_EQ(out, expectedOut);
        ASSERT_EQ(engine::np, 0);
        EXPECT_TRUE(std::isnan(engine::nstack[0]));
        // The tape and the main line show the result as "nan".
        EXPECT_EQ(tape(), std::string(command) + "     \nnan\n");
        EXPECT_EQ(line1(), "nan");
    }
}

TEST_F(CommandLineTest, DerivativeFollowsTheCurrentBindingOfX) {
    // Assigning to x binds the name to new storage in the table. The derivative then writes d + H
    // through the table, not through engine::x.
    submit("5>x");
    const double firstStorage = *engine::x;
    submit("d[x*x,3]");
    EXPECT_EQ(engine::nstack[engine::np], 6);
    EXPECT_EQ(xValue(), 3 + 0x1.30c7efbee0000p-16);
    EXPECT_EQ(*engine::x, firstStorage); // the storage init bound is not the name's any more
}

// Malformed commands, and parts that evaluate to nothing: the message, the
// tape line of the command, and nothing else.
TEST_F(CommandLineTest, CommandsThatFailChangeNothingButTheTape) {
    // Each command is malformed or has a part with no value of its own: a missing bracket or
    // comma, an empty part, an unknown name, or a bare d or g.
    const char* commands[] = {
        "d[x^2,3",
        "dx^2",
        "d",
        "d[",
        "d[x^2]",
        "g",
        "g[",
        "g[x^2",
        "g{x^2)",
        "dist*2",
        "d[x^2,]",
        "d[x^2,foo]",
        "d[foo,2]",
        "d[,2]",
        "d[x^2, ]",
        // Parts that take the user's values as operands give nothing of their own.
        "d[x^2,+3]",
        "d[+x,3]",
    };
    for (const std::vector<double>& userStack :
         {std::vector<double>{}, std::vector<double>{5, 7}}) {
        for (const char* command : commands) {
            // On an empty stack the refused '+' leaves 3 or x: a valid part.
            if (userStack.empty() && std::strchr(command, '+')) continue;
            SCOPED_TRACE(testing::Message() << command << " on " << userStack.size() << " values");
            setStack(userStack);
            // The graph text and x are set to known values so the test can show that a failed
            // command leaves both untouched.
            std::strcpy(graphing::graphEQ, "x");
            *static_cast<double*>(kernkit::hash_retrieve(&engine::varTable, "x")) = 0.25;
            ui->tapeField->replaceCharactersInRange(0, ui->tapeField->length(), "");
            calc::timer = 0;
            ui->stack1->setStringValue("before");
            const int beeps = backend.beepCount();

            const std::string out = submit(command);
            EXPECT_EQ(line1(), "Syntax error");
            EXPECT_EQ(color1(), kRed);
            // Each failed command beeps exactly once.
            EXPECT_EQ(backend.beepCount(), beeps + 1);
            EXPECT_EQ(stack(), userStack);
            // Only the command's own tape line is written, with no result line.
            EXPECT_EQ(tape(), std::string(command) + "     \n");
            EXPECT_EQ(out.find(" (d "), std::string::npos);
            EXPECT_STREQ(graphing::graphEQ, "x");
            EXPECT_EQ(xValue(), 0.25);
            EXPECT_EQ(line2(), "");
        }
    }
}

TEST_F(CommandLineTest, PartsLongerThan1023BytesAreRefused) {
    // x+0+0...: a text of exactly n bytes that evaluates to x.
    auto expression = [](std::size_t n) {
        std::string text = "x";
        while (text.size() + 2 <= n) text += "+0";
        if (text.size() < n) text += " ";
        return text;
    };
    ASSERT_EQ(expression(1023).size(), 1023u);
    ASSERT_EQ(expression(1024).size(), 1024u);

    ui->xMin->setStringValue("-1");
    ui->xMax->setStringValue("1");
    // A 1023-byte graph text is accepted and stored whole.
    submit("g[" + expression(1023) + "]");
    EXPECT_EQ(std::string(graphing::graphEQ), expression(1023));
    EXPECT_EQ(calc::timer, 0);

    for (const std::string& command :
         {"g[" + expression(1024) + "]", "d[" + expression(1024) + ",1]",
          "d[x," + expression(1023) + "]"}) { // the point text counts its comma
        calc::timer = 0;
        setStack({2});
        submit(command);
        EXPECT_EQ(line1(), "Syntax error") << command.size();
        EXPECT_EQ(stack(), std::vector<double>{2});
        // The refused commands leave the previously accepted graph text in place.
        EXPECT_EQ(std::string(graphing::graphEQ), expression(1023));
    }

    setStack({});
    submit("d[" + expression(1023) + ",1]");
    // The derivative of x + 0 + … at 1 is exactly 1. The 1022-byte point text below, with its
    // comma, reaches the 1023-byte limit.
    EXPECT_EQ(stack(), std::vector<double>{1});
    submit("d[x," + expression(1022) + "]");
    EXPECT_EQ(stack(), (std::vector<double>{1, 1}));
}

TEST_F(CommandLineTest, GraphCommand) {
    ui->xMin->setStringValue("-12");
    ui->xMax->setStringValue("12");
    ui->yMin->setStringValue("0");
    ui->yMax->setStringValue("144");
    setStack({3});
    // Text after the closing bracket is ignored. The graph command writes no result line and
    // leaves the stack alone.
    submit("g[x^2] ignored");
    EXPECT_STREQ(graphing::graphEQ, "x^2");
    const graphing::GraphData data = controller.graphData();
    // With 120 steps across −12 to 12, each step is 0.2. Sample 0 is at −12 (144), sample 60 is at
    // 0, and sample 120 is at 12 (144 again).
    EXPECT_EQ(data.steps, graphing::kSteps);
    EXPECT_EQ(data.samples[0], 144);
    EXPECT_NEAR(data.samples[60], 0, 1e-9);
    EXPECT_NEAR(data.samples[120], 144, 1e-9);
    EXPECT_TRUE(ui->graphWindow->isVisible());
    EXPECT_EQ(stack(), std::vector<double>{3});
    EXPECT_EQ(tape(), "g[x^2] ignored     \n");
    EXPECT_EQ(line1(), "3");

    submit("g{sin(x)}");
    EXPECT_STREQ(graphing::graphEQ, "sin(x)");

    // An empty text empties the expression; nothing is sampled.
    graphing::graphData.steps = 0;
    submit("g[]");
    EXPECT_STREQ(graphing::graphEQ, "");
    EXPECT_EQ(controller.graphData().steps, 0);
    EXPECT_EQ(calc::timer, 0);
}

// Random keys, with a tick between them: the state stays within its bounds
// and the calculator still works afterwards.
TEST_F(CommandLineTest, RandomKeys) {
    // The pool holds the characters that make up commands, plus editing keys and control codes. It
    // also holds codes with no character or beyond 16 bits, and Return appears three times.
    const std::vector<std::uint32_t> pool = [] {
        std::vector<std::uint32_t> codes;
        for (char c : std::string("0123456789.+-*/^()[]{},>!%$_~ xyzdgepiqutsnrABQ"))
            codes.push_back(static_cast<unsigned char>(c));
        for (std::uint32_t k : std::initializer_list<std::uint32_t>{
                 keys::returnKey, keys::returnKey, keys::returnKey, keys::enter, keys::deleteKey,
                 keys::deleteKey, keys::clear, keys::pi, keys::squareRoot, 0u, 9u, 27u, 96u, 0xE9u,
                 0x2022u, 0xF700u, 0xF739u, 0x10030u, 0xFFFFFFFFu})
            codes.push_back(k);
        return codes;
    }();
    ui->xMin->setStringValue("-2");
    ui->xMax->setStringValue("2");
    // The fixed seed makes the key sequence the same on every run.
    std::mt19937 random(20240611);
    std::uniform_int_distribution<std::size_t> pick(0, pool.size() - 1);
    int commands = 0;
    testing::internal::CaptureStdout(); // the evaluator's diagnostics
    for (int i = 0; i < 100000; ++i) {
        const std::uint32_t key = pool[pick(random)];
        // Each Return or Enter should write exactly one tape line; the loop counts them to compare
        // later.
        if (key == keys::returnKey || key == keys::enter) ++commands;
        controller.handleCmdKey(key);
        // A tick after every key lets error countdowns run while keys keep arriving.
        controller.decrement();
        // After every key, np stays between −1 and kStackSize−1, the timer stays between 0 and 2,
        // insert and mode stay 0, and overwrite is 0 or 1.
        ASSERT_GE(engine::np, -1) << i;
        ASSERT_LE(engine::np, engine::kStackSize - 1) << i;
        ASSERT_GE(calc::timer, 0) << i;
        ASSERT_LE(calc::timer, 2) << i;
        ASSERT_EQ(calc::insert, 0) << i;
        ASSERT_LE(calc::overwrite, 1) << i;
        ASSERT_EQ(calc::mode, 0) << i;
    }
    // The captured diagnostics are discarded.
    testing::internal::GetCapturedStdout();
    // Every command wrote its line, the text followed by five blanks.
    const std::string written = tape();
    int lines = 0;
    // Each match of the five blanks and newline counts as one command line, and the search resumes
    // 6 bytes further on.
    for (std::size_t at = written.find("     \n"); at != std::string::npos;
         at = written.find("     \n", at + 6))
        ++lines;
    EXPECT_EQ(lines, commands);
    // Four of the 66 pool codes submit, so about 6,000 submissions are expected in 100,000 keys.
    EXPECT_GT(commands, 5000);

    controller.handleCmdKey(keys::clear);
    submit("2*(3+4)");
    EXPECT_EQ(engine::nstack[engine::np], 14);
    const std::string text = tape();
    // The last 29 bytes are the 13-byte command line followed by the 16-byte result line.
    EXPECT_EQ(text.substr(text.size() - 29), "2*(3+4)     \n1.400000000e+01\n");
    // Two ticks end any leftover error, and view() redraws the main line so it shows the stack
    // top.
    controller.decrement();
    controller.decrement();
    controller.view();
    EXPECT_EQ(line1(), "14");
}

// Failures show on the main line through the error display, and the tape
// never passes the previous top value off as the result of a failed line.
TEST_F(CommandLineTest, FailuresShowOnTheMainLine) {
    struct Case {
        const char* name;
        std::vector<double> before;
        const char* line;
        const char* shown;         // the main line while the error shows
        const char* tapeAfterLine; // the tape after the command's own line
        std::vector<double> after;
        const char* mainLineLater; // after the two-tick countdown
    } const cases[] = {
        {"undefined name",
         {7},
         "hello",
         "Undefined symbol hello",
         "Undefined symbol hello\n",
         {7},
         "7"},
        {"undefined function",
         {},
         "foo(3)",
         "Undefined symbol foo",
         "Undefined symbol foo\n3.000000000e+00\n",
         {3},
         "3"},
        {"too few operands", {}, "*3", "Stack error.", "Stack error.\n3.000000000e+00\n", {3}, "3"},
        {"three errors",
         {},
         "a+b",
         "Undefined symbol a",
         "Undefined symbol a\nUndefined symbol b\nStack error.\n",
         {},
         "-"},
        {"nothing pushed", {5}, ")(", "Syntax error", "Syntax error\n", {5}, "5"},
        {"open function", {5}, "sin(", "Syntax error", "Syntax error\n", {5}, "5"},
        {"open brackets", {}, "((", "Syntax error", "Syntax error\n", {}, "-"},
        {"control byte",
         {},
         "1\x01",
         "Undefined token: '^A'. ASCII 1",
         "Undefined token: '^A'. ASCII 1\n1.000000000e+00\n",
         {1},
         "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setStack(c.before);
        calc::timer = 0;
        ui->tapeField->replaceCharactersInRange(0, ui->tapeField->length(), "");
        const int beeps = backend.beepCount();
        submit(c.line);
        EXPECT_EQ(line1(), c.shown);
        EXPECT_EQ(color1(), kRed);
        EXPECT_EQ(backend.beepCount(), beeps + 1);
        // Values pushed before or despite the error still reach the tape after the diagnostics.
        // For example, foo(3) leaves 3.
        EXPECT_EQ(tape(), std::string(c.line) + "     \n" + c.tapeAfterLine);
        EXPECT_EQ(stack(), c.after);
        // The error still shows after one tick. After the second, the main line returns to the
        // stack top or to "-", and the color is no longer red.
        controller.decrement();
        EXPECT_EQ(line1(), c.shown);
        controller.decrement();
        EXPECT_EQ(line1(), c.mainLineLater);
        EXPECT_NE(color1(), kRed);
    }
}

// A value stored by the line is a result, however few values the stack
// holds afterwards; an assignment is not an error.
TEST_F(CommandLineTest, LinesThatStoreAValueAreResults) {
    struct Case {
        const char* line;
        std::vector<double> before;
        std::vector<double> after;
    } const cases[] = {
        {"+4", {}, {4}},  {"2+*3", {}, {6}}, {"+", {7, 8}, {15}},
        {"5>a", {}, {5}}, {"a", {}, {5}},    {"1,2", {}, {1, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        setStack(c.before);
        calc::timer = 0;
        const int beeps = backend.beepCount();
        ui->tapeField->replaceCharactersInRange(0, ui->tapeField->length(), "");
        const std::string out = submit(c.line);
        EXPECT_EQ(stack(), c.after);
        // When "Stack error." was printed, only the stack and the tape are checked. Otherwise
        // there must be no beep, no countdown, and the top value on the main line.
        if (out.find("Stack error.") == std::string::npos) {
            EXPECT_EQ(backend.beepCount(), beeps);
            EXPECT_EQ(calc::timer, 0);
            EXPECT_EQ(line1(), calc::displayText(c.after.back()));
        }
        // The tape must end with the line for the top value.
        EXPECT_EQ(tape().substr(tape().size() - calc::tapeTopLine("").size()),
                  calc::tapeTopLine(""));
    }
}

TEST_F(CommandLineTest, LongNamesAreShownWhole) {
    // A 128-byte name is reported with only its first 127 bytes.
    const std::string name(127, 'n');
    submit(name + "m"); // names are cut to 127 bytes
    EXPECT_EQ(line1(), "Undefined symbol " + name);
}

TEST_F(CommandLineTest, AGraphOfAnUnreadableExpressionShowsTheError) {
    std::strcpy(graphing::graphEQ, "");
    submit("g[x+zz]");
    EXPECT_EQ(line1(), "Undefined symbol zz");
    EXPECT_EQ(color1(), kRed);
    EXPECT_STREQ(graphing::graphEQ, "x+zz");
    // The expression is sampled all the same, over the full 120 steps.
    EXPECT_EQ(controller.graphData().steps, 120); // sampled all the same
    controller.decrement();
    controller.decrement();
    EXPECT_NE(color1(), kRed);
    // A successful graph command shows no error and starts no countdown.
    submit("g[x^2]");
    EXPECT_NE(color1(), kRed);
    EXPECT_EQ(calc::timer, 0);
}

// The central difference with the step ∛ε · max(|d|, 1): about ten digits
// where a step of a few units in the last place left two or three.
TEST_F(CommandLineTest, DerivativeIsAccurate) {
    struct Case {
        const char* command;
        double exact;
    } const cases[] = {
        {"d[sin(x),1]", std::cos(1.0)},
        {"d[exp(x),10]", std::exp(10.0)},
        {"d[sqrt(x),100]", 0.05},
        {"d[x^3,2]", 12},
        {"d[tan(x),1.5]", 1 / (std::cos(1.5) * std::cos(1.5))},
        {"d[x*x,1]", 2},
        {"d[x*x,3]", 6},
        {"d[x*x,7]", 14},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        setStack({});
        submit(c.command);
        ASSERT_EQ(engine::np, 0);
        // The relative error must stay within 1e-7.
        EXPECT_LE(std::fabs(engine::nstack[0] - c.exact) / std::fabs(c.exact), 1e-7);
    }
}

TEST_F(CommandLineTest, DerivativeOfXIsExactlyOneEverywhere) {
    std::mt19937_64 random(20261212);
    std::uniform_real_distribution<double> mantissa(1, 2);
    // The exponents run from the subnormal range up to 1022, and a random bit picks the sign.
    std::uniform_int_distribution<int> exponent(-1074, 1022);
    int failures = 0;
    for (int i = 0; i < 100000; ++i) {
        double p = std::ldexp(mantissa(random), exponent(random));
        if (random() & 1) p = -p;
        setStack({});
        *static_cast<double*>(kernkit::hash_retrieve(&engine::varTable, "p")) = p;
        testing::internal::CaptureStdout();
        type("d[x,p]");
        controller.handleCmdKey(keys::returnKey);
        testing::internal::GetCapturedStdout();
        // Every point must leave exactly 1, alone on the stack.
        if (engine::np != 0 || engine::nstack[0] != 1) {
            ADD_FAILURE() << std::hexfloat << p << " gives " << engine::nstack[engine::np];
            // The loop stops after eleven failures, to bound the report.
            if (++failures > 10) break;
        }
        // The tape is cleared after each command so it does not grow over the 100,000 runs.
        ui->tapeField->replaceCharactersInRange(0, ui->tapeField->length(), "");
    }
}

} // namespace
