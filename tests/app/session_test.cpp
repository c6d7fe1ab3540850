// The whole program keeping its session: what a start restores, and how
// quietly; what each command leaves on disk; Up and Down on the command line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "app/Application.h"
#include "app/session.h"
#include "app/state.h"
#include "engine/evaluator.h"
#include "platform/headless/backend.h"

namespace {

namespace fs = std::filesystem;
namespace key = platform::key;

// Raw bits of a double, for exact comparisons that == cannot make.
std::uint64_t bitsOf(double value) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

// Builds a double from an exact bit pattern, such as a NaN with a payload.
double fromBits(std::uint64_t bits) {
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// Whole file as raw bytes; empty when the file is missing.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class SessionTest : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = testing::TempDir() + "tallywick_kept_" + test->name() + "_" +
                 std::to_string(::getpid());
        fs::remove_all(folder);
        fs::create_directories(folder);
        location = session::locationOf(folder + "/session");
        // Points the program's session keeping at the test folder; TearDown clears it before
        // removing the folder.
        session::keepAt(location);
    }
    void TearDown() override {
        session::keepAt(std::nullopt);
        fs::remove_all(folder);
    }

    // What an earlier run left behind, written as that run would have.
    void storeEarlierSession(const session::Snapshot& snapshot,
                             const std::vector<session::TapeRecord>& tape) {
        // A store with no report callback; it is destroyed when this function returns, before the
        // program starts, so the program can keep the session.
        session::Store store(location);
        store.open(true);
        store.save(snapshot);
        for (const auto& record : tape) store.append(record);
    }

    // Starts the program; answers what start-up printed.
    std::string start() {
        // Start-up output is captured so tests can check what restoring printed.
        testing::internal::CaptureStdout();
        program.start();
        // The interface objects are fetched only once start has built them.
        ui = backend.interfaceObjects();
        return testing::internal::GetCapturedStdout();
    }

    void type(const std::string& text) { backend.typeText(text); }
    void press(char16_t character) { backend.pressKey(character); }
    void enter(const std::string& line) {
        type(line);
        press(key::returnKey);
    }

    static std::vector<double> stack() {
        // np is the index of the top value and -1 when empty, so np + 1 values are copied from the
        // bottom up.
        return std::vector<double>(engine::nstack, engine::nstack + (engine::np + 1));
    }
    session::Snapshot stored() const {
        // Fails the test when the snapshot on disk does not decode.
        session::Snapshot snapshot;
        EXPECT_EQ(session::decodeSnapshot(readFile(location.snapshot), snapshot),
                  session::ReadError::none);
        return snapshot;
    }
    double variable(const char* name) {
        // Empties the stack and the report, evaluates the name alone and expects one value; 0 is
        // returned otherwise, so a failed lookup never reads the stack.
        engine::np = -1;
        engine::clearReport();
        testing::internal::CaptureStdout();
        engine::parse(name);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(engine::np, 0) << name;
        return engine::np == 0 ? engine::nstack[0] : 0;
    }

    std::string folder;
    session::Location location;
    platform::headless::Backend backend;
    // Built from backend before program is constructed, and destroyed after it, since members are
    // made in order and destroyed in reverse.
    platform::BackendScope scope{backend};
    Program program;
    Tallywick& controller = program.controller;
    platform::headless::InterfaceObjects* ui = nullptr;
};

