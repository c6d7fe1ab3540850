// The graph window on Qt as a user reads it: the plot fills the window at
// any size, the bounds stand at the ends of the axes, and no line runs
// across a pole.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include <QImage>

#include "engine/builtins.h"
#include "engine/evaluator.h"
#include "graph/Graph.h"
#include "graph/sampling.h"
#include "tests/platform/qt_interface_fixture.h"
#include "tests/platform/qt_test_support.h"

namespace {

// Darkness of a pixel: 0 for the white background, 255 for black.
int ink(const QImage& image, int x, int y) {
    return 255 - qGray(image.pixel(x, y));
}

// The darkest pixel of the column x between the rows top and bottom
// (inclusive, Qt's rows).
int darkestInColumn(const QImage& image, int x, int top, int bottom) {
    int darkest = 0;
    for (int y = top; y <= bottom; ++y) darkest = std::max(darkest, ink(image, x, y));
    return darkest;
}

class QtPlot : public QtInterfaceTest {
  protected:
    void SetUp() override {
        engine::init(&engine::varTable, &engine::funcTable, &engine::unitTable);
        engine::np = -1;
    }

    // expression sampled by the program's sampler over the bounds.
    graphing::GraphData sampled(const char* expression, const graphing::Bounds& bounds) {
        graphing::GraphData data{};
        graphing::sample(expression, bounds, data);
        return data;
    }

    platform::qt::DrawnView& plot() { return *objects().graphView; }
    QWidget& window() { return objects().graphWindow->widget(); }
    QImage render() { return plot().grab().toImage(); }

    static constexpr graphing::Bounds kDefaultBounds{-12, 12, -9, 9};
};

// 1/x over -12 .. 12: the samples either side of 0 are about -1e14 and 5. The
// fixed drawing joins them with a line up the plot at x = 122; the readable
// plot leaves it out and keeps the curve on both sides.
TEST_F(QtPlot, NoLineRunsAcrossThePoleOfOneOverX) {
    graphing::GraphData data = sampled("1/x", kDefaultBounds);
    graphing::Graph graph(*ui.graphView, [&data] { return data; });
    ASSERT_EQ(plot().size(), QSize(240, 180));
    // Qt's rows 100 .. 150 are the values -1 .. -6 below the axis (the label
    // of yMin stands lower); right of x = 0 the curve stays above it.
    constexpr int kPoleColumn = 122;
    QImage image = render();
    EXPECT_LT(darkestInColumn(image, kPoleColumn, 100, 150), 10);
    EXPECT_LT(darkestInColumn(image, kPoleColumn + 1, 100, 150), 10);
    // The curve itself is drawn: 1/x at x = 2 is 0.5, at x = -2 it is -0.5.
    EXPECT_GT(darkestInColumn(image, 140, 180 - 100, 180 - 90), 100);
    EXPECT_GT(darkestInColumn(image, 100, 180 - 90, 180 - 80), 100);

    plot().setReadablePlot(false); // the fixed drawing, for comparison
    image = render();
    EXPECT_GT(darkestInColumn(image, kPoleColumn - 1, 100, 150) +
                  darkestInColumn(image, kPoleColumn, 100, 150),
              100);
}

// The window grows and shrinks; the plot takes all of it above the button
// and the program draws into the new size.
TEST_F(QtPlot, ResizingTheWindowResizesThePlot) {
    graphing::GraphData data = sampled("x*x", kDefaultBounds);
    graphing::Graph graph(*ui.graphView, [&data] { return data; });
    window().show();
    const int buttonRow = window().height() - plot().height();
    const QSize sizes[] = {{480, 402}, {300, 260}, {240, 222}};
    for (const QSize size : sizes) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        window().resize(size);
        qttest::processEvents();
        const int w = size.width(), h = size.height() - buttonRow;
        ASSERT_EQ(plot().size(), QSize(w, h));
        EXPECT_EQ(plot().pos(), QPoint(0, 0));
        EXPECT_EQ(ui.graphView->frame().width, w);
        EXPECT_EQ(ui.graphView->frame().height, h);
        const QImage image = render();
        // The axes cross in the middle; x = 4 gives 16, beyond yMax = 9, and
        // x = 2 gives 4: at 2/12 of the half width right of the middle, 4/9
        // of the half height above it.
        const int x2 = w / 2 + w / 12, y4 = h / 2 - (4 * h) / 18;
        EXPECT_GT(darkestInColumn(image, w / 2, h / 8, h / 4), 40) << "y axis";
        EXPECT_GT(darkestInColumn(image, w / 8, h / 2 - 1, h / 2), 40) << "x axis";
        EXPECT_GT(darkestInColumn(image, x2, y4 - 2, y4 + 2), 100) << "curve";
        EXPECT_LT(darkestInColumn(image, x2, h / 2 + 5, h - 20), 10) << "below the curve";
    }
    // A window cannot shrink below half its first size.
    window().resize(10, 10);
    EXPECT_GE(window().width(), 120);
    EXPECT_GE(window().height(), 111);
}

