#include "graph/Graph.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "graph/poles.h"
#include "platform/drawing.h"

namespace graphing {

namespace {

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

// A bound as a label: short, and the same on every machine (the program
// runs in the C locale).
std::string boundLabel(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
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

    // The plot fills the view; the fixed drawing's view is 240 x 180.
    const platform::Rect frame = view_.frame();
    const double width = frame.width;
    const double middle = frame.height * 0.5;
    const bool readable = view_.isReadablePlot();

    const double c = (data.yMax + data.yMin) * 0.5;            // value at the middle height
    const double s = middle / ((data.yMax - data.yMin) * 0.5); // units per unit of value
    auto height = [&](double v) { return (v - c) * s + middle; };

    // Axes through the value 0 and through x = 0, across the whole area.
    const double zeroHeight = middle - c * s;
    strokeLine(point(0, zeroHeight), point(width, zeroHeight), kAxisWidth);
    const double half = width * 0.5;
    const double zeroX = (-(data.xMax + data.xMin) * half) / (data.xMax - data.xMin) + half;
    strokeLine(point(zeroX, 0), point(zeroX, frame.height), kAxisWidth);
    if (readable)
        view_.setAxisLabels({boundLabel(data.xMin), boundLabel(data.xMax), boundLabel(data.yMin),
                             boundLabel(data.yMax), zeroHeight, zeroX});

    double xp = 0;
    for (int i = 0; i < data.steps; ++i) {
        const platform::Point from = point(xp, height(data.samples[i]));
        xp += width / data.steps;
        if (xp > width) xp = width;
        if (readable && crossesPole(data, i)) continue;
        strokeLine(from, point(xp, height(data.samples[i + 1])), kCurveWidth);
    }
}

} // namespace graphing
