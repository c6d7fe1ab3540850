// Sampling an expression over the plot's bounds: the data side of the
// plotter, with no window or control involved.
#pragma once

#include "graph/graph_data.h"

namespace graphing {

struct Bounds {
    double xMin;
    double xMax;
    double yMin;
    double yMax;
};

// Whether text, a buffer such as graphEQ, holds something to plot: it is not
// empty and ends inside the buffer.
bool holdsExpression(const char (&text)[kExpressionSize]);

// Fills data with the bounds, steps = kSteps and samples[0..kSteps], the
// values of expression (a terminated text) at xMin, xMin + step, ... for a
// step of 2 of the plot's 240 units; the samples beyond are left as they are.
// Each sample is evaluated on the user's number stack, which is put back
// afterwards; an evaluation that leaves no value gives NaN. The storage the
// name "x" reads is stepped along and left one step beyond the last sample.
void sample(const char* expression, const Bounds& bounds, GraphData& data);

} // namespace graphing
