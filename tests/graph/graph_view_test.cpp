// The plot view: what it strokes for a record, on the headless canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "../app/controller_fixture.h"
#include "graph/Graph.h"
#include "graph/graph_data.h"

namespace {

using platform::BezierPath;
using platform::Point;
using Kind = platform::BezierPath::Element::Kind;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A record with the given bounds and 120 steps, every sample 0.
graphing::GraphData record(double xMin, double xMax, double yMin, double yMax) {
    graphing::GraphData data{};
    data.xMin = xMin;
    data.xMax = xMax;
    data.yMin = yMin;
    data.yMax = yMax;
    data.steps = graphing::kSteps;
    return data;
}

// The one straight line of a path: its two ends.
struct Line {
    Point from, to;
    float width;
};

class GraphViewTest : public ControllerTest {
  protected:
    void SetUp() override {
        ControllerTest::SetUp();
        controller.userDefaults = &platform::standardUserDefaults();
        graph.emplace(*controller.graphView, [this] { return data; });
    }

    // Draws the view as the desktop does and answers its lines; every path
    // must be exactly one move and one line.
    std::vector<Line> draw() {
        controller.graphView->display();
        std::vector<Line> lines;
        for (const BezierPath& path : backend.canvas().lastDrawing()) {
            const auto& e = path.elements();
            EXPECT_EQ(e.size(), 2u);
            if (e.size() != 2) continue;
            EXPECT_EQ(e[0].kind, Kind::moveTo);
            EXPECT_EQ(e[1].kind, Kind::lineTo);
            lines.push_back({e[0].point, e[1].point, path.lineWidth()});
        }
        return lines;
    }

    // The record that a test sets, and the view drawing it.
    graphing::GraphData data{};
    std::optional<graphing::Graph> graph;
};

// The view drawing the controller's record, as the program wires it.
class SampledGraphTest : public GraphViewTest {
  protected:
    void SetUp() override {
        GraphViewTest::SetUp();
        graph.emplace(*controller.graphView, [this] { return controller.graphData(); });
    }
    void plot(const std::string& expression, double xMin, double xMax, double yMin, double yMax) {
        controller.xMin->setDoubleValue(xMin);
        controller.xMax->setDoubleValue(xMax);
        controller.yMin->setDoubleValue(yMin);
        controller.yMax->setDoubleValue(yMax);
        std::strcpy(graphing::graphEQ, expression.c_str());
        controller.graph();
    }
};

TEST_F(SampledGraphTest, BlankBeforeAnyGraph) {
    EXPECT_TRUE(draw().empty());
    EXPECT_EQ(backend.canvas().drawCount(), 1);
    EXPECT_EQ(backend.canvas().strokesOutsideDrawing(), 0);
}

TEST_F(SampledGraphTest, SamplingRedrawsTheView) {
    plot("x^2", -12, 12, -9, 9);
    EXPECT_EQ(backend.canvas().lastView(), "graph");
    EXPECT_EQ(backend.canvas().lastDrawing().size(), 122u);
    EXPECT_EQ(backend.canvas().strokesOutsideDrawing(), 0);
}

TEST_F(SampledGraphTest, SquareCurve) {
    plot("x^2", -12, 12, -9, 9);
    const std::vector<Line> lines = draw();
    ASSERT_EQ(lines.size(), 122u);
    const graphing::GraphData sampled = controller.graphData();
    for (int i = 0; i < 120; ++i) {
        SCOPED_TRACE(i);
        const Line& segment = lines[2 + i];
        EXPECT_EQ(segment.width, 1);
        // Segment ends at x = 0, 2, ..., 240 exactly, each starting where
        // the one before ended.
        EXPECT_EQ(segment.from.x, 2 * i);
        EXPECT_EQ(segment.to.x, 2 * i + 2);
        EXPECT_FLOAT_EQ(segment.from.y, sampled.samples[i] * 10 + 90);
        EXPECT_FLOAT_EQ(segment.to.y, sampled.samples[i + 1] * 10 + 90);
        if (i > 0) {
            EXPECT_EQ(segment.from, lines[1 + i].to);
        }
    }
    EXPECT_EQ(lines[2].from.y, 1530); // 144 over a scale of 10 per unit
}

TEST_F(SampledGraphTest, ConstantAtTheMiddleValueIsLevelAtHalfHeight) {
    plot("5", -3, 7, 0, 10);
    const std::vector<Line> lines = draw();
    ASSERT_EQ(lines.size(), 122u);
    for (std::size_t i = 2; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].from.y, 90);
        EXPECT_EQ(lines[i].to.y, 90);
    }
}

