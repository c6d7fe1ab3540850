// Tests of the evaluator: what parse() leaves on the number stack, bit for bit,
// and the diagnostics it prints on standard output.
#include "engine/builtins.h"
#include "engine/evaluator.h"
#include "tests/support/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace testsupport;

// Formats a stack as "{a, b, ...}" for failure messages; %.17g prints enough digits to tell any
// two doubles apart, so two values that differ only in the last bit still print differently. For
// example, {1, 0.5} prints as "{1, 0.5}".
std::string show(const std::vector<double>& values) {
    std::string text = "{";
    for (double value : values) {
        char buffer[40];
        // The separator is added only once text holds more than the opening brace, so the first
        // value gets none. A %.17g double and the separator fit well within 40 bytes, and snprintf
        // truncates rather than writing past the buffer.
        std::snprintf(buffer, sizeof buffer, "%s%.17g", text.size() > 1 ? ", " : "", value);
        text += buffer;
    }
    return text + "}";
}

// Fails on a size mismatch before any element is compared; otherwise it compares pair by pair with
// sameDouble. On failure it reports both whole stacks through show.
testing::AssertionResult sameValues(const std::vector<double>& actual,
                                    const std::vector<double>& expected) {
    bool same = actual.size() == expected.size();
    // Including same in the condition stops the loop at the first mismatch. The loop is reached
    // with equal sizes only, so expected[i] is always in range.
    for (std::size_t i = 0; same && i < actual.size(); ++i)
        same = sameDouble(actual[i], expected[i]);
    if (same) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << "stack " << show(actual) << ", expected " << show(expected);
}

// np is the index of the top value, so the stack holds np + 1 values, from nstack[0] at the
// bottom; np == -1 gives an empty vector.
std::vector<double> stackValues() {
    return {engine::nstack, engine::nstack + (engine::np + 1)};
}

struct Outcome {
    std::vector<double> values; // the number stack afterwards, bottom first
    std::string output;         // what was printed on standard output
};

// Parses text on top of the stack as it is.
Outcome parseOnStack(const std::string& text) {
    // Capture has to start before parse so that every diagnostic parse prints lands in output;
    // GetCapturedStdout ends the capture.
    testing::internal::CaptureStdout();
    engine::parse(text.c_str());
    std::string output = testing::internal::GetCapturedStdout();
    // The stack is copied only after parse returns, so it shows the state the expression left.
    return {stackValues(), output};
}

// Parses text on an empty number stack.
Outcome evaluate(const std::string& text) {
    // Only the number stack is emptied. Variables, the operator stack, the function stack and
    // engine::name keep whatever earlier calls left.
    engine::np = -1;
    return parseOnStack(text);
}

// A count of zero or less gives an empty string.
std::string repeat(const std::string& piece, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += piece;
    return text;
}

class EvaluatorTest : public testing::Test {
  protected:
    void SetUp() override {
        // Re-initialises the three tables for each test so variables from one test cannot leak
        // into another; trigMode 0 is the radian mode that the angle rows take as their baseline.
        engine::init(&engine::varTable, &engine::funcTable, &engine::unitTable);
        engine::trigMode = 0;
        // fp right after init is the level every parse must return the function stack to;
        // checkRows and several tests compare against it.
        functionTop = engine::fp;
    }

    // Checks a whole table of rows; a null output means "not checked".
    struct Row {
        const char* text;
        std::vector<double> values;
        // The default "" means no output is expected at all; only an explicit nullptr skips the
        // output check.
        const char* output = "";
    };
    // Each row is parsed on an empty number stack. The stack must match exactly, and the function
    // stack must end where SetUp left it, so one row cannot pass only thanks to the row before it.
    void checkRows(const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string("text: \"") + row.text + "\"");
            Outcome outcome = evaluate(row.text);
            EXPECT_TRUE(sameValues(outcome.values, row.values));
            if (row.output != nullptr) {
                EXPECT_EQ(outcome.output, row.output);
            }
            EXPECT_EQ(engine::fp, functionTop);
        }
    }

    int functionTop = -1;
};

