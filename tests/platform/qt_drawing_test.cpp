// Drawing on Qt: the plot's strokes land where the program put them, with
// the origin at the bottom-left corner of the 240 x 180 view.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "graph/Graph.h"
#include "platform/drawing.h"
#include "platform/qt/backend.h"
#include "tests/platform/qt_test_support.h"

namespace {

using platform::BezierPath;
using platform::Point;

class NoActions final : public platform::ActionTarget {
  public:
    void performAction(platform::Action, void*) override {}
};

// Darkness of a pixel: 0 for the white background, 255 for black.
int ink(const QImage& image, int x, int y) {
    return 255 - qGray(image.pixel(x, y));
}

class QtDrawing : public ::testing::Test {
  protected:
    // The plot view as the interface builds it, drawn by handler.
    QImage render(platform::CustomView::DrawRect handler) {
        plot().setDrawRect(std::move(handler));
        QImage image = plot().grab().toImage();
        plot().setDrawRect(nullptr);
        return image;
    }
    platform::qt::DrawnView& plot() { return *backend.interfaceObjects()->graphView; }

    platform::qt::Backend backend;
    platform::BackendScope scope{backend};
    NoActions target;
    const platform::Interface& ui = backend.loadInterface(target, nullptr);
};

TEST_F(QtDrawing, ThePlotViewIs240By180) {
    EXPECT_EQ(plot().size(), QSize(240, 180));
    EXPECT_EQ(ui.graphView->frame().width, 240);
    EXPECT_EQ(ui.graphView->frame().height, 180);
}

TEST_F(QtDrawing, TheOriginIsTheBottomLeftCorner) {
    const QImage image = render([](const platform::Rect&) {
        BezierPath bottom = platform::bezierPath();
        bottom.moveToPoint({0, 0.5f});
        bottom.lineToPoint({240, 0.5f});
        bottom.stroke();
        BezierPath left = platform::bezierPath();
        left.moveToPoint({0.5f, 100});
        left.lineToPoint({0.5f, 180});
        left.stroke();
    });
    EXPECT_GT(ink(image, 120, 179), 200); // the bottom row
    EXPECT_LT(ink(image, 120, 0), 10);    // not the top row
    EXPECT_GT(ink(image, 0, 20), 200);    // the left column, in the upper part
    EXPECT_LT(ink(image, 0, 120), 10);
}

TEST_F(QtDrawing, APointThatIsNoNumberBreaksTheOutlineThere) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const QImage image = render([nan](const platform::Rect&) {
        BezierPath path = platform::bezierPath();
        path.moveToPoint({0, 100.5f});
        path.lineToPoint({50, 100.5f});
        path.lineToPoint({nan, nan});
        path.lineToPoint({100, 100.5f}); // starts afresh here
        path.lineToPoint({150, 100.5f});
        path.stroke();
    });
    const int row = 180 - 101;
    EXPECT_GT(ink(image, 25, row), 200);
    EXPECT_LT(ink(image, 75, row), 10); // no line into or out of the gap
    EXPECT_GT(ink(image, 125, row), 200);
}

TEST_F(QtDrawing, FarOffPointsAreCutToTheViewAndTheVisiblePartDrawn) {
    const QImage image = render([](const platform::Rect&) {
        BezierPath path = platform::bezierPath();
        // Through the view from far below to far above, at x = 120.
        path.moveToPoint({120.5f, -3e38f});
        path.lineToPoint({120.5f, 3e38f});
        path.stroke();
        BezierPath beyond = platform::bezierPath();
        beyond.moveToPoint({1e30f, 1e30f});
        beyond.lineToPoint({2e30f, -1e30f});
        beyond.stroke();
    });
    EXPECT_GT(ink(image, 120, 10), 200);
    EXPECT_GT(ink(image, 120, 170), 200);
    EXPECT_LT(ink(image, 60, 90), 10);
}

