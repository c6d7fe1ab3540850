// Sampling the plotted expression into the GraphData record, and applying
// bounds, on the headless backend.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "../app/controller_fixture.h"
#include "graph/graph_data.h"

namespace {

using graphing::graphData;
using testing::internal::CaptureStdout;
using testing::internal::GetCapturedStdout;

struct Bounds {
    double xMin, xMax, yMin, yMax;
};

class SamplingTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        // Points the controller at the platform's standard store, so the bounds that alteredBounds
        // writes land where the tests read them back with floatForKey.
        controller.userDefaults = &platform::standardUserDefaults();
    }

    // Only fills the four fields; nothing is sampled or stored until graph, alteredBounds or the
    // apply button runs.
    void setBounds(const Bounds& b) {
        controller.xMin->setDoubleValue(b.xMin);
        controller.xMax->setDoubleValue(b.xMax);
        controller.yMin->setDoubleValue(b.yMin);
        controller.yMax->setDoubleValue(b.yMax);
    }

    // What the graph command does: keep the expression and sample it.
    void plot(const std::string& expression) {
        // Leaves room for the NUL that strcpy appends; if this fails, the assertion returns from
        // plot only, not from the calling test.
        ASSERT_LT(expression.size(), sizeof graphing::graphEQ);
        std::strcpy(graphing::graphEQ, expression.c_str());
        // The evaluator's diagnostics are printed during graph, so capturing them here lets tests
        // count one line per sample.
        CaptureStdout();
        controller.graph();
        printed = GetCapturedStdout();
    }

    platform::headless::Window& graphWindow() { return *ui->graphWindow; }
    // Looks x up by name in varTable instead of going through engine::x, so it follows x after the
    // user has rebound it.
    static double xValue() {
        return *static_cast<double*>(kernkit::hash_retrieve(&engine::varTable, "x"));
    }
    // Compares bytewise against a value-initialised record, so any written bound, step count or
    // sample makes it false.
    static bool allZero(const graphing::GraphData& data) {
        graphing::GraphData zero{};
        return std::memcmp(&data, &zero, sizeof data) == 0;
    }

    std::string printed;
};

TEST_F(SamplingTest, SquareOverSymmetricBounds) {
    setBounds({-12, 12, -9, 9});
    plot("x^2");
    const graphing::GraphData data = controller.graphData();
    // 120 steps give 121 samples, indices 0 to 120; the step is (24 / 240) * 2 = 0.2.
    EXPECT_EQ(data.steps, 120);
    EXPECT_EQ(data.xMin, -12);
    EXPECT_EQ(data.xMax, 12);
    EXPECT_EQ(data.yMin, -9);
    EXPECT_EQ(data.yMax, 9);
    // Sample 0 is exact because x starts at xMin itself; later samples carry the rounding of
    // repeated 0.2 additions, hence the tolerances.
    EXPECT_EQ(data.samples[0], 144);
    EXPECT_NEAR(data.samples[60], 0, 1e-12);
    EXPECT_NEAR(data.samples[120], 144, 1e-9);
    for (int i = 0; i <= 120; ++i) {
        const double x = -12 + 0.2 * i;
        EXPECT_NEAR(data.samples[i], x * x, 1e-9) << "sample " << i;
    }
    // Only indices 0 to 120 are written, so the slots past them keep their zeros.
    for (int i = 121; i < graphing::kSampleCapacity; ++i) EXPECT_EQ(data.samples[i], 0);
    // x is left one step past the right bound.
    EXPECT_NEAR(*engine::x, 12.2, 1e-9);
    EXPECT_EQ(printed, "");
}

TEST_F(SamplingTest, ExpressionWithoutXGivesEqualSamples) {
    setBounds({-12, 12, -9, 9});
    plot("3*4-1");
    for (int i = 0; i <= 120; ++i) EXPECT_EQ(graphData.samples[i], 11) << "sample " << i;
}

// {5, -5} gives a negative step of -10/120, and {2, 2} a step of 0, so all 121 samples equal 2.
TEST_F(SamplingTest, BoundsInEitherOrder) {
    const Bounds cases[] = {{-5, 5, -1, 1}, {5, -5, -1, 1}, {2, 2, 0, 1}};
    for (const Bounds& b : cases) {
        SCOPED_TRACE(std::to_string(b.xMin) + " .. " + std::to_string(b.xMax));
        setBounds(b);
        plot("x");
        // This differs from the sampler's ((xMax - xMin) / 240) * 2 only by rounding, so only
        // sample 0 is compared exactly.
        const double step = (b.xMax - b.xMin) / 120;
        for (int i = 0; i <= 120; ++i)
            EXPECT_NEAR(graphData.samples[i], b.xMin + step * i, 1e-12) << "sample " << i;
        EXPECT_EQ(graphData.samples[0], b.xMin);
    }
}