TEST_F(SessionTest, AStartRestoresEverythingQuietlyAndShowsTheTop) {
    session::Snapshot earlier;
    earlier.mode = 1;
    // The last value, a NaN with a payload, ends up on top.
    earlier.stack = {0.1 + 0.2, -0.0, fromBits(0x7ff8000000000456)};
    earlier.bindings = {{"", 7}, {"pi", 3}, {"x", 5}, {"rate", 0.25}};
    storeEarlierSession(earlier, {{true, "0.1+0.2"}, {false, "3.000000000e-01"}, {true, "3>pi"}});

    const std::string printed = start();
    // Restoring bindings must print neither text.
    EXPECT_EQ(printed.find("name"), std::string::npos) << printed;
    EXPECT_EQ(printed.find("DUplicate!"), std::string::npos) << printed;

    const std::vector<double> values = stack();
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(bitsOf(values[0]), bitsOf(0.1 + 0.2));
    EXPECT_EQ(bitsOf(values[1]), bitsOf(-0.0));
    EXPECT_EQ(bitsOf(values[2]), 0x7ff8000000000456u);
    EXPECT_EQ(calc::mode, 1);
    // stack1 shows the top, the NaN, and stack2 the value below it, -0: the display reads the
    // restored stack.
    EXPECT_EQ(ui->stack1->stringValue(), "nan");
    EXPECT_EQ(ui->stack2->stringValue(), "-0");
    // Commands are shown followed by five spaces, results without.
    EXPECT_EQ(ui->tapeField->string(), "0.1+0.2     \n3.000000000e-01\n3>pi     \n");

    EXPECT_EQ(variable("pi"), 3);
    EXPECT_EQ(variable("x"), 5);
    // "RATE" finds the binding stored as "rate".
    EXPECT_EQ(variable("RATE"), 0.25);
    EXPECT_EQ(variable("e"), 2.718281828459045) << "built-ins not rebound stay";
}

TEST_F(SessionTest, EachCommandLeavesTheSessionOnDisk) {
    start();
    enter("0.1+0.2");
    enter("3>x");
    // A binding with no name, stored under the empty name.
    enter("7>");
    enter("0-0*1>pi");
    session::Snapshot snapshot = stored();
    EXPECT_EQ(snapshot.mode, 0);
    ASSERT_EQ(snapshot.stack.size(), 4u);
    EXPECT_EQ(bitsOf(snapshot.stack[0]), bitsOf(0.1 + 0.2));
    EXPECT_EQ(snapshot.bindings.size(), 3u);
    // Each expected binding must be present; their order is not checked.
    for (const auto& [name, value] : std::vector<session::Binding>{{"x", 3}, {"", 7}, {"pi", 0}}) {
        bool found = false;
        for (const session::Binding& binding : snapshot.bindings)
            found = found || (binding.name == name && binding.value == value);
        EXPECT_TRUE(found) << "'" << name << "'";
    }
    // The backquote switches mode, and the new mode is saved at once.
    press('`');
    EXPECT_EQ(stored().mode, 1);
    press('+'); // RPN: adds the two upper values
    // The saved stack shrinks by one right after the key.
    EXPECT_EQ(stored().stack.size(), 3u);

    // A second store restores while the program still runs.
    session::Store reader(location);
    const auto tape = reader.open(true).tape;
    std::string journalled;
    // The same line ends the tape field uses: five spaces after a command, none after a result.
    for (const auto& record : tape) journalled += record.text + (record.command ? "     \n" : "\n");
    EXPECT_EQ(journalled, ui->tapeField->string()) << "the journal is the tape";
}

TEST_F(SessionTest, UpAndDownWalkEarlierLinesAndBringBackTheDraft) {
    storeEarlierSession({}, {{true, "1+1"}, {false, "2.000000000e+00"}, {true, "2+2"}});
    start();
    enter("3+3");
    // A draft typed but not entered, which Down brings back.
    type("4*");
    // Only commands are recalled, results are skipped, and the line just entered comes before the
    // journal's lines.
    const struct {
        char16_t key;
        const char* line;
    } steps[] = {
        {key::upArrow, "3+3"},   {key::upArrow, "2+2"},
        {key::upArrow, "1+1"},   {key::upArrow, "1+1"}, // the oldest stays
        {key::downArrow, "2+2"}, {key::downArrow, "3+3"},
        {key::downArrow, "4*"},  {key::downArrow, "4*"}, // past the newest nothing moves
        {key::upArrow, "3+3"},
    };
    for (const auto& step : steps) {
        press(step.key);
        EXPECT_EQ(ui->stack2->stringValue(), step.line);
    }
    // The recalled line is edited, not typed over, and carried out as edited.
    type("0");
    press(key::returnKey);
    EXPECT_EQ(stack().back(), 33);
    // The edited line is now the newest to recall.
    press(key::upArrow);
    EXPECT_EQ(ui->stack2->stringValue(), "3+30");
}

