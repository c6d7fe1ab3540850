// Loading the settings at start-up (defaults, the group rule of the plot
// bounds) and the angle mode with its icon.
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "tests/app/controller_fixture.h"

namespace {

// Before each test the controller is pointed at the standard user defaults. store() reaches the
// backend's store, which a test fills and then reads back around loadPrefs, each call standing for
// a start of the program.
class PreferencesTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        controller.userDefaults = &platform::standardUserDefaults();
    }

    platform::headless::UserDefaults& store() { return backend.standardUserDefaults(); }
    // The four bounds are written in kKeys order (xMin, xMax, yMin, yMax), the same order fields()
    // and storedBounds() read.
    void storeBounds(const float (&bounds)[4]) {
        for (int i = 0; i < 4; ++i) store().setFloat(bounds[i], kKeys[i]);
    }
    std::vector<std::string> fields() const {
        return {ui->xMin->stringValue(), ui->xMax->stringValue(), ui->yMin->stringValue(),
                ui->yMax->stringValue()};
    }
    std::vector<float> storedBounds() {
        std::vector<float> values;
        for (const char* key : kKeys) values.push_back(store().floatForKey(key));
        return values;
    }
    // np is reset to -1, an empty stack, so the expression must leave exactly one value, at index
    // 0.
    double evaluate(const char* expression) {
        engine::np = -1;
        engine::parse(expression);
        EXPECT_EQ(engine::np, 0) << expression;
        return engine::nstack[0];
    }

    static constexpr const char* kKeys[4] = {"xMin", "xMax", "yMin", "yMax"};
};

// The flags are set to non-default values first, so the test shows loadPrefs takes every value
// from the empty store; displayTrig then shows the icon for mode 0.
TEST_F(PreferencesTest, FirstStartWithAnEmptyStoreGivesTheDefaults) {
    // Whatever the flags held, the empty store decides.
    shell::hotKey = 3;
    shell::left = 1;
    shell::collapsed = 1;
    engine::trigMode = 1;

    controller.loadPrefs();
    controller.displayTrig();
    EXPECT_EQ(shell::hotKey, 0);
    EXPECT_EQ(engine::trigMode, 0);
    EXPECT_EQ(shell::left, 0);
    EXPECT_EQ(shell::collapsed, 0);
    EXPECT_EQ(ui->trigIcon->imageName(), "rad.png");
    EXPECT_EQ(fields(), (std::vector<std::string>{"-12", "12", "-9", "9"}));
    // The bounds are stored from the first start on.
    EXPECT_EQ(storedBounds(), (std::vector<float>{-12, 12, -9, 9}));
}

// The defaults -12, 12, -9, 9 replace the bounds only when all four are zero, and -0.0f counts as
// zero. A single non-zero bound keeps the other zeros. 1e30f is shown as its exact double value,
// not as 1e+30.
TEST_F(PreferencesTest, BoundsDefaultOnlyWhenAllFourAreZero) {
    struct Case {
        float stored[4];
        std::vector<std::string> shown;
    };
    const Case kCases[] = {
        {{0, 0, 0, 5}, {"0", "0", "0", "5"}},
        {{0, 0, 0, 0}, {"-12", "12", "-9", "9"}},
        {{-0.0f, 0, 0, 0}, {"-12", "12", "-9", "9"}}, // negative zero is zero
        {{-1, 0, 0, 0}, {"-1", "0", "0", "0"}},
        {{-3.5f, 2, -1, 1e30f}, {"-3.5", "2", "-1", "1.0000000150474662e+30"}},
        // A float widened to double keeps its binary value.
        {{0.1f, 0, 0, 0}, {"0.10000000149011612", "0", "0", "0"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.shown[0]);
        storeBounds(c.stored);
        controller.loadPrefs();
        EXPECT_EQ(fields(), c.shown);
        // What is shown is what the store holds from now on.
        const std::vector<float> kept = storedBounds();
        // std::stof turns each shown text back into the same float, so for example
        // "0.10000000149011612" gives 0.1f again.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(kept[i], std::stof(c.shown[i])) << kKeys[i];
    }
}

// Apply stores the four zeros, and the next start treats them as unset, so it shows and stores the
// defaults again.
TEST_F(PreferencesTest, BoundsSetToZeroComeBackAsDefaultsNextStart) {
    controller.loadPrefs();
    for (platform::TextField* field : {ui->xMin, ui->xMax, ui->yMin, ui->yMax})
        field->setStringValue("0");
    ASSERT_TRUE(backend.trigger("applyButton"));
    ASSERT_EQ(storedBounds(), (std::vector<float>{0, 0, 0, 0}));

    controller.loadPrefs(); // the next start
    EXPECT_EQ(fields(), (std::vector<std::string>{"-12", "12", "-9", "9"}));
    EXPECT_EQ(storedBounds(), (std::vector<float>{-12, 12, -9, 9}));
}

// Values outside the usual range (hotKey 7 or -1, trigMode 2, left -5) load unchanged. Values
// beyond 32 bits clamp: 2^40 + 3 becomes INT32_MAX and -2^40 + 1 becomes INT32_MIN.
TEST_F(PreferencesTest, StoredIntegersAreTakenAsTheyAre) {
    constexpr long kHuge = 1L << 40;
    struct Case {
        const char* key;
        long stored;
        const std::int32_t* flag;
        std::int32_t loaded;
    };
    const Case kCases[] = {
        {"hotKey", 6, &shell::hotKey, 6},
        {"hotKey", 7, &shell::hotKey, 7},
        {"hotKey", -1, &shell::hotKey, -1},
        {"trigMode", 2, &engine::trigMode, 2},
        {"left", 2, &shell::left, 2},
        {"left", -5, &shell::left, -5},
        // Beyond 32 bits a value saturates rather than wrapping to a small one.
        {"hotKey", kHuge + 3, &shell::hotKey, std::numeric_limits<std::int32_t>::max()},
        {"left", -kHuge + 1, &shell::left, std::numeric_limits<std::int32_t>::min()},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.stored));
        store().setInteger(c.stored, c.key);
        controller.loadPrefs();
        EXPECT_EQ(*c.flag, c.loaded);
    }
}

