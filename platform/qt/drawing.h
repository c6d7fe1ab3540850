// Where BezierPath::stroke draws on the Qt backend: the painter of the custom
// view being painted. A view's paint handler opens a Scope around the
// program's drawing; strokes outside any scope draw nothing.
#pragma once

#include <vector>

class QPainter;

namespace platform {
class BezierPath;
}

namespace platform::qt {

class Drawing {
  public:
    class Scope {
      public:
        Scope(Drawing& drawing, QPainter& painter) : drawing_(drawing) {
            drawing_.painters_.push_back(&painter);
        }
        ~Scope() { drawing_.painters_.pop_back(); }
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

      private:
        Drawing& drawing_;
    };

    // Draws the outline of path in black with the path's line width, butt
    // caps and mitred joins. A point that is not a finite number breaks the
    // outline there; lines are cut to a large box around the view first, so
    // that a far-off sample cannot make the rasteriser work without end.
    void stroke(const BezierPath& path);
    bool isDrawing() const { return !painters_.empty(); }

  private:
    std::vector<QPainter*> painters_;
};

} // namespace platform::qt