TEST_F(EvaluatorTest, OperatorsBindAndGroupByThePrecedenceTable) {
    // 2^3^2 = 512 shows '^' groups from the right, while 8/2/2 = 2 and 1-2-3 = -4 show left
    // grouping. 2^3! = 40320 = 8! shows '!' applies to 2^3, yet 2*3! = 12 shows it binds tighter
    // than '*'. The last row shows space, tab, newline, vertical tab, form feed and return are all
    // skipped.
    checkRows({
        {"2*(3+4)", {14}}, {"2+3*4", {14}}, {"8/2/2", {2}},    {"1-2-3", {-4}},
        {"2^3^2", {512}},  {"2**3", {8}},   {"10%4*3", {6}},   {"2+10%4", {4}},
        {"2*-3", {-6}},    {"2^-1", {0.5}}, {"-2^2", {-4}},    {"(-2)^2", {4}},
        {"--3", {3}},      {"3 - -2", {5}}, {"2^3!", {40320}}, {"3!^2", {36}},
        {"-3!", {-6}},     {"2*3!", {12}},  {"3!!", {720}},    {" \t1\n+\v2\f\r", {3}},
    });
}

TEST_F(EvaluatorTest, FactorialAndRemainderWorkOnTruncatedIntegers) {
    // Both operators first truncate toward zero: 3.7! is 3! = 6, and 7.9%2.5 is 7%2 = 1. The
    // remainder takes the dividend's sign (-7%3 = -1, 7%-3 = 1). A zero divisor gives back the
    // truncated dividend, so 7.5%0 is 7. Negative and NaN factorials give 0, and 0! is 0 as well.
    checkRows({
        {"0!", {0}},
        {"3.7!", {6}},
        {"(-3.5)!", {0}},
        {"(0/0)!", {0}},
        {"1e10!", {kInf}},
        {"7%3", {1}},
        {"-7%3", {-1}},
        {"7%-3", {1}},
        {"7.9%2.5", {1}},
        {"7%0", {7}},
        {"-7%0", {-7}},
        {"7.5%0", {7}},
        // Values beyond the 32-bit range saturate; NaN becomes the lowest value.
        {"1e10%7", {double(kIntMax % 7)}},
        {"-1e10%3", {double(kIntMin % 3)}},
        {"(0/0)%5", {double(kIntMin % 5)}},
        // The one quotient that does not fit: the remainder is 0, nothing traps.
        {"-2147483648%-1", {0}},
        {"-1e10%-1", {0}},
    });
}

TEST_F(EvaluatorTest, FunctionsTakeParenthesesCommasOrTheNextOperand) {
    // A function without parentheses takes only the next operand, so "sqrt 16+9" is 4 + 9 = 13.
    // Names match in any case. An unclosed "sin(3" leaves 3 without applying sin, and the extra
    // ')' in "(1+2))*4" still yields 12, with its output left unchecked.
    checkRows({
        {"pow(2,3)", {8}},
        {"pow(pow(2,3),2)", {64}},
        {"pow(2,-3)", {0.125}},
        {"pow(2,(3))", {8}},
        {"2+pow(2,(3))*3", {26}},
        {"sqrt 16", {4}},
        {"sqrt 16+9", {13}},
        {"2*sqrt 16", {8}},
        {"sqrt sqrt 16", {2}},
        {"SQRT 16", {4}},
        {"\xC3(9)", {3}},
        {"sin(3", {3}},
        {"(3", {3}},
        {"(1+2))*4", {12}, nullptr},
    });
}

TEST_F(EvaluatorTest, SeveralValuesCanBeLeftOnTheStack) {
    // Juxtaposed values are not multiplied: "2pi" leaves 2 and pi as two entries. log10(100)
    // leaves two values, 10 below 2.
    checkRows({
        {"1,2", {1, 2}},
        {"(1,2)", {1, 2}},
        {"2 3", {2, 3}},
        {"pow(2,3),4", {8, 4}},
        {"log10(100)", {10, 2}},
        {"2pi", {2, kPi}},
    });
}