// A stored 1 under "collapsed" is ignored, and every start begins expanded.
TEST_F(PreferencesTest, StoredCollapsedIsNeverRead) {
    store().setInteger(1, "collapsed");
    shell::collapsed = 1;
    controller.loadPrefs();
    EXPECT_EQ(shell::collapsed, 0);
}

// The journal is cleared after setup so that only the toggles' writes are recorded. Each toggle
// stores the mode first and then sets the icon, in that order.
TEST_F(PreferencesTest, ToggleTwiceReturnsToTheModeWritingEachTime) {
    controller.loadPrefs();
    controller.displayTrig();
    backend.journal().clear();

    controller.toggleTrig();
    EXPECT_EQ(engine::trigMode, 1);
    EXPECT_EQ(store().integerForKey("trigMode"), 1);
    EXPECT_EQ(ui->trigIcon->imageName(), "deg.png");

    controller.toggleTrig();
    EXPECT_EQ(engine::trigMode, 0);
    EXPECT_EQ(store().integerForKey("trigMode"), 0);
    EXPECT_EQ(ui->trigIcon->imageName(), "rad.png");

    const std::vector<std::string> expected = {
        "setInteger 1 trigMode",
        "trigIcon setImage deg.png",
        "setInteger 0 trigMode",
        "trigIcon setImage rad.png",
    };
    EXPECT_EQ(backend.journal().lines(), expected);
}

// Stored mode 2 shows the degree icon while sin(90) is computed as radians. One toggle then goes
// to 0, not to 1 or 3.
TEST_F(PreferencesTest, StoredModeTwoShowsDegreesButComputesInRadians) {
    store().setInteger(2, "trigMode");
    controller.loadPrefs();
    controller.displayTrig();
    EXPECT_EQ(ui->trigIcon->imageName(), "deg.png");
    EXPECT_EQ(evaluate("sin(90)"), std::sin(90.0));

    controller.toggleTrig();
    EXPECT_EQ(engine::trigMode, 0);
    EXPECT_EQ(store().integerForKey("trigMode"), 0);
    EXPECT_EQ(ui->trigIcon->imageName(), "rad.png");
}

// In mode 0, sin(90) reads 90 as radians. After one toggle it reads degrees, so sin(90) is exactly
// 1 and asin(1) comes within 1e-12 of 90. The second toggle returns asin to radians.
TEST_F(PreferencesTest, TheModeDecidesHowAnglesAreRead) {
    controller.loadPrefs();
    EXPECT_EQ(evaluate("sin(90)"), std::sin(90.0));
    controller.toggleTrig();
    EXPECT_EQ(evaluate("sin(90)"), 1.0);
    EXPECT_NEAR(evaluate("asin(1)"), 90.0, 1e-12);
    controller.toggleTrig();
    EXPECT_EQ(evaluate("asin(1)"), std::asin(1.0));
}

// The check boxes of the Preferences window: each shows its stored setting
// at start (an empty store means the default), and a click stores the new
// state under a key that holds only the non-default state.
struct CheckBoxCase {
    const char* box;
    const char* key;
    // The state a box shows when the store is empty; its key holds 1 only while the box shows the
    // other state.
    bool byDefault;
};
constexpr CheckBoxCase kCheckBoxes[] = {
    {"restoreSessionBox", "sessionRestoreOff", true},
    {"trayIconBox", "trayIconOff", true},
    {"loginStartBox", "startAtLogin", false},
};

// A null from dynamic_cast means the named view is not a headless check box, which fails the
// ASSERT. Two clicks store 1 and then 0 under the box's key. Storing 1 for every key makes the
// next start show each box in its non-default state.
TEST_F(PreferencesTest, CheckBoxesShowTheStoreAndAClickStoresTheirState) {
    const auto boxNamed = [this](std::string_view name) {
        return dynamic_cast<platform::headless::CheckBox*>(ui->viewNamed(name));
    };
    controller.loadPrefs();
    for (const CheckBoxCase& c : kCheckBoxes) {
        SCOPED_TRACE(c.box);
        platform::headless::CheckBox* box = boxNamed(c.box);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->state(), c.byDefault);

        ASSERT_TRUE(backend.toggleCheckBox(c.box));
        EXPECT_EQ(box->state(), !c.byDefault);
        EXPECT_EQ(store().integerForKey(c.key), 1);
        ASSERT_TRUE(backend.toggleCheckBox(c.box));
        EXPECT_EQ(store().integerForKey(c.key), 0);
    }
    // A store holding the other state shows it at the next start.
    for (const CheckBoxCase& c : kCheckBoxes) store().setInteger(1, c.key);
    controller.loadPrefs();
    for (const CheckBoxCase& c : kCheckBoxes) EXPECT_EQ(boxNamed(c.box)->state(), !c.byDefault);
    EXPECT_FALSE(backend.toggleCheckBox("hotKeyPopUp")); // not a check box
}

} // namespace
