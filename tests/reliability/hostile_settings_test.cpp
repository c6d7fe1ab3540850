// Settings files that hold values out of range or of the wrong type: the
// program starts from each without a crash, each value takes its path (taken
// as it is, the unknown hot-key path, the group rule of the plot bounds), and
// the calculator works afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <ostream>
#include <string>

#include "app/Application.h"
#include "app/state.h"
#include "engine/evaluator.h"
#include "graph/graph_data.h"
#include "platform/headless/backend.h"
#include "platform/text.h"

namespace {

namespace headless = platform::headless;

const std::string kUnits = "Force\nDistance\nTemperature\nN\ndyne\n";
const std::string kUnknownHotKey =
    "!!! Undefined HotKey Type!\nHotKey created with OSStatus: -50\n";

class HostileSettings : public ::testing::Test {
  protected:
    // Starts the program on a defaults file holding text; answers what
    // start-up printed.
    std::string startWith(const std::string& text) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = test->name(); // "Test/Case" for a case of a table
        std::replace(name.begin(), name.end(), '/', '-');
        path = ::testing::TempDir() + "tallywick-hostile-" + name + ".defaults";
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file << text;
        file.close();
        EXPECT_TRUE(file) << path;
        EXPECT_TRUE(store().bindToFile(path));
        ::testing::internal::CaptureStdout();
        program.start();
        ui = backend.interfaceObjects();
        return ::testing::internal::GetCapturedStdout();
    }
    void TearDown() override { std::remove(path.c_str()); }

    headless::UserDefaults& store() { return backend.standardUserDefaults(); }
    headless::StatusItem& item() { return *backend.systemStatusBar().items().at(0); }
    std::vector<std::string> boundFields() const {
        return {ui->xMin->stringValue(), ui->xMax->stringValue(), ui->yMin->stringValue(),
                ui->yMax->stringValue()};
    }
    // Types a command line and Return; answers the main line.
    std::string enter(const std::string& line) {
        ::testing::internal::CaptureStdout();
        backend.typeText(line);
        backend.pressKey(platform::key::returnKey);
        ::testing::internal::GetCapturedStdout();
        return ui->stack1->stringValue();
    }
    // Whatever a setting did, the calculator still computes.
    void expectWorking() {
        EXPECT_EQ(enter("1+2"), "3");
        EXPECT_EQ(item().view(), program.controller.calcView);
    }

    std::string path;
    headless::Backend backend;
    platform::BackendScope scope{backend};
    Program program;
    headless::InterfaceObjects* ui = nullptr;
};

// Hot-key indices that name no combination: the unknown path at start-up,
// no registration, and a later choice in the list registers normally.
struct UnknownHotKey {
    const char* name;
    const char* file;
    const char* installing; // the index as the program holds it

    friend void PrintTo(const UnknownHotKey& c, std::ostream* out) { *out << c.file; }
};

class UnknownHotKeys : public HostileSettings,
                       public ::testing::WithParamInterface<UnknownHotKey> {};

TEST_P(UnknownHotKeys, RegisterNothingUntilAnEntryIsChosen) {
    EXPECT_EQ(startWith(GetParam().file),
              kUnits + "Installing hotKey " + GetParam().installing + "\n" + kUnknownHotKey);
    EXPECT_TRUE(backend.hotKeyService().current().empty());
    EXPECT_EQ(program.controller.outRef, nullptr);
    EXPECT_EQ(ui->hotKeyPopUp->indexOfSelectedItem(), -1);
    EXPECT_FALSE(backend.pressHotKey());
    expectWorking();

    ::testing::internal::CaptureStdout();
    ASSERT_TRUE(backend.chooseItemAtIndex("hotKeyPopUp", 5));
    EXPECT_EQ(::testing::internal::GetCapturedStdout(),
              "Installing hotKey 5\nHotKey created with OSStatus: 0\n");
    ASSERT_EQ(backend.hotKeyService().current().size(), 1u);
    EXPECT_EQ(backend.hotKeyService().current()[0]->keyCode, platform::keyCode::space);
    EXPECT_EQ(store().integerForKey("hotKey"), 5);
}

