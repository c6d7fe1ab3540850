// The command-line mode, run as a real process: what a user or a script sees.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace {

// Result of one run of the binary: its captured output and its exit status, or -1 when the process
// did not exit normally.
struct Outcome {
    std::string out;
    int status;
};

// Wraps the argument in single quotes for the shell, so blanks and operators reach the binary
// unchanged. Each embedded quote becomes '\'' (close, escaped quote, reopen), so it's turns into
// 'it'\''s'.
std::string quote(const std::string& arg) {
    std::string quoted = "'";
    for (char c : arg) quoted += (c == '\'') ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Builds a shell command from the binary path and the quoted arguments, runs it, and reads its
// output until end of file. Standard error is merged into the output only when withStderr is set
// and is otherwise discarded.
Outcome run(const std::vector<std::string>& args, bool withStderr = false) {
    std::string command = TALLYWICK_BINARY;
    for (const std::string& arg : args) command += " " + quote(arg);
    command += withStderr ? " 2>&1" : " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    // If popen fails, the outcome keeps empty output and status -1.
    Outcome outcome{{}, -1};
    if (pipe == nullptr) return outcome;
    std::array<char, 4096> chunk;
    size_t n;
    while ((n = fread(chunk.data(), 1, chunk.size(), pipe)) > 0)
        outcome.out.append(chunk.data(), n);
    int status = pclose(pipe);
    // pclose answers a wait status. Only a normal exit yields its code; a process ended by a
    // signal reports -1.
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}

// Prints with %.17g so each double is written with enough digits to compare bit for bit. Only
// standard output is returned, so diagnostics on standard error are not part of the result.
std::string evaluate(const std::string& expression) {
    return run({"-e", expression, "--format", "%.17g"}).out;
}

struct Case {
    const char* expression;
    const char* output; // diagnostics first, then the values bottom first
};

// Each case compares the whole standard output of one expression, including any diagnostics
// printed before the values.
TEST(CommandLine, ExpressionsPrintEveryValueLeftBitExact) {
    const Case cases[] = {
        {"2*(3+4)", "14\n"},
        {"2^3^2", "512\n"},
        {"-2^2", "-4\n"},
        {"2^3!", "40320\n"},
        {"0!", "0\n"},
        {"7%0", "7\n"},
        {"0.3", "0.30000000000000004\n"},
        {"1.2.3", "1.2\n0.30000000000000004\n"},
        {"1E3", "1\n2.7182818284590451\n3\n"},
        {"1e+3", "4\n"},
        {"log10(100)", "10\n2\n"},
        {"sqrt 16+9", "13\n"},
        {"(1+2))*4", "12\n"},
        {"2+pow(2,(3))*3", "26\n"},
        {"lg(536870912)", "29.000000000000004\n"},
        {"170!", "7.257415615307994e+306\n"},
        {"171!", "inf\n"},
        {"chs(0)", "-0\n"},
        {"quad(1,0,1)", "nan\n"},
        {"nCr(40,35)", "nan\n"},
        {"1e99999999999", "inf\n"},
        {"1e-99999999999", "0\n"},
        {"3>a>b", "name b\nname b\nDUplicate!\n3\n"},
        {"=", "Undefined token: '='. ASCII 61\n"},
        {"sin(3", "3\n"},
        {"\xC3(9)", "3\n"},
        {"+", "Stack error.\n"},
    };
    // The streamed expression names the failing case in the test report.
    for (const Case& c : cases) EXPECT_EQ(evaluate(c.expression), c.output) << c.expression;
}

TEST(CommandLine, ExpressionsShareOneStateInOrder) {
    // Both -e arguments act on one stack: "+4" takes the 3 left by the first expression.
    EXPECT_EQ(run({"-e", "3", "-e", "+4", "--format", "%.17g"}).out, "7\n");
    EXPECT_EQ(run({"-e", "3>a", "-e", "4>A", "-e", "a*2"}).out,
              "name a\nname A\nDUplicate!\n3\n4\n8\n");
    EXPECT_EQ(run({"-e", "2*(3+4)"}).out, "14\n");
    // Without --format, 1/3 is printed with twelve significant digits.
    EXPECT_EQ(run({"-e", "1/3"}).out, "0.333333333333\n");
}

TEST(CommandLine, DegreesSwitchesTheAngleMode) {
    EXPECT_EQ(
        run({"--degrees", "-e", "sin(30)", "-e", "acos(0.5)", "-e", "sinh(0)", "--format", "%.17g"})
            .out,
        "0.49999999999999994\n60.000000000000007\n0\n");
    // Without --degrees, asin(1) is π/2 in radians.
    EXPECT_EQ(run({"-e", "asin(1)", "--format", "%.17g"}).out, "1.5707963267948966\n");
}

TEST(CommandLine, FormatsAreCheckedBeforeUse) {
    EXPECT_EQ(run({"-e", "1", "--format", "%08.3f"}).out, "0001.000\n");
    EXPECT_EQ(run({"-e", "1", "--format", "[%g%%]"}).out, "[1%]\n");
    // 1e300 under %f prints 301 integer digits, a point, six decimals and a newline: 301 + 7 + 1 =
    // 309 bytes.
    EXPECT_EQ(run({"-e", "1e300", "--format", "%f"}).out.size(), 301 + 7 + 1u);
    // Each rejected format has a wrong conversion, two conversions, none at all, a star width, %n,
    // a long double length or a lone percent sign.
    for (const char* bad : {"%d", "%s", "%g %g", "no conversion", "%*g", "%n", "%Lg", "%"}) {
        Outcome outcome = run({"-e", "1", "--format", bad}, true);
        EXPECT_EQ(outcome.status, 2) << bad;
        // Standard error is captured here, so the message must name the --format option.
        EXPECT_NE(outcome.out.find("--format"), std::string::npos) << bad;
    }
}

TEST(CommandLine, UsageErrorsExitWithStatusTwo) {
    Outcome unknown = run({"--bogus"}, true);
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.out, "tallywick: unknown option '--bogus' (see --help)\n");
    // -e without an expression is also a usage error.
    EXPECT_EQ(run({"-e"}, true).status, 2);
    Outcome help = run({"--help"});
    EXPECT_EQ(help.status, 0);
    // The help text must show each option together with its argument placeholder.
    for (const char* option : {"-e EXPR", "--format FMT", "--degrees", "--help"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
}

} // namespace