TEST_F(EvaluatorTest, NumbersAreReadDigitByDigit) {
    // "." alone reads as 0, and a second point starts a new number, so "1.2.3" is 1.2 and .3. An
    // exponent takes no sign: "1e+3" is 1 + 3 = 4. An uppercase E is not an exponent: "1E3" reads
    // 1, the constant e and 3.
    checkRows({
        {"0", {0}},
        {"123", {123}},
        {".5", {0.5}},
        {".", {0}},
        {"5.", {5}},
        {"0.3", {0.30000000000000004}}, // 3 x 0.1 rounded once, not the double nearest 0.3
        {"1.2.3", {1.2, 0.30000000000000004}},
        // Each digit is one fused multiply-add: the results are neither the
        // nearest doubles (1.9, 0.69, 0.77) nor those of a separate multiply
        // and add (1.9, 0.6900000000000002, 0.77, 1.7000000000000002).
        {"1.9", {1.9000000000000001}},
        {"0.69", {0.6900000000000001}},
        {"0.77", {0.7700000000000001}},
        {"1.7", {1.7}},
        {"1e3", {1000}},
        {"1e-3", {0.001}},
        {"1.5e2", {150}},
        {"2e", {2}},
        {"1e+3", {4}},
        {"1E3", {1, kE, 3}},
        {"2 e", {2, kE}},
        {"PI", {kPi}},
        {"Pi", {kPi}},
        {"pi", {kPi}},
        // Exponents too long for the counter saturate instead of wrapping
        // (4294967306 would wrap to 10).
        {"1e99999999999", {kInf}},
        {"1e4294967306", {kInf}},
        {"1e-99999999999", {0.0}},
        {"1e-4294967306", {0.0}},
    });
}

TEST_F(EvaluatorTest, ArithmeticIsNeverChecked) {
    // Overflow, division by zero and domain errors pass through as infinities or NaN, and the
    // default "" output means no diagnostic is printed for any of them.
    checkRows({
        {"1/0", {kInf}},
        {"-1/0", {-kInf}},
        {"0/0", {kNaN}},
        {"-0", {-0.0}},
        {"sqrt(-1)", {kNaN}},
        {"10^400", {kInf}},
    });
}

TEST_F(EvaluatorTest, UnknownBytesAndNamesAreReportedAndSkipped) {
    // Bytes are reported as signed chars, so 0xA5 (165) prints as 165 - 256 = -91. An unknown name
    // is skipped whole and the parse goes on: "2 foo -3" becomes 2 - 3 = -1. In "ab1" the digit
    // ends the name, so 1 is still pushed.
    checkRows({
        {"=", {}, "Undefined token: '='. ASCII 61\n"},
        {"2#3", {2, 3}, "Undefined token: '#'. ASCII 35\n"},
        // A skipped byte leaves the operand state alone: the '-' subtracts.
        {"2=-3", {-1}, "Undefined token: '='. ASCII 61\n"},
        {"\xA5", {}, "Undefined token: '\xA5'. ASCII -91\n"},
        {"\xA0"
         "1",
         {1},
         "Undefined token: '\xA0'. ASCII -96\n"}, // not white space
        {"foo", {}, "Undefined symbol foo\n"},
        {"2 foo -3", {-1}, "Undefined symbol foo\n"},
        {"_q", {}, "Undefined symbol _q\n"},
        {"ab1", {1}, "Undefined symbol ab\n"}, // digits end a name
        {"\xB9", {}, "Undefined symbol \xB9\n"},
        {"pi\xB9", {}, "Undefined symbol pi\xB9\n"},
        {"ln(e) $ foo", {1}, "Undefined token: '$'. ASCII 36\nUndefined symbol foo\n"},
    });
}

TEST_F(EvaluatorTest, TooFewOperandsLeaveTheStackAlone) {
    // A failed operator prints "Stack error." and leaves the operands that were there. quad with
    // two arguments leaves both of them, and "5+*" reports twice because reduction continues after
    // the first failure.
    checkRows({
        {"+", {}, "Stack error.\n"},
        {"*", {}, "Stack error.\n"},
        {"/", {}, "Stack error.\n"},
        {"%", {}, "Stack error.\n"},
        {"^", {}, "Stack error.\n"},
        {"!", {}, "Stack error.\n"},
        {"-", {}, "Stack error.\n"},
        {"sin", {}, "Stack error.\n"},
        {"1+", {1}, "Stack error.\n"},
        {"2*", {2}, "Stack error.\n"},
        {"pow(1)", {1}, "Stack error.\n"},
        {"quad(1,2)", {1, 2}, "Stack error.\n"},
        // The reduce loop goes on after a failed operation.
        {"5+*", {5}, "Stack error.\nStack error.\n"},
    });
    // The last row left only 5, so the top index is 0.
    EXPECT_EQ(engine::np, 0);

    // Assigning with nothing on the stack reports an error and creates no variable. Only a search
    // for the message is made because other lines may be printed around it.
    Outcome outcome = evaluate(">a");
    EXPECT_TRUE(sameValues(outcome.values, {}));
    EXPECT_NE(outcome.output.find("Stack error.\n"), std::string::npos) << outcome.output;
    EXPECT_EQ(kernkit::hash_retrieve(&engine::varTable, "a"), nullptr);

    // Nothing was left behind: a later expression works normally.
    checkRows({{"pow(2,3)+sin(0)", {8}}});
}