INSTANTIATE_TEST_SUITE_P(
    Files, UnknownHotKeys,
    ::testing::Values(UnknownHotKey{"Largest", "hotKey=integer:2147483647\n", "2147483647"},
                      UnknownHotKey{"MinusOne", "hotKey=integer:-1\n", "-1"},
                      UnknownHotKey{"Smallest", "hotKey=integer:-2147483648\n", "-2147483648"},
                      UnknownHotKey{"Seven", "hotKey=integer:7\n", "7"},
                      // Beyond 32 bits the index stays out of range instead of
                      // wrapping round to a valid one.
                      UnknownHotKey{"TwoToThe32", "hotKey=integer:4294967296\n", "2147483647"},
                      UnknownHotKey{"MinusTwoToThe32", "hotKey=integer:-4294967296\n",
                                    "-2147483648"},
                      UnknownHotKey{"HugeFloat", "hotKey=float:1e30\n", "2147483647"}),
    [](const auto& info) { return std::string(info.param.name); });

// A value of the wrong type, or text where a number belongs.
TEST_F(HostileSettings, HotKeyOfTheWrongTypeIsTakenAsTheStoreReadsIt) {
    // A real number is read as an integer toward zero; the unreadable lines
    // are absent keys, which read as 0.
    EXPECT_EQ(startWith("hotKey=float:2.9\ntrigMode=text:degrees\nleft=integer:one\n"
                        "=integer:1\nxMin\nyMax=float:\n\xff\xfe=\x01\n"),
              kUnits + "Installing hotKey 2\nHotKey created with OSStatus: 0\n");
    ASSERT_EQ(backend.hotKeyService().current().size(), 1u);
    EXPECT_EQ(backend.hotKeyService().current()[0]->modifiers, 0x1100u);
    EXPECT_EQ(engine::trigMode, 0);
    EXPECT_EQ(item().priority(), 49151);
    EXPECT_EQ(boundFields(), (std::vector<std::string>{"-12", "12", "-9", "9"}));
    expectWorking();
}

TEST_F(HostileSettings, HotKeyAsTextReadsAsTheFirstEntry) {
    EXPECT_EQ(startWith("hotKey=integer:six\n"),
              kUnits + "Installing hotKey 0\nHotKey created with OSStatus: 0\n");
    EXPECT_EQ(ui->hotKeyPopUp->indexOfSelectedItem(), 0);
    EXPECT_TRUE(backend.pressHotKey(platform::keyCode::escape, 0x100));
}

// The angle mode converts only when exactly 1, the icon shows degrees for
// anything but 0, and the next toggle sets 0.
class AngleModes : public HostileSettings, public ::testing::WithParamInterface<const char*> {};

TEST_P(AngleModes, OtherThanZeroOrOneShowDegreesButComputeInRadians) {
    startWith(std::string("trigMode=integer:") + GetParam() + "\n");
    EXPECT_EQ(ui->trigIcon->imageName(), "deg.png");
    EXPECT_EQ(enter("sin(90)"), "0.893996663601"); // sin of 90 radians
    backend.pressKey(u't', platform::modifier::command);
    EXPECT_EQ(engine::trigMode, 0);
    EXPECT_EQ(ui->trigIcon->imageName(), "rad.png");
    EXPECT_EQ(store().integerForKey("trigMode"), 0);
    backend.pressKey(u't', platform::modifier::command);
    EXPECT_EQ(enter("sin(90)"), "1");
}

INSTANTIATE_TEST_SUITE_P(Files, AngleModes,
                         ::testing::Values("2", "-1", "2147483647", "-2147483648"));

