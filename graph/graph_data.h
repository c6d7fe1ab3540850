// The sampled curve: one fixed record for the whole process, filled by
// sample() (graph/sampling.h) and drawn by the Graph view.
#pragma once

#include <cstdint>

namespace graphing {

constexpr int kSampleCapacity = 300;
constexpr int kSteps = 120; // sampling intervals, so kSteps + 1 samples
constexpr int kExpressionSize = 1024;

struct GraphData {
    double samples[kSampleCapacity]; // samples[i] at xMin + i steps, i = 0..steps
    double xMin;
    double xMax;
    double yMin;
    double yMax;
    std::int32_t steps; // 0 until the first sampling, then kSteps
};

// The expression last plotted; an empty string means nothing to plot.
extern char graphEQ[kExpressionSize];
extern GraphData graphData;

} // namespace graphing
