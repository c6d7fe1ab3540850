// Where headless drawing goes: the strokes of each drawing of a custom view.
#pragma once

#include <string>
#include <vector>

#include "platform/drawing.h"

namespace platform::headless {

class Canvas {
  public:
    // A view starts and ends drawing; strokes in between belong to it.
    void begin(const std::string& viewName);
    void end();
    void stroke(const BezierPath& path);

    // The paths stroked by the last completed drawing, in order.
    const std::vector<BezierPath>& lastDrawing() const { return last_; }
    const std::string& lastView() const { return lastView_; }
    // Drawings completed so far.
    int drawCount() const { return draws_; }
    // Strokes made while no view was drawing: they draw nothing.
    int strokesOutsideDrawing() const { return stray_; }

  private:
    bool drawing_ = false;
    std::string view_;
    std::vector<BezierPath> current_;
    std::vector<BezierPath> last_;
    std::string lastView_;
    int draws_ = 0;
    int stray_ = 0;
};

} // namespace platform::headless