// With an empty expression, graph changes neither the record nor x, shows no window and draws
// nothing, while alteredBounds still stores the bounds as floats.
TEST_F(SamplingTest, EmptyExpressionTouchesNothingButBoundsAreStillStored) {
    setBounds({-1, 2, -3, 4});
    *engine::x = 7;
    graphing::graphEQ[0] = '\0';
    const int displays = ui->graphView->displayCount();

    controller.alteredBounds(&controller);
    controller.graph();

    EXPECT_TRUE(allZero(controller.graphData()));
    EXPECT_EQ(*engine::x, 7);
    EXPECT_FALSE(graphWindow().isVisible());
    EXPECT_EQ(ui->graphView->displayCount(), displays);
    EXPECT_EQ(backend.canvas().drawCount(), 0);

    const auto& values = backend.standardUserDefaults().values();
    const std::pair<const char*, float> stored[] = {
        {"xMin", -1}, {"xMax", 2}, {"yMin", -3}, {"yMax", 4}};
    for (const auto& [key, value] : stored) {
        ASSERT_TRUE(values.count(key)) << key;
        EXPECT_EQ(std::get<float>(values.at(key)), value) << key;
    }
}

// 0.1 is stored as the float 0.100000001490116119384765625; each bound's neighbours toward zero
// and away from zero (2 * stored, which for -2.5 is -5) must be no closer to what was entered.
TEST_F(SamplingTest, BoundsAreStoredInSinglePrecision) {
    setBounds({0.1, 1e-3, -2.5, 1e10});
    controller.alteredBounds(&controller);
    const struct {
        const char* key;
        double entered;
    } cases[] = {{"xMin", 0.1}, {"xMax", 1e-3}, {"yMin", -2.5}, {"yMax", 1e10}};
    platform::UserDefaults& store = platform::standardUserDefaults();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const float stored = store.floatForKey(c.key);
        EXPECT_EQ(stored, static_cast<float>(c.entered));
        // The nearest float: no other float is closer to what was entered.
        const double error = std::fabs(static_cast<double>(stored) - c.entered);
        EXPECT_LE(error, std::fabs(std::nextafter(stored, 0.0f) - c.entered));
        EXPECT_LE(error, std::fabs(std::nextafter(stored, 2 * stored) - c.entered));
    }
    EXPECT_EQ(static_cast<double>(store.floatForKey("xMin")), 0.100000001490116119384765625);
}

// Pressing apply stores the new bounds and samples again; 24 is exact as a float, so the stored
// xMax compares equal.
TEST_F(SamplingTest, ApplyingBoundsStoresThemAndSamplesAgain) {
    setBounds({-12, 12, -9, 9});
    plot("x");
    setBounds({0, 24, 0, 1});
    ASSERT_TRUE(backend.trigger("applyButton"));
    EXPECT_EQ(graphData.xMin, 0);
    EXPECT_EQ(graphData.xMax, 24);
    EXPECT_EQ(graphData.samples[0], 0);
    EXPECT_NEAR(graphData.samples[120], 24, 1e-12);
    EXPECT_EQ(platform::standardUserDefaults().floatForKey("xMax"), 24);
}

TEST_F(SamplingTest, ShowsAHiddenGraphWindowAndMakesItKey) {
    setBounds({-12, 12, -9, 9});
    ASSERT_FALSE(graphWindow().isVisible());
    plot("x");
    EXPECT_TRUE(graphWindow().isVisible());
    EXPECT_TRUE(graphWindow().isKeyWindow());
    EXPECT_GE(ui->graphView->displayCount(), 1);
}

// An already visible graph window is redisplayed but neither reordered nor made key; the tape
// window stays in front.
TEST_F(SamplingTest, LeavesAVisibleGraphWindowWhereItIs) {
    setBounds({-12, 12, -9, 9});
    graphWindow().makeKeyAndOrderFront();
    ui->tapeWindow->makeKeyAndOrderFront();
    const std::vector<platform::Window*> order = backend.application().windows();
    const int displays = ui->graphView->displayCount();

    plot("x");
    EXPECT_EQ(backend.application().windows(), order);
    EXPECT_TRUE(ui->tapeWindow->isKeyWindow());
    EXPECT_EQ(ui->graphView->displayCount(), displays + 1);
}

