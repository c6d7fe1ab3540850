#include "graph/Graph.h"

#include <cmath>
#include <utility>

#include "platform/drawing.h"

namespace graphing {

namespace {

constexpr double kWidth = 240;
constexpr double kHeight = 180;
constexpr double kMiddle = 90;
constexpr float kAxisWidth = 0.5f;
constexpr float kCurveWidth = 1;

// Points reach the drawing facility in single precision, rounded once.
platform::Point point(double x, double y) {
    return platform::Point{static_cast<float>(x), static_cast<float>(y)};
}

bool isFinite(platform::Point p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// One straight line as a path of its own. An end that is not finite (a NaN
// or infinite sample, or a height beyond single precision) leaves a gap.
void strokeLine(platform::Point from, platform::Point to, float width) {
    if (!isFinite(from) || !isFinite(to)) return;
    platform::BezierPath path = platform::bezierPath();
    path.setLineWidth(width);
    path.moveToPoint(from);
    path.lineToPoint(to);
    path.stroke();
}

bool hasScale(const GraphData& data) {
    for (double bound : {data.xMin, data.xMax, data.yMin, data.yMax})
        if (!std::isfinite(bound)) return false;
    return data.yMax != data.yMin && data.xMax != data.xMin;
}

} // namespace

Graph::Graph(platform::CustomView& view, std::function<GraphData()> source)
    : view_(view), source_(std::move(source)) {
    view_.setDrawRect([this](const platform::Rect& dirtyRect) { drawRect(dirtyRect); });
}

Graph::~Graph() {
    view_.setDrawRect(nullptr);
}

void Graph::drawRect(const platform::Rect&) {
    const GraphData data = source_();
    // Not sampled yet, or a step count the record cannot hold.
    if (data.steps <= 0 || data.steps >= kSampleCapacity) return;
    // Equal bounds would divide by zero; bounds that are not numbers give no
    // scale at all (only a stray axis would be left to draw).
    if (!hasScale(data)) return;

    const double c = (data.yMax + data.yMin) * 0.5;             // value at the middle height
    const double s = kMiddle / ((data.yMax - data.yMin) * 0.5); // units per unit of value
    auto height = [&](double v) { return (v - c) * s + kMiddle; };

    // Axes through the value 0 and through x = 0, across the whole area.
    const double zeroHeight = kMiddle - c * s;
    strokeLine(point(0, zeroHeight), point(kWidth, zeroHeight), kAxisWidth);
    const double zeroX = (-(data.xMax + data.xMin) * 120) / (data.xMax - data.xMin) + 120;
    strokeLine(point(zeroX, 0), point(zeroX, kHeight), kAxisWidth);

    double xp = 0;
    for (int i = 0; i < data.steps; ++i) {
        const platform::Point from = point(xp, height(data.samples[i]));
        xp += kWidth / data.steps;
        if (xp > kWidth) xp = kWidth;
        strokeLine(from, point(xp, height(data.samples[i + 1])), kCurveWidth);
    }
}

} // namespace graphing