// The graph of x^2 over the default bounds, drawn by the program's plot.
graphing::GraphData parabola() {
    graphing::GraphData data{};
    data.xMin = -12;
    data.xMax = 12;
    data.yMin = -9;
    data.yMax = 9;
    data.steps = graphing::kSteps;
    for (int i = 0; i <= data.steps; ++i) {
        const double x = data.xMin + i * (data.xMax - data.xMin) / data.steps;
        data.samples[i] = x * x;
    }
    return data;
}

TEST_F(QtDrawing, ThePlotDrawsItsAxesAndCurve) {
    graphing::GraphData data = parabola();
    graphing::Graph graph(*ui.graphView, [&data] { return data; });
    const QImage image = plot().grab().toImage();
    // Axes of width 0.5: the value 0 at height 90, x = 0 at 120.
    for (int x : {10, 60, 200}) EXPECT_GT(ink(image, x, 89) + ink(image, x, 90), 40) << x;
    for (int y : {10, 170}) EXPECT_GT(ink(image, 119, y) + ink(image, 120, y), 40) << y;
    // The curve: x = 2 gives 4, drawn at height 90 + 4 * 10 = 130.
    EXPECT_GT(ink(image, 140, 180 - 130) + ink(image, 140, 180 - 131), 150);
    EXPECT_GT(ink(image, 100, 180 - 130) + ink(image, 100, 180 - 131), 150);
    // Away from the lines the view stays blank.
    EXPECT_LT(ink(image, 30, 30), 10);
    EXPECT_LT(ink(image, 200, 150), 10);
}

TEST_F(QtDrawing, BeforeTheFirstSamplingThePlotIsBlank) {
    graphing::GraphData data{};
    graphing::Graph graph(*ui.graphView, [&data] { return data; });
    const QImage image = plot().grab().toImage();
    int darkest = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) darkest = std::max(darkest, ink(image, x, y));
    EXPECT_LT(darkest, 10);
}

// Strokes of several widths in one drawing, each as it draws alone: a width
// set for one stroke must not carry over to the next.
TEST_F(QtDrawing, EachStrokeDrawsWithItsOwnWidthWhateverCameBefore) {
    struct Line {
        float width;
        float height;
    };
    const std::vector<Line> lines{{0.5f, 20}, {3, 60}, {1, 100}, {3, 140}, {0.5f, 160}};
    auto strokeLine = [](const Line& line) {
        BezierPath path = platform::bezierPath();
        path.setLineWidth(line.width);
        path.moveToPoint({10, line.height});
        path.lineToPoint({230, line.height + 7});
        path.stroke();
    };
    const QImage together = render([&](const platform::Rect&) {
        for (const Line& line : lines) strokeLine(line);
    });
    std::map<float, int> inkAcross; // a column's ink across the line, by width
    for (const Line& line : lines) {
        const QImage alone = render([&](const platform::Rect&) { strokeLine(line); });
        const int top = 180 - int(line.height) - 12;
        int across = 0;
        for (int y = std::max(0, top); y < std::min(180, top + 16); ++y) {
            across += ink(alone, 120, y);
            for (int x = 0; x < 240; ++x)
                ASSERT_EQ(together.pixel(x, y), alone.pixel(x, y))
                    << "width " << line.width << " at " << x << "," << y;
        }
        inkAcross[line.width] = across;
    }
    // And each width is its own: a wider line puts more ink across.
    EXPECT_LT(inkAcross[0.5f], inkAcross[1]);
    EXPECT_LT(inkAcross[1], inkAcross[3]);
}