TEST_F(EvaluatorTest, OperationOnAnEmptyOperatorStackOnlyReports) {
    // Sets up one value and an empty operator stack by hand, then calls operation() directly
    // instead of going through parse.
    engine::np = -1;
    engine::push(5);
    engine::op = -1;
    testing::internal::CaptureStdout();
    engine::operation();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Stack error.\n");
    // The failure is also recorded in engine::error, and op stays at -1 rather than dropping below
    // it.
    EXPECT_EQ(engine::error, 1);
    EXPECT_EQ(engine::op, -1);
    EXPECT_TRUE(sameValues(stackValues(), {5}));
}

TEST_F(EvaluatorTest, UnbalancedTextKeepsEveryStackInBounds) {
    // Stray closers, commas, assignments and unclosed openers, alone and mixed.
    const char* texts[] = {")",        "))",        ",",      ",,",     "),",        "1),2",
                           "1)+2)*3",  ")(",        ")sin(",  "1)(2",   ")-",        "1)!",
                           "1)>a",     ")pow(2,3)", "(((",    ",)",     "sin,",      "pow(,)",
                           "quad(,,)", "1,)2,)3",   ")))(((", "(,(,(,", "2)3)4)5)6", "!>"};
    for (const char* text : texts) {
        SCOPED_TRACE(std::string("text: \"") + text + "\"");
        evaluate(text);
        // Both stack indices must stay in [-1, kStackSize) and fp must return. evaluate resets
        // only the number stack, so the follow-up 2*(3+4) = 14 also shows that no operator state
        // left by the bad text disturbs the next parse.
        EXPECT_GE(engine::np, -1);
        EXPECT_LT(engine::np, engine::kStackSize);
        EXPECT_GE(engine::op, -1);
        EXPECT_LT(engine::op, engine::kStackSize);
        EXPECT_EQ(engine::fp, functionTop);
        EXPECT_TRUE(sameValues(evaluate("2*(3+4)").values, {14}));
    }
}

TEST_F(EvaluatorTest, AngleModeConvertsOnlyAngleArgumentsAndResults) {
    // Pi multiplies first and 180 divides after, the order the note below needs for bit-equal
    // results.
    auto toRadians = [](double degrees) { return opaque(degrees) * kPi / 180.0; };
    auto toDegrees = [](double radians) { return opaque(radians) * 180.0 / kPi; };
    struct AngleRow {
        const char* text;
        double radians; // result with trigMode 0
        double degrees; // result with trigMode 1
    };
    const AngleRow rows[] = {
        {"sin(30)", std::sin(opaque(30.0)), 0.49999999999999994},
        {"sin 30", std::sin(opaque(30.0)), 0.49999999999999994},
        {"-sin(30)", -std::sin(opaque(30.0)), -0.49999999999999994},
        {"asin(1)", std::asin(opaque(1.0)), 90},
        {"acos(0.5)", std::acos(opaque(0.5)), 60.00000000000001},
        {"arctan(1,1)", std::atan2(opaque(1.0), opaque(1.0)), 45},
        {"arctan(1,2)", std::atan2(opaque(1.0), opaque(2.0)),
         toDegrees(std::atan2(opaque(1.0), opaque(2.0)))},
        // Multiply by pi first, then divide (13 / 180 * pi would differ in the last bit).
        {"sin(13)", std::sin(opaque(13.0)), std::sin(toRadians(13))},
        {"cos(19)", std::cos(opaque(19.0)), std::cos(toRadians(19))},
        {"asin(0.8)", std::asin(opaque(0.8)), toDegrees(std::asin(opaque(0.8)))},
        {"cos(60)", std::cos(opaque(60.0)), std::cos(toRadians(60))},
        {"tan(45)", std::tan(opaque(45.0)), std::tan(toRadians(45))},
        {"atan(1)", std::atan(opaque(1.0)), toDegrees(std::atan(opaque(1.0)))},
        {"sin(3)^2", std::sin(opaque(9.0)), std::sin(toRadians(9))}, // '^' binds before a function
        {"asin(sin(30))", std::asin(std::sin(opaque(30.0))),
         toDegrees(std::asin(std::sin(toRadians(30))))},
        {"sinh(1)", std::sinh(opaque(1.0)), std::sinh(opaque(1.0))},
        {"atanh(0.5)", std::atanh(opaque(0.5)), std::atanh(opaque(0.5))},
        {"pow(2,0.5)", std::pow(opaque(2.0), opaque(0.5)), std::pow(opaque(2.0), opaque(0.5))},
    };
    // Only mode 1 converts. Mode 2 must give the radian results, and hyperbolic functions and pow
    // are never converted in any mode. Every row must print nothing.
    for (int mode : {0, 1, 2}) {
        engine::trigMode = mode;
        for (const AngleRow& row : rows) {
            SCOPED_TRACE(std::string("trigMode ") + std::to_string(mode) + ", text: \"" + row.text +
                         "\"");
            Outcome outcome = evaluate(row.text);
            EXPECT_TRUE(sameValues(outcome.values, {mode == 1 ? row.degrees : row.radians}));
            EXPECT_EQ(outcome.output, "");
        }
    }
}

