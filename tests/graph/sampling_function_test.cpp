// The sampling function on its own: the engine and a record of the caller's,
// with no controller, window or backend linked.
#include "graph/sampling.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/builtins.h"
#include "engine/evaluator.h"

namespace {

std::uint64_t bits(double value) {
    return std::bit_cast<std::uint64_t>(value);
}

class SampleTest : public testing::Test {
  protected:
    void SetUp() override {
        engine::init(&engine::varTable, &engine::funcTable, &engine::unitTable);
        engine::trigMode = 0;
        engine::np = -1;
    }
};

// The abscissa advances by repeated addition of one step (2 of the plot's 240
// units), never as xMin + i * step, so "x" samples to those sums bit for bit
// and x is left holding the next one.
TEST_F(SampleTest, AbscissasAreRepeatedSumsOfTheStep) {
    const graphing::Bounds cases[] = {
        {-12, 12, -9, 9}, {0.1, 0.7, 0, 1}, {5, -5, -1, 1}, {-1e-300, 3e-300, 0, 1}, {2, 2, 0, 1}};
    for (const graphing::Bounds& b : cases) {
        SCOPED_TRACE(std::to_string(b.xMin) + " .. " + std::to_string(b.xMax));
        graphing::GraphData data{};
        graphing::sample("x", b, data);
        const double step = ((b.xMax - b.xMin) / 240) * 2;
        double abscissa = b.xMin;
        for (int i = 0; i <= graphing::kSteps; ++i) {
            EXPECT_EQ(bits(data.samples[i]), bits(abscissa)) << "sample " << i;
            abscissa += step;
        }
        EXPECT_EQ(bits(*engine::x), bits(abscissa));
    }
}

// Only the caller's record is written: its bounds, steps and the first
// kSteps + 1 samples. The process's own record stays as it was.
TEST_F(SampleTest, FillsTheGivenRecordAndNothingBeyondTheSteps) {
    graphing::GraphData data;
    for (double& s : data.samples) s = -7.25;
    data.steps = -3;
    const graphing::GraphData global = graphing::graphData;

    graphing::sample("3*4-1", {-1, 2, -3, 4}, data);

    EXPECT_EQ(data.xMin, -1);
    EXPECT_EQ(data.xMax, 2);
    EXPECT_EQ(data.yMin, -3);
    EXPECT_EQ(data.yMax, 4);
    EXPECT_EQ(data.steps, graphing::kSteps);
    for (int i = 0; i <= graphing::kSteps; ++i) EXPECT_EQ(data.samples[i], 11) << "sample " << i;
    for (int i = graphing::kSteps + 1; i < graphing::kSampleCapacity; ++i)
        EXPECT_EQ(data.samples[i], -7.25) << "sample " << i;
    EXPECT_EQ(std::memcmp(&graphing::graphData, &global, sizeof global), 0);
}

TEST(HoldsExpressionTest, NonEmptyTextEndingInsideTheBuffer) {
    const std::string longest(graphing::kExpressionSize - 1, '1');
    const struct {
        const char* name;
        std::string text; // copied to the buffer's start
        bool terminated;  // a NUL follows the text inside the buffer
        bool holds;
    } cases[] = {
        {"empty", "", true, false},
        {"one letter", "x", true, true},
        {"empty before stray bytes", std::string("\0x", 2), true, false},
        {"longest that fits", longest, true, true},
        {"no NUL anywhere", std::string(graphing::kExpressionSize, '1'), false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        char buffer[graphing::kExpressionSize];
        std::memset(buffer, 'y', sizeof buffer);
        std::memcpy(buffer, c.text.data(), c.text.size());
        if (c.terminated) buffer[c.text.size()] = '\0';
        EXPECT_EQ(graphing::holdsExpression(buffer), c.holds);
    }
}

} // namespace