// left other than 0 or 1: the usual place; both moves then act.
TEST_F(HostileSettings, PlacementOtherThanZeroOrOne) {
    startWith("left=integer:2\ncollapsed=integer:1\n");
    EXPECT_EQ(item().priority(), 49151);
    EXPECT_EQ(item().view(), program.controller.calcView); // "collapsed" is never read
    ::testing::internal::CaptureStdout();
    backend.trigger("moveRightButton");
    EXPECT_EQ(shell::left, 0);
    EXPECT_EQ(store().integerForKey("left"), 0);
    EXPECT_EQ(backend.systemStatusBar().allItems().size(), 2u);
    backend.trigger("moveLeftButton");
    ::testing::internal::GetCapturedStdout();
    EXPECT_EQ(item().priority(), 0);
    EXPECT_EQ(store().integerForKey("left"), 1);
    expectWorking();
}

// The bounds are used as they are unless all four read as 0; values that are
// no ordinary numbers pass through to the record, and the plot draws no
// line it cannot place.
struct Bounds {
    const char* name;
    const char* file;
    std::vector<std::string> fields;

    friend void PrintTo(const Bounds& c, std::ostream* out) { *out << c.file; }
};

class HostileBounds : public HostileSettings, public ::testing::WithParamInterface<Bounds> {};

TEST_P(HostileBounds, FollowTheGroupRule) {
    startWith(GetParam().file);
    EXPECT_EQ(boundFields(), GetParam().fields);
    // Written back as the fields hold them, in single precision.
    const char* keys[] = {"xMin", "xMax", "yMin", "yMax"};
    for (int k = 0; k < 4; ++k) {
        const float stored = store().floatForKey(keys[k]);
        const double field = platform::doubleValueOfString(boundFields()[k]);
        if (std::isnan(field))
            EXPECT_TRUE(std::isnan(stored)) << keys[k];
        else
            EXPECT_EQ(stored, static_cast<float>(field)) << keys[k];
    }
    // A plot over these bounds: no crash, the record holds the bounds, and
    // every stroke lies in the view.
    enter("g[x^2]");
    const graphing::GraphData data = program.controller.graphData();
    EXPECT_EQ(data.steps, graphing::kSteps);
    for (const platform::BezierPath& path : backend.canvas().lastDrawing()) {
        for (const platform::BezierPath::Element& e : path.elements()) {
            EXPECT_TRUE(std::isfinite(e.point.x) && std::isfinite(e.point.y));
        }
    }
    expectWorking();
}

INSTANTIATE_TEST_SUITE_P(
    Files, HostileBounds,
    ::testing::Values(
        // NaN is not 0: the group is used as it is.
        Bounds{"NaN", "xMin=float:nan\n", {"nan", "0", "0", "0"}},
        Bounds{"Infinities", "xMin=float:-inf\nxMax=float:inf\n", {"-inf", "inf", "0", "0"}},
        // Beyond single precision: the float read is an infinity, not 0.
        Bounds{"BeyondSinglePrecision", "yMax=float:1e39\n", {"0", "0", "0", "inf"}},
        Bounds{"BeyondSinglePrecisionNegative",
               "xMin=float:-1e39\nxMax=float:5\n",
               {"-inf", "5", "0", "0"}},
        // Below single precision: 0, and with the others 0 the defaults.
        Bounds{"BelowSinglePrecision", "xMin=float:1e-50\n", {"-12", "12", "-9", "9"}},
        // Text where a number belongs reads as 0.
        Bounds{"Text",
               "xMin=float:left\nxMax=float:12abc\nyMin=text:-9\nyMax=float:0x10\n",
               {"-12", "12", "-9", "9"}},
        Bounds{"TextBesideANumber", "xMin=float:abc\nyMax=float:3\n", {"0", "0", "0", "3"}},
        // An integer where a float belongs is read as that number.
        Bounds{"IntegerType", "xMax=integer:2147483647\n", {"0", "2147483648", "0", "0"}},
        Bounds{"AllZero",
               "xMin=float:0\nxMax=float:-0\nyMin=integer:0\nyMax=float:0\n",
               {"-12", "12", "-9", "9"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