TEST_F(EvaluatorTest, AnExpressionConsumesValuesLeftBeforeIt) {
    // Leaves 5 on the stack; each following parseOnStack call keeps building on what the previous
    // one left.
    evaluate("5");
    EXPECT_TRUE(sameValues(parseOnStack("+3").values, {8}));
    EXPECT_TRUE(sameValues(parseOnStack("2 10").values, {8, 2, 10}));
    // '/' takes the top two, 2 / 10 = 0.2, leaving 8 below.
    EXPECT_TRUE(sameValues(parseOnStack("/").values, {8, 0.2}));
    EXPECT_TRUE(sameValues(parseOnStack("-").values, {8, -0.2})); // a negation
    // A bare function name with no operand in its text takes its arguments from the stack: pow(8,
    // -0.2).
    EXPECT_TRUE(sameValues(parseOnStack("pow").values, {std::pow(8, -0.2)}));
}

TEST_F(EvaluatorTest, AssignmentStoresTheValueAndKeepsItOnTheStack) {
    // The target is echoed as "name a", and the value stays on the stack as well as being stored.
    Outcome outcome = evaluate("3>a");
    EXPECT_TRUE(sameValues(outcome.values, {3}));
    EXPECT_EQ(outcome.output, "name a\n");
    EXPECT_STREQ(engine::name, "a");
    checkRows({{"a", {3}}, {"A", {3}}, {"a*a", {9}}});
    EXPECT_STREQ(engine::name, "a"); // kept between calls

    outcome = evaluate("4>A");
    EXPECT_TRUE(sameValues(outcome.values, {4}));
    // Names compare without regard to case, so "A" is the existing variable: "DUplicate!" is
    // printed and its value becomes 4.
    EXPECT_EQ(outcome.output, "name A\nDUplicate!\n");
    checkRows({{"a", {4}}, {"A_b", {}, "Undefined symbol A_b\n"}});

    outcome = evaluate("2>a_b");
    EXPECT_EQ(outcome.output, "name a_b\n");
    // A_B finds a_b in any case: 2 + 4 = 6.
    checkRows({{"A_B+a", {6}}});
}

TEST_F(EvaluatorTest, AssignmentReducesWhatStandsBeforeIt) {
    // 1+2 is reduced to 3 before it is stored in a, and the stored value then goes on through *3
    // to give 9.
    Outcome outcome = evaluate("1+2>a*3");
    EXPECT_TRUE(sameValues(outcome.values, {9}));
    EXPECT_EQ(outcome.output, "name a\n");
    checkRows({{"a", {3}}});
}

TEST_F(EvaluatorTest, ChainedAssignmentUsesTheLastName) {
    // Both '>' store under the name read last, so "name b" is printed twice, the second store
    // meets b as a duplicate, and a is never created.
    Outcome outcome = evaluate("3>a>b");
    EXPECT_TRUE(sameValues(outcome.values, {3}));
    EXPECT_EQ(outcome.output, "name b\nname b\nDUplicate!\n");
    checkRows({{"b", {3}}, {"a", {}, "Undefined symbol a\n"}});
}

TEST_F(EvaluatorTest, SpaceAfterAssignmentMakesTheTargetNameEmpty) {
    evaluate("7>a");
    // The space ends the target name at once, so it is empty. The empty name then receives 7, the
    // value of a read after the space, not the 3 before the '>', and the stack keeps both.
    Outcome outcome = evaluate("3> a");
    EXPECT_TRUE(sameValues(outcome.values, {3, 7}));
    EXPECT_EQ(outcome.output, "name \n");
    auto* stored = static_cast<double*>(kernkit::hash_retrieve(&engine::varTable, ""));
    ASSERT_NE(stored, nullptr);
    EXPECT_EQ(*stored, 7);
    checkRows({{"a", {7}}});
}