TEST_F(GraphViewTest, Axes) {
    struct Case {
        double xMin, xMax, yMin, yMax;
        float zeroHeight; // the horizontal axis, where the value 0 falls
        float zeroX;      // the vertical axis, where x = 0 falls
    };
    const Case cases[] = {
        {-12, 12, -9, 9, 90, 120},
        {0, 10, 0, 10, 0, 0},   // along the edges of the area
        {1, 5, 1, 5, -45, -60}, // outside the area
        {-10, 30, -2, 6, 45, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.xMin) + " " + std::to_string(c.xMax) + " " +
                     std::to_string(c.yMin) + " " + std::to_string(c.yMax));
        data = record(c.xMin, c.xMax, c.yMin, c.yMax);
        const std::vector<Line> lines = draw();
        ASSERT_EQ(lines.size(), 122u);
        EXPECT_EQ(lines[0].width, 0.5f);
        EXPECT_EQ(lines[0].from, (Point{0, c.zeroHeight}));
        EXPECT_EQ(lines[0].to, (Point{240, c.zeroHeight}));
        EXPECT_EQ(lines[1].width, 0.5f);
        EXPECT_EQ(lines[1].from, (Point{c.zeroX, 0}));
        EXPECT_EQ(lines[1].to, (Point{c.zeroX, 180}));
    }
}

TEST_F(GraphViewTest, BoundValuesMapToTheEdges) {
    data = record(-12, 12, -9, 9);
    data.samples[0] = 9;
    data.samples[1] = -9;
    data.samples[2] = 0;
    data.samples[3] = 18; // beyond the bounds: drawn outside, not clipped
    const std::vector<Line> lines = draw();
    ASSERT_EQ(lines.size(), 122u);
    EXPECT_EQ(lines[2].from, (Point{0, 180}));
    EXPECT_EQ(lines[2].to, (Point{2, 0}));
    EXPECT_EQ(lines[3].to, (Point{4, 90}));
    EXPECT_EQ(lines[4].to, (Point{6, 270}));
}

TEST_F(GraphViewTest, SamplesThatAreNotFiniteLeaveGaps) {
    data = record(-12, 12, -9, 9);
    data.samples[10] = kNaN;
    data.samples[50] = kInf;
    data.samples[120] = -kInf;
    data.samples[70] = 1e300; // finite, but beyond single precision
    const std::vector<Line> lines = draw();
    // Segments 9 and 10, 49 and 50, 69 and 70, and 119 are left out.
    ASSERT_EQ(lines.size(), 2u + 120 - 7);
    std::vector<float> starts;
    for (std::size_t i = 2; i < lines.size(); ++i) {
        EXPECT_TRUE(std::isfinite(lines[i].from.y) && std::isfinite(lines[i].to.y));
        starts.push_back(lines[i].from.x);
    }
    for (float gone : {18.f, 20.f, 98.f, 100.f, 138.f, 140.f, 238.f})
        EXPECT_EQ(std::count(starts.begin(), starts.end(), gone), 0) << gone;
    EXPECT_EQ(std::count(starts.begin(), starts.end(), 22.f), 1);
}

TEST_F(GraphViewTest, EqualOrNonFiniteBoundsDrawNothing) {
    const graphing::GraphData cases[] = {
        record(-12, 12, 3, 3),    record(4, 4, -9, 9),      record(0, 0, 0, 0),
        record(kNaN, 12, -9, 9),  record(-12, 12, kNaN, 9), record(-12, 12, -kInf, kInf),
        record(-kInf, 12, -9, 9),
    };
    for (const graphing::GraphData& c : cases) {
        data = c;
        EXPECT_EQ(draw().size(), 0u) << c.xMin << " " << c.xMax << " " << c.yMin << " " << c.yMax;
    }
}

TEST_F(GraphViewTest, RecordWithoutStepsDrawsNothing) {
    for (int steps : {0, -1, graphing::kSampleCapacity, 1 << 30}) {
        data = record(-12, 12, -9, 9);
        data.steps = steps;
        EXPECT_TRUE(draw().empty()) << steps;
    }
}

TEST_F(GraphViewTest, FetchesTheRecordOnEveryDrawing) {
    data = record(-12, 12, -9, 9);
    EXPECT_EQ(draw().size(), 122u);
    data.steps = 0;
    EXPECT_TRUE(draw().empty());
    data = record(0, 10, 0, 10);
    EXPECT_EQ(draw()[0].from.y, 0);
}

TEST_F(GraphViewTest, AGoneGraphNoLongerDraws) {
    data = record(-12, 12, -9, 9);
    graph.reset();
    EXPECT_TRUE(draw().empty());
    EXPECT_EQ(backend.canvas().drawCount(), 1);
}

TEST_F(GraphViewTest, FewerStepsStillSpanTheWholeWidth) {
    // 240 / 17 does not come out even; the curve still ends at the right edge.
    data = record(-12, 12, -9, 9);
    data.steps = 17;
    const std::vector<Line> lines = draw();
    ASSERT_EQ(lines.size(), 19u);
    EXPECT_EQ(lines[2].from.x, 0);
    EXPECT_EQ(lines.back().to.x, 240);
    for (std::size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i].from, lines[i - 1].to);
}

} // namespace
