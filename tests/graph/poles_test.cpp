// Which segments of a sampled curve are jumps across a pole.
#include "graph/poles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

// f sampled as the plotter does: 121 samples over -12 .. 12 by repeated
// addition of the step, the y bounds -9 .. 9 unless given.
graphing::GraphData sampled(const std::function<double(double)>& f, double yMin = -9,
                            double yMax = 9) {
    graphing::GraphData data{};
    data.xMin = -12;
    data.xMax = 12;
    data.yMin = yMin;
    data.yMax = yMax;
    data.steps = graphing::kSteps;
    const double step = ((data.xMax - data.xMin) / 240) * 2;
    double x = data.xMin;
    for (int i = 0; i <= data.steps; ++i, x += step) data.samples[i] = f(x);
    return data;
}

std::vector<int> poleSegments(const graphing::GraphData& data) {
    std::vector<int> found;
    for (int i = 0; i < data.steps; ++i)
        if (graphing::crossesPole(data, i)) found.push_back(i);
    return found;
}

struct Curve {
    std::string name;
    std::function<double(double)> f;
    std::vector<int> poles; // the segments left out
};

TEST(CrossesPole, FindsTheJumpsOfOddPolesAndNothingElse) {
    const double pi = std::acos(-1.0);
    const Curve curves[] = {
        // The sample next to 0 is about -1e14: the jump is the segment after it.
        {"1/x", [](double x) { return 1 / x; }, {60}},
        {"-1/x", [](double x) { return -1 / x; }, {60}},
        {"1/(x-1)", [](double x) { return 1 / (x - 1); }, {65}},
        // Poles at ±π/2, ±3π/2, ...: each between two samples.
        {"tan", [](double x) { return std::tan(x); }, {}},
        // Steep but continuous, and even poles the curve reaches from both sides.
        {"100x+1", [](double x) { return 100 * x + 1; }, {}},
        {"1/x^2", [](double x) { return 1 / (x * x); }, {}},
        {"-1/|x|+3", [](double x) { return -1 / std::fabs(x) + 3; }, {}},
        {"x^2", [](double x) { return x * x; }, {}},
        {"sin", [](double x) { return std::sin(x); }, {}},
    };
    for (const Curve& curve : curves) {
        SCOPED_TRACE(curve.name);
        graphing::GraphData data = sampled(curve.f);
        std::vector<int> expected = curve.poles;
        if (curve.name == "tan") {
            // Every segment whose ends straddle an odd multiple of π/2.
            const double step = 0.2;
            for (int i = 0; i < data.steps; ++i) {
                const double a = -12 + i * step, b = a + step;
                if (std::floor(a / pi - 0.5) != std::floor(b / pi - 0.5)) expected.push_back(i);
            }
        }
        EXPECT_EQ(poleSegments(data), expected);
    }
}

TEST(CrossesPole, EndsBeyondOppositeBoundsAlwaysMakeAJump) {
    graphing::GraphData data = sampled([](double x) { return x; }, -1, 1);
    // A rising line through a narrow band: one segment runs from below -1 to
    // above 1 only when the band is narrower than a step.
    data.yMin = -0.05;
    data.yMax = 0.05;
    data.samples[60] = -0.1;
    data.samples[61] = 0.1;
    EXPECT_TRUE(graphing::crossesPole(data, 60));
    data.samples[61] = 0.04; // inside the band: an ordinary steep segment
    EXPECT_FALSE(graphing::crossesPole(data, 60));
}

TEST(CrossesPole, SamplesThatAreNoNumbersAndIndexesOutsideMakeNoJump) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    graphing::GraphData data = sampled([](double x) { return 1 / x; });
    for (double odd : {kNaN, kInf, -kInf}) {
        data.samples[61] = odd;
        EXPECT_FALSE(graphing::crossesPole(data, 60)) << odd;
        EXPECT_FALSE(graphing::crossesPole(data, 61)) << odd;
    }
    for (int outside : {-1, graphing::kSteps, graphing::kSampleCapacity})
        EXPECT_FALSE(graphing::crossesPole(data, outside)) << outside;
    data.steps = graphing::kSampleCapacity; // a record that cannot hold its steps
    EXPECT_FALSE(graphing::crossesPole(data, 60));
}

// At the first and last segment only the one neighbour there is decides.
TEST(CrossesPole, AJumpAtEitherEndNeedsOnlyItsOneNeighbour) {
    graphing::GraphData data = sampled([](double) { return 0.0; });
    data.samples[0] = -100;
    data.samples[1] = 5;
    data.samples[2] = 4;
    EXPECT_TRUE(graphing::crossesPole(data, 0));
    data.samples[2] = 6; // goes on rising: a steep start, not a jump
    EXPECT_FALSE(graphing::crossesPole(data, 0));
    const int last = data.steps - 1;
    data.samples[last - 1] = 4;
    data.samples[last] = 5;
    data.samples[last + 1] = -100;
    EXPECT_TRUE(graphing::crossesPole(data, last));
}

} // namespace