TEST_F(EvaluatorTest, AVariableHidesAFunctionOfTheSameName) {
    // Variables are found before functions: "sin 30" then pushes 3 and 30 without calling sin,
    // while cos is untouched.
    Outcome outcome = evaluate("3>sin");
    EXPECT_EQ(outcome.output, "name sin\n");
    checkRows({{"sin 30", {3, 30}}, {"SIN", {3}}, {"cos(0)", {1}}});
}

TEST_F(EvaluatorTest, XIsReadThroughTheSharedPointerUntilReassigned) {
    // x is read through engine::x until a later assignment to x, so writing *engine::x changes
    // what "x" evaluates to.
    ASSERT_NE(engine::x, nullptr);
    checkRows({{"x", {0}}});
    *engine::x = 2.5;
    checkRows({{"x^2", {6.25}}, {"X", {2.5}}});

    // Assigning x gives it new storage: after this, writes through engine::x no longer reach the
    // variable, which stays 5.
    Outcome outcome = evaluate("5>x");
    EXPECT_EQ(outcome.output, "name x\nDUplicate!\n");
    EXPECT_EQ(*engine::x, 2.5); // the old storage is not touched
    *engine::x = 9;
    checkRows({{"x", {5}}});
}

TEST_F(EvaluatorTest, LongNamesAreCutTo127Bytes) {
    const std::string name200(200, 'a');
    const std::string name127(127, 'a');
    // The echoed and kept target holds only the first 127 of the 200 bytes.
    Outcome outcome = evaluate("3>" + name200);
    EXPECT_TRUE(sameValues(outcome.values, {3}));
    EXPECT_EQ(outcome.output, "name " + name127 + "\n");
    EXPECT_EQ(std::string(engine::name), name127);

    // Every one of these is read as its first 127 bytes, so all of them reach the variable holding
    // 3, and none prints a diagnostic.
    for (const std::string& text : {name200, name127, name127 + "zzz", name200 + name200}) {
        SCOPED_TRACE("name of " + std::to_string(text.size()) + " bytes");
        outcome = evaluate(text);
        EXPECT_TRUE(sameValues(outcome.values, {3}));
        EXPECT_EQ(outcome.output, "");
    }
    // The whole name is consumed, not just the part that counts.
    EXPECT_TRUE(sameValues(evaluate(name200 + "+1").values, {4}));

    // 126 bytes are a different name from the stored 127-byte one.
    outcome = evaluate(std::string(126, 'a'));
    EXPECT_TRUE(sameValues(outcome.values, {}));
    EXPECT_EQ(outcome.output, "Undefined symbol " + std::string(126, 'a') + "\n");

    // The report shows the cut name, and all 300 bytes are consumed, so the 1 after them is still
    // pushed.
    outcome = evaluate(std::string(300, 'b') + " 1");
    EXPECT_TRUE(sameValues(outcome.values, {1}));
    EXPECT_EQ(outcome.output, "Undefined symbol " + std::string(127, 'b') + "\n");

    outcome = evaluate("4>" + std::string(10000, 'C'));
    EXPECT_EQ(outcome.output, "name " + std::string(127, 'C') + "\n");
    // Lookup is without regard to case, so 127 lowercase c's reach the value stored under 127 C's.
    EXPECT_TRUE(sameValues(evaluate(std::string(127, 'c')).values, {4}));
}