TEST_F(SessionTest, ArrowsInRpnModeChangeNothing) {
    storeEarlierSession({}, {{true, "1+1"}});
    start();
    // 5 is entered in the first mode, then the mode is switched and 12 typed.
    enter("5");
    press('`');
    type("12");
    const std::string line1 = ui->stack1->stringValue();
    const std::string line2 = ui->stack2->stringValue();
    press(key::upArrow);
    press(key::downArrow);
    EXPECT_EQ(ui->stack1->stringValue(), line1);
    EXPECT_EQ(ui->stack2->stringValue(), line2);
    press(key::returnKey);
    // The arrows left the typed 12 as it was.
    EXPECT_EQ(stack(), (std::vector<double>{5, 12}));
}

TEST_F(SessionTest, RestoreSwitchedOffStartsEmptyAndKeepsTheNewSession) {
    session::Snapshot earlier;
    earlier.stack = {9};
    storeEarlierSession(earlier, {{true, "9"}});
    // Set before start, so this start neither restores the stack nor the tape.
    backend.standardUserDefaults().setInteger(1, "sessionRestoreOff");
    start();
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(ui->tapeField->string(), "");
    press(key::upArrow);
    // Nothing from the old journal can be recalled.
    EXPECT_EQ(ui->stack2->stringValue(), "");
    enter("4");
    // The old session is replaced: only the new value is saved.
    EXPECT_EQ(stored().stack, std::vector<double>{4});
    // The journal holds only the new command and its result.
    EXPECT_EQ(readFile(location.journal), session::encodeRecord({true, "4"}) +
                                              session::encodeRecord({false, "4.000000000e+00"}));
}

TEST_F(SessionTest, ClearingStartsAfreshInTheSameMode) {
    start();
    // A new name and a rebound built-in, then a switch to RPN before clearing.
    enter("2>a");
    enter("5>pi");
    press('`');
    controller.performAction(platform::Action::clearSession, nullptr);
    EXPECT_TRUE(stack().empty());
    EXPECT_EQ(ui->tapeField->string(), "");
    EXPECT_EQ(calc::mode, 1);
    // The empty stack shows "-" on the main line.
    EXPECT_EQ(ui->stack1->stringValue(), "-");
    session::Snapshot snapshot = stored();
    EXPECT_TRUE(snapshot.stack.empty());
    EXPECT_TRUE(snapshot.bindings.empty());
    EXPECT_EQ(snapshot.mode, 1);
    EXPECT_EQ(readFile(location.journal), "");
    // pi is back to its built-in value.
    EXPECT_EQ(variable("pi"), 3.141592653589793);
    engine::clearReport();
    testing::internal::CaptureStdout();
    engine::parse("a");
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(engine::report.errors.empty()) << "a is gone";
    // Back in the first mode, where Up would recall lines.
    press('`');
    press(key::upArrow);
    EXPECT_EQ(ui->stack2->stringValue(), "") << "nothing left to recall";
}

TEST_F(SessionTest, ADamagedSnapshotStartsEmptyButKeepsTheTape) {
    storeEarlierSession({}, {{true, "1+1"}});
    {
        // It claims one value but holds none and no checksum, so it is refused.
        std::ofstream damaged(location.snapshot, std::ios::binary | std::ios::trunc);
        damaged << "tallywick-session 1\nmode 1\nstack 1\n";
    }
    testing::internal::CaptureStderr();
    start();
    const std::string said = testing::internal::GetCapturedStderr();
    // The damage is said in exactly one line on stderr.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_TRUE(stack().empty());
    // The mode stays 0 even though the damaged text said mode 1.
    EXPECT_EQ(calc::mode, 0);
    EXPECT_EQ(ui->tapeField->string(), "1+1     \n");
    EXPECT_TRUE(fs::exists(location.snapshot + ".bad"));
    enter("8");
    EXPECT_EQ(stored().stack, std::vector<double>{8}) << "kept again from here on";
}

} // namespace
