/*
 * Decides from a segment's two samples, and the direction of the segments either side, whether the
 * Graph view should leave that segment out.
 */
#include "graph/poles.h"

#include <cmath>

namespace graphing {

namespace {

// The direction of the segment from a to b: 1 up, -1 down, 0 level or
// not a number.
int direction(double a, double b) {
    if (!std::isfinite(a) || !std::isfinite(b) || a == b) return 0;
    return b > a ? 1 : -1;
}

} // namespace

bool crossesPole(const GraphData& data, int i) {
    // These guards keep samples[i + 1] inside the record.
    if (i < 0 || i >= data.steps || data.steps >= kSampleCapacity) return false;
    const double from = data.samples[i];
    const double to = data.samples[i + 1];
    if (!std::isfinite(from) || !std::isfinite(to)) return false;
    const double low = std::fmin(from, to);
    const double high = std::fmax(from, to);
    if (high > data.yMax && low < data.yMin) return true;

    const double height = data.yMax - data.yMin;
    // Written negated so that a NaN height counts as no jump.
    if (!(high - low > height)) return false;
    const int heading = direction(from, to);
    const int before = i > 0 ? direction(data.samples[i - 1], from) : 0;
    const int after = i + 1 < data.steps ? direction(to, data.samples[i + 2]) : 0;
    if (before == 0 && after == 0) return false;
    // For 1/x across 0, the curve falls into the pole (before -1), jumps up (heading 1) and falls
    // again (after -1), so the segment counts as a jump.
    return (before == 0 || before == -heading) && (after == 0 || after == -heading);
}

} // namespace graphing