// The view's own painter is as it was once the program's drawing is done.
TEST_F(QtDrawing, ThePaintersStateIsPutBackAfterTheProgramsDrawing) {
    QImage image(40, 40, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QPen red(QColor(255, 0, 0), 5);
    painter.setPen(red);
    painter.setBrush(Qt::blue);
    platform::qt::Drawing drawing;
    {
        platform::qt::Drawing::Scope scope(drawing, painter);
        BezierPath path = platform::bezierPath();
        path.setLineWidth(2);
        path.moveToPoint({0, 0});
        path.lineToPoint({40, 40});
        drawing.stroke(path);
    }
    EXPECT_FALSE(drawing.isDrawing());
    EXPECT_EQ(painter.pen(), red);
    EXPECT_EQ(painter.brush().color(), QColor(Qt::blue));
    EXPECT_EQ(painter.brush().style(), Qt::SolidPattern);
    painter.end();
    EXPECT_EQ(image.pixel(20, 20), qRgb(0, 0, 0)); // the stroke, in black
}

// A plot's many one-segment strokes are drawn together; the pixels must be
// those of one path per stroke, as a painter draws them one by one, at
// scale 1 and 2, whatever the widths, lengths and figures in between.
TEST(QtDrawingBatched, StrokesDrawTheSamePixelsAsOnePathEach) {
    struct Stroke {
        float width;
        std::vector<Point> points;
    };
    std::vector<Stroke> strokes;
    for (int i = 0; i < 120; ++i) { // a plot's zigzag, the ends shared
        const float x = 2.0f * float(i);
        strokes.push_back(
            {1, {{x, 90 + 40 * std::sin(x / 9)}, {x + 2, 90 + 40 * std::sin((x + 2) / 9)}}});
    }
    strokes.push_back({0.5f, {{0, 90}, {240, 90}}}); // axes, crossing the curve
    strokes.push_back({0.5f, {{120.3f, 0}, {120.3f, 180}}});
    strokes.push_back({1, {{50, 50}, {50, 50}}});             // no length
    strokes.push_back({1, {{10, 10}, {60, 170}, {110, 12}}}); // a figure with a join
    strokes.push_back({3, {{5, 150}, {235, 30}}});            // wide, then two wide ones crossing
    strokes.push_back({3, {{5, 100}, {235, 125}}});
    strokes.push_back({3, {{5, 125}, {235, 100}}});
    strokes.push_back({1, {{5, 30}, {235, 150}}}); // across the wide one
    strokes.push_back({0, {{0, 0}, {240, 180}}});  // a hairline

    auto canvas = [](qreal ratio) {
        QImage image(QSize(240, 180) * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        return image;
    };
    auto prepare = [](QPainter& painter) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(0, 180);
        painter.scale(1, -1);
    };
    for (const qreal ratio : {1.0, 2.0}) {
        QImage program = canvas(ratio);
        {
            QPainter painter(&program);
            prepare(painter);
            platform::qt::Drawing drawing;
            platform::qt::Drawing::Scope scope(drawing, painter);
            for (const Stroke& stroke : strokes) {
                BezierPath path = platform::bezierPath();
                path.setLineWidth(stroke.width);
                path.moveToPoint(stroke.points.front());
                for (std::size_t k = 1; k < stroke.points.size(); ++k)
                    path.lineToPoint(stroke.points[k]);
                drawing.stroke(path);
            }
        }
        QImage oneByOne = canvas(ratio);
        {
            QPainter painter(&oneByOne);
            prepare(painter);
            for (const Stroke& stroke : strokes) {
                painter.setPen(QPen(QBrush(Qt::black), stroke.width, Qt::SolidLine, Qt::FlatCap,
                                    Qt::MiterJoin));
                QPainterPath path(QPointF(stroke.points.front().x, stroke.points.front().y));
                for (std::size_t k = 1; k < stroke.points.size(); ++k)
                    path.lineTo(stroke.points[k].x, stroke.points[k].y);
                painter.drawPath(path);
            }
        }
        int differing = 0;
        for (int y = 0; y < program.height(); ++y)
            for (int x = 0; x < program.width(); ++x)
                differing += program.pixel(x, y) != oneByOne.pixel(x, y);
        EXPECT_EQ(differing, 0) << "at scale " << ratio;
        EXPECT_NE(program.pixel(int(60 * ratio), int(10 * ratio)), qRgb(255, 255, 255))
            << "the figure is drawn";
    }
}

} // namespace