TEST_F(EvaluatorTest, FullNumberStackDropsTheOldestValue) {
    engine::np = -1;
    // kStackSize + 1 pushes: the last one shifts every value down one place, drops the 1, and
    // leaves the top index at kStackSize - 1.
    for (int i = 1; i <= engine::kStackSize + 1; ++i) engine::push(i);
    EXPECT_EQ(engine::np, engine::kStackSize - 1);
    EXPECT_EQ(engine::nstack[0], 2);
    EXPECT_EQ(engine::nstack[engine::kStackSize - 1], engine::kStackSize + 1);
    for (int i = 0; i < engine::kStackSize; ++i) ASSERT_EQ(engine::nstack[i], i + 2) << i;

    // The evaluator pushes the same way.
    std::string numbers;
    for (int i = 1; i <= engine::kStackSize + 1; ++i) numbers += std::to_string(i) + " ";
    Outcome outcome = evaluate(numbers);
    EXPECT_EQ(engine::np, engine::kStackSize - 1);
    EXPECT_EQ(outcome.values.front(), 2);
    EXPECT_EQ(outcome.values.back(), engine::kStackSize + 1);
    EXPECT_EQ(outcome.output, "");

    // '+' adds the top two, kStackSize and kStackSize + 1, leaving one value fewer.
    outcome = parseOnStack("+");
    EXPECT_EQ(engine::np, engine::kStackSize - 2);
    EXPECT_EQ(outcome.values.back(), engine::kStackSize + engine::kStackSize + 1);

    // 1023 values: 2 fills the stack, 3, 4 and 5 each drop the oldest, then
    // 4*5 takes two and gives one.
    outcome = parseOnStack("2 3 4*5");
    EXPECT_EQ(engine::np, engine::kStackSize - 2);
    EXPECT_EQ(outcome.values[0], 5);
    EXPECT_EQ(outcome.values[engine::kStackSize - 4], 2);
    EXPECT_EQ(outcome.values[engine::kStackSize - 3], 3);
    EXPECT_EQ(outcome.values[engine::kStackSize - 2], 20);
}

TEST_F(EvaluatorTest, ALongSessionOnAFullStackKeepsWorking) {
    engine::np = -1;
    // Once the stack is nearly full, each "1+1" pushes two values (dropping the
    // oldest for the second) and leaves one.
    for (int i = 0; i < 3000; ++i) engine::parse("1+1");
    // After 3000 parses the stack is full of 2s at one below capacity, and fp is unchanged, so
    // neither stack grew across calls.
    EXPECT_EQ(engine::np, engine::kStackSize - 2);
    for (int i = 0; i <= engine::np; ++i) ASSERT_EQ(engine::nstack[i], 2) << i;
    EXPECT_EQ(engine::fp, functionTop);
}

TEST_F(EvaluatorTest, OperatorStackOverflowDropsTheArrivingParenthesis) {
    // The bottom marker and 1023 parentheses fill the operator stack; the
    // remaining 77 are dropped one by one.
    Outcome outcome = evaluate(repeat("(", 1100) + "1");
    EXPECT_TRUE(sameValues(outcome.values, {1}));
    EXPECT_EQ(outcome.output, repeat("Stack error.\n", 77));

    outcome = evaluate(repeat("(", 1100) + "1" + repeat(")", 1100));
    EXPECT_TRUE(sameValues(outcome.values, {1}));
    // Each message is 13 bytes long; the closers may print more after these, so only the first 77
    // messages are compared.
    EXPECT_EQ(outcome.output.substr(0, 77 * 13), repeat("Stack error.\n", 77));
    EXPECT_GE(engine::op, -1);

    // Below the limit nothing is dropped.
    outcome = evaluate(repeat("(", 1022) + "1+1" + repeat(")", 1022));
    EXPECT_TRUE(sameValues(outcome.values, {2}));
    EXPECT_EQ(outcome.output, "");
    checkRows({{"2*(3+4)", {14}}});
}

TEST_F(EvaluatorTest, OperatorStackOverflowDropsTheArrivingFunction) {
    // 1023 negations fit; the other 977 are dropped.
    Outcome outcome = evaluate(repeat("-", 2000) + "1");
    EXPECT_TRUE(sameValues(outcome.values, {-1}));
    EXPECT_EQ(outcome.output, repeat("Stack error.\n", 977));
    EXPECT_EQ(engine::fp, functionTop);

    outcome = evaluate(repeat("sin(", 2000) + "0");
    EXPECT_TRUE(sameValues(outcome.values, {0}));
    EXPECT_FALSE(outcome.output.empty());
    // This checks only that the output uses no characters outside the message text, not how many
    // messages there are.
    EXPECT_EQ(outcome.output.find_first_not_of("Stack error.\n"), std::string::npos);
    EXPECT_EQ(engine::fp, functionTop);
    checkRows({{"sin(0)", {0}}, {"pow(2,3)", {8}}});
}

