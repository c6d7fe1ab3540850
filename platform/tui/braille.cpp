#include "platform/tui/braille.h"

#include <algorithm>
#include <cmath>

namespace platform::tui {

namespace {

// The braille bit of the dot at (x, y) inside its cell: the left column is
// dots 1, 2, 3, 7, the right one 4, 5, 6, 8.
constexpr std::uint8_t kDotBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};

// Liang-Barsky: cuts the segment to [0, width] x [0, height]; false when
// nothing of it lies inside.
bool clip(double& x0, double& y0, double& x1, double& y1, double width, double height) {
    const double dx = x1 - x0;
    const double dy = y1 - y0;
    double t0 = 0;
    double t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0, width - x0, y0, height - y0};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0) {
            if (q[i] < 0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0) {
            t0 = std::max(t0, t);
        } else {
            t1 = std::min(t1, t);
        }
        if (t0 > t1) return false;
    }
    const double ox = x0;
    const double oy = y0;
    x0 = ox + t0 * dx;
    y0 = oy + t0 * dy;
    x1 = ox + t1 * dx;
    y1 = oy + t1 * dy;
    return true;
}

} // namespace

DotGrid::DotGrid(int columns, int rows)
    : columns_(std::max(columns, 0)), rows_(std::max(rows, 0)),
      axis_(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_)),
      curve_(axis_.size()) {}

void DotGrid::set(int x, int y, Layer layer) {
    if (x < 0 || y < 0 || x >= dotWidth() || y >= dotHeight()) return;
    const std::size_t cell = static_cast<std::size_t>(y / 4) * static_cast<std::size_t>(columns_) +
                             static_cast<std::size_t>(x / 2);
    std::vector<std::uint8_t>& cells = layer == Layer::axis ? axis_ : curve_;
    cells[cell] |= kDotBit[y % 4][x % 2];
}

void DotGrid::line(double x0, double y0, double x1, double y1, Layer layer) {
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1))
        return;
    if (dotWidth() == 0 || dotHeight() == 0) return;
    // Clip to the dots' centres' span, so that every step lands on the grid
    // and the number of steps is bounded by the grid's size.
    const double width = dotWidth() - 1;
    const double height = dotHeight() - 1;
    if (!clip(x0, y0, x1, y1, width, height)) return;
    const double span = std::max(std::fabs(x1 - x0), std::fabs(y1 - y0));
    const int steps = static_cast<int>(std::ceil(span));
    for (int i = 0; i <= steps; ++i) {
        const double t = steps == 0 ? 0 : static_cast<double>(i) / steps;
        set(static_cast<int>(std::lround(x0 + (x1 - x0) * t)),
            static_cast<int>(std::lround(y0 + (y1 - y0) * t)), layer);
    }
}

std::uint8_t DotGrid::bits(int column, int row, Layer layer) const {
    if (column < 0 || row < 0 || column >= columns_ || row >= rows_) return 0;
    const std::size_t cell = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                             static_cast<std::size_t>(column);
    return (layer == Layer::axis ? axis_ : curve_)[cell];
}

bool DotGrid::has(int column, int row, Layer layer) const {
    return bits(column, row, layer) != 0;
}

char32_t DotGrid::braille(int column, int row) const {
    return U'\u2800' + (bits(column, row, Layer::axis) | bits(column, row, Layer::curve));
}

char DotGrid::ascii(int column, int row) const {
    if (has(column, row, Layer::curve)) return '*';
    const std::uint8_t axis = bits(column, row, Layer::axis);
    if (axis == 0) return ' ';
    // A horizontal axis sets a row of dots across both columns; a vertical
    // one a column down all four rows.
    const bool acrossBoth = (axis & 0x47) != 0 && (axis & 0xB8) != 0;
    const bool downAll = (axis & 0x47) == 0x47 || (axis & 0xB8) == 0xB8;
    if (acrossBoth && downAll) return '+';
    return downAll ? '|' : '-';
}

} // namespace platform::tui
