// Where the sampled curve jumps across a pole (1/x at 0, tan at π/2) rather
// than running through the plot: the line between the two samples either
// side of the pole belongs to no curve. The desktop's readable plot leaves
// those segments out; the fixed drawing keeps every one.
#pragma once

#include "graph/graph_data.h"

namespace graphing {

// Whether the segment from samples[i] to samples[i + 1] of data (0 <= i <
// data.steps) is a jump across a pole, by either of two rules:
//   - its ends lie beyond opposite y bounds, one above yMax and one below
//     yMin;
//   - it rises or falls by more than the plot's height while both its
//     neighbouring segments (those that exist, at least one) head the other
//     way: the curve runs off towards one bound and comes back from the
//     other, as it does next to an odd pole.
// A steep curve that keeps its direction (100x + 1) is drawn; a pole the
// curve reaches from both sides in one direction (-1/|x|) is drawn too, as
// the curve really goes there. Samples that are not finite are no jump:
// the drawing leaves a gap there anyway.
bool crossesPole(const GraphData& data, int i);

} // namespace graphing
