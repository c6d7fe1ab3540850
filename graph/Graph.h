// The plot view: draws the sampled curve of the GraphData record with two axes
// over the whole view (240 units wide and 180 high unless the desktop lets
// the user resize it), origin at the bottom left.
#pragma once

#include <functional>

#include "graph/graph_data.h"
#include "platform/geometry.h"
#include "platform/views.h"

namespace graphing {

class Graph {
  public:
    // Becomes view's draw handler; source answers a fresh copy of the record
    // on every drawing. The view must outlive the Graph or be given another
    // handler: the destructor removes this one.
    Graph(platform::CustomView& view, std::function<GraphData()> source);
    ~Graph();
    Graph(const Graph&) = delete;
    Graph& operator=(const Graph&) = delete;

    // Draws the whole plot, whatever the rectangle: nothing before the first
    // sampling; otherwise the axes (width 0.5) and one segment per sampling
    // step (width 1), each its own path. A line with an end that is not a
    // finite number is left out, and nothing at all is drawn for equal x or
    // equal y bounds, or for a bound that is not a finite number.
    void drawRect(const platform::Rect& dirtyRect);

  private:
    platform::CustomView& view_;
    std::function<GraphData()> source_;
};

} // namespace graphing