// Expressions that work on values below their own must not change the
// user's stack, and each sample sees the user's values as they were.
TEST_F(SamplingTest, UsersStackIsUnchanged) {
    // firstSample is the value at x = -12 computed with the user's values, e.g. "+x" over top 5
    // gives -7 and "*x" gives 5 * -12 = -60.
    struct Case {
        std::string expression;
        std::vector<double> stack;
        double firstSample; // at x = -12
    };
    const Case cases[] = {
        {"x^2", {1, 2, 5}, 144}, {"x^2", {}, 144},       {"+x", {1, 2, 5}, -7},
        {"++x", {1, 2, 5}, -5},  {"*x", {1, 2, 5}, -60}, {"x>y", {4}, -12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        setBounds({-12, 12, -9, 9});
        setStack(c.stack);
        plot(c.expression);
        EXPECT_EQ(stack(), c.stack);
        EXPECT_EQ(graphData.samples[0], c.firstSample);
    }
}

// If one sample's result were left on the stack for the next, the samples would drift away from 5
// + x.
TEST_F(SamplingTest, EachSampleSeesTheUsersValues) {
    setBounds({-12, 12, -9, 9});
    setStack({5});
    plot("+x");
    for (int i = 0; i <= 120; ++i)
        EXPECT_NEAR(graphData.samples[i], 5 + (-12 + 0.2 * i), 1e-9) << "sample " << i;
}

// An undefined symbol, an unbalanced parenthesis, blank text or an operator with too few values
// leaves no result, and each such sample is NaN.
TEST_F(SamplingTest, EvaluationThatPushesNothingGivesNaN) {
    struct Case {
        std::string expression;
        std::vector<double> stack;
    };
    const Case cases[] = {
        {"foo", {5}}, {"foo", {}}, {"(", {1, 2}}, {" ", {3}}, {"+", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        setBounds({-12, 12, -9, 9});
        setStack(c.stack);
        plot(c.expression);
        for (int i = 0; i <= 120; ++i) EXPECT_TRUE(std::isnan(graphData.samples[i])) << i;
        EXPECT_EQ(stack(), c.stack);
    }
}

// 121 evaluations, one per sample, give 121 copies of the message.
TEST_F(SamplingTest, DiagnosticsAppearOncePerEvaluation) {
    setBounds({-12, 12, -9, 9});
    plot("foo");
    std::string expected;
    for (int i = 0; i <= 120; ++i) expected += "Undefined symbol foo\n";
    EXPECT_EQ(printed, expected);
}

// A result equal to the user's top value is still a value: "+x" at x = 0
// leaves the top as it was, but it was computed.
TEST_F(SamplingTest, ResultEqualToTheUsersTopIsKept) {
    // The step is (240 / 240) * 2 = 2, and -120 + 60 * 2 is exactly 0, so "+x" there yields 5, the
    // same as the top it started from.
    setBounds({-120, 120, -9, 9}); // x steps by 2, exactly 0 at sample 60
    setStack({5});
    plot("+x");
    EXPECT_EQ(graphData.samples[60], 5);
    setStack({5});
    plot("x*0+5");
    EXPECT_EQ(graphData.samples[0], 5);
}

// Parsing "3>x" binds x to new storage; np = -1 then empties the stack that parse left, so the
// sampler must write through the current binding and leave the old one at 0.
TEST_F(SamplingTest, FollowsXAfterTheUserAssignedToIt) {
    double* original = engine::x;
    *original = 0;
    engine::parse("3>x");
    engine::np = -1;
    ASSERT_NE(original, static_cast<double*>(kernkit::hash_retrieve(&engine::varTable, "x")));

    setBounds({-12, 12, -9, 9});
    plot("x");
    EXPECT_EQ(graphData.samples[0], -12);
    EXPECT_NEAR(graphData.samples[120], 12, 1e-12);
    EXPECT_NEAR(xValue(), 12.2, 1e-9);
    EXPECT_EQ(*original, 0);
}

// "x>x" stores x into itself during each evaluation, yet every sample still equals its abscissa
// and x ends one step past 12.
TEST_F(SamplingTest, AnExpressionThatRebindsXStillSeesTheAbscissa) {
    setBounds({-12, 12, -9, 9});
    plot("x>x");
    for (int i = 0; i <= 120; ++i)
        EXPECT_NEAR(graphData.samples[i], -12 + 0.2 * i, 1e-9) << "sample " << i;
    EXPECT_NEAR(xValue(), 12.2, 1e-9);
}

// With every stack slot taken, the samples still evaluate: at x = -12, x^2 + x is 144 - 12 = 132,
// and the user's values come back unchanged.
TEST_F(SamplingTest, FullStackStaysIntact) {
    std::vector<double> values;
    for (int i = 0; i < engine::kStackSize; ++i) values.push_back(i);
    setBounds({-12, 12, -9, 9});
    setStack(values);
    plot("x^2+x");
    EXPECT_EQ(stack(), values);
    EXPECT_EQ(graphData.samples[0], 132);
}

// graphEQ has no NUL anywhere, so graph samples nothing and steps stays 0.
TEST_F(SamplingTest, UnterminatedExpressionIsNotRead) {
    setBounds({-12, 12, -9, 9});
    std::memset(graphing::graphEQ, '1', sizeof graphing::graphEQ);
    controller.graph();
    EXPECT_EQ(controller.graphData().steps, 0);
}

} // namespace