TEST_F(EvaluatorTest, UnclosedFunctionsDoNotPileUp) {
    // Each unclosed "sin(" must leave fp where it began, print nothing and leave no value; ASSERT
    // stops at the first call that breaks this.
    for (int i = 0; i < 2000; ++i) {
        Outcome outcome = evaluate("sin(");
        ASSERT_EQ(engine::fp, functionTop) << "after " << i + 1 << " calls";
        ASSERT_EQ(outcome.output, "");
        ASSERT_TRUE(outcome.values.empty());
    }
    // After this, both closed calls and an unclosed one still behave as in the earlier tests.
    checkRows({{"sin(0)", {0}}, {"cos(0)", {1}}, {"pow(2,3)", {8}}, {"sin(3", {3}}});
}

TEST_F(EvaluatorTest, TranslateAnswersOperatorCodes) {
    struct Code {
        int character;
        int code;
    };
    const Code codes[] = {
        {'+', 0},
        {'-', 1},
        {'*', 2},
        {'/', 3},
        {'(', 4},
        {')', 5},
        {'^', 6},
        {'%', 8},
        {'!', 10},
        {'>', 11},
        {',', -1},
        {'<', -1},
        {'=', -1},
        {'a', -1},
        {'0', -1},
        {' ', -1},
        {0, -1},
        {0xC3, -1},
        {0x12B, 0}, // only the low 8 bits
                    // count
        {0x100 + '>', 11},
    };
    // Only the low 8 bits of the character are read: 0x12B gives '+' (code 0) and 0x100 + '>'
    // gives 11. Commas, other bytes and 0 all answer -1.
    for (const Code& c : codes) EXPECT_EQ(engine::translate(c.character), c.code) << c.character;
}

// The integer digits of a number are exact steps while the value stays below
// 2^53 and single fused roundings beyond; a 0 after the point changes
// nothing. Every step must equal the fused multiply-add of the rule.
TEST_F(EvaluatorTest, EveryDigitStepIsOneFusedMultiplyAdd) {
    // Integer digits fold in as fma(acc, 10, d), and each fraction digit is added as fma(d,
    // factor, acc). For example, "0.3" is fma(3, 0.1, 0), which is 3 x 0.1 rounded once.
    const auto byTheRule = [](const std::string& digits) {
        double acc = 0;
        std::size_t i = 0;
        for (; i < digits.size() && digits[i] != '.'; ++i)
            acc = std::fma(acc, 10.0, opaque(digits[i] - '0'));
        double factor = 0.1;
        // The first ++i steps over the point. With no point, i is already at the end, so ++i
        // passes it and the loop does not run.
        for (++i; i < digits.size(); ++i) {
            acc = std::fma(opaque(digits[i] - '0'), factor, acc);
            // factor is itself rounded at each step, so later digits use the repeated product of
            // 0.1, not the double nearest the exact power of ten.
            factor = factor * 0.1;
        }
        return acc;
    };
    std::vector<std::string> numbers = {"0.0", "0.05", "1.000000000000000000001", "7.0301"};
    // Around 2^53 = 9007199254740992, where the steps stop being exact, and
    // far beyond it.
    // From 2^54 on a product acc * 10 may round by itself, where a separate
    // multiply and add would round twice ("18014398509481993").
    for (const char* prefix :
         {"900719925474098", "900719925474099", "900719925474100", "1801439850948199"})
        for (char last = '0'; last <= '9'; ++last) numbers.push_back(std::string(prefix) + last);
    numbers.push_back("123456789012345678901234567890.123");
    // 400 nines pass the largest double partway through, and the fma chain ends at infinity.
    numbers.push_back(repeat("9", 400)); // beyond the largest double: infinity
    for (const std::string& number : numbers) {
        SCOPED_TRACE(number);
        EXPECT_TRUE(sameValues(evaluate(number).values, {byTheRule(number)}));
    }
}

// A name is looked up by its first 127 bytes, as the assignment's target is
// kept: a longer name reaches the variable, and is reported cut.
TEST_F(EvaluatorTest, NamesCountUpTo127Bytes) {
    const std::string longName = repeat("a", 127);
    // Stores 5 under a name of exactly 127 bytes.
    evaluate("5>" + longName);
    EXPECT_TRUE(sameValues(evaluate(longName + "bbb").values, {5}));
    // 130 capital A's are cut to 127 and compared without regard to case, so they reach the same
    // variable.
    EXPECT_TRUE(sameValues(evaluate(repeat("A", 130)).values, {5}));
    EXPECT_EQ(evaluate(repeat("q", 200)).output, "Undefined symbol " + repeat("q", 127) + "\n");
}

} // namespace