struct LabelCase {
    graphing::Bounds bounds;
    const char* left;
    const char* right;
    const char* bottom;
    const char* top;
};

// The four bounds are written, inside the view, at the ends of the axes:
// the x bounds at the left and right edges by the horizontal axis, the y
// bounds at the top and bottom by the vertical axis; an axis off the view
// keeps them at the nearer edge.
TEST_F(QtPlot, TheBoundsStandAtTheEndsOfTheAxes) {
    const LabelCase cases[] = {
        {{-12, 12, -9, 9}, "-12", "12", "-9", "9"},
        {{0.5, 2.25, 1e-7, 3e6}, "0.5", "2.25", "1e-07", "3e+06"},  // axes left and below
        {{-300, -100, -1, -0.125}, "-300", "-100", "-1", "-0.125"}, // axes right and above
    };
    graphing::GraphData data{};
    graphing::Graph graph(*ui.graphView, [&data] { return data; });
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.left);
        data = sampled("x", c.bounds);
        const QImage image = render();
        const std::vector<QRect>& boxes = plot().labelRects();
        ASSERT_EQ(boxes.size(), 4u);
        const auto& labels = *plot().axisLabels();
        EXPECT_EQ(labels.left, c.left);
        EXPECT_EQ(labels.right, c.right);
        EXPECT_EQ(labels.bottom, c.bottom);
        EXPECT_EQ(labels.top, c.top);
        const QRect view = plot().rect();
        for (const QRect& box : boxes) {
            EXPECT_TRUE(view.contains(box)) << box.x() << "," << box.y();
            int darkest = 0; // the text is drawn in its box
            for (int x = box.left(); x <= box.right(); ++x)
                darkest = std::max(darkest, darkestInColumn(image, x, box.top(), box.bottom()));
            EXPECT_GT(darkest, 100);
        }
        const QRect &left = boxes[0], &right = boxes[1], &bottom = boxes[2], &top = boxes[3];
        EXPECT_LT(left.left(), view.width() / 8);
        EXPECT_GT(right.right(), view.width() * 7 / 8);
        EXPECT_EQ(left.bottom(), right.bottom()); // both by the horizontal axis
        EXPECT_GT(bottom.bottom(), view.height() * 7 / 8);
        EXPECT_LT(top.top(), view.height() / 8);
        // Both by the vertical axis, on the side where there is room.
        EXPECT_TRUE(bottom.left() == top.left() || bottom.right() == top.right());
    }
}

// Before the first sampling there is nothing to label.
TEST_F(QtPlot, AnUnsampledPlotHasNoLabels) {
    graphing::GraphData data{};
    graphing::Graph graph(*ui.graphView, [&data] { return data; });
    render();
    EXPECT_TRUE(plot().labelRects().empty());
    EXPECT_FALSE(plot().axisLabels().has_value());
}

} // namespace
