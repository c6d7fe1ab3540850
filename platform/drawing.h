// Paths drawn by the program's own views (views.h: CustomView). A path is
// plain data; stroke() hands it to the current backend, which draws its
// outline in the current colour into the view being drawn. Outside a view's
// draw handler a stroke draws nothing.
#pragma once

#include <vector>

#include "platform/geometry.h"

namespace platform {

class BezierPath {
  public:
    struct Element {
        enum class Kind { moveTo, lineTo };
        Kind kind;
        Point point;

        friend bool operator==(const Element&, const Element&) = default;
    };

    float lineWidth() const { return lineWidth_; }
    void setLineWidth(float width) { lineWidth_ = width; }
    // Starts a new figure at point.
    void moveToPoint(Point point) { elements_.push_back({Element::Kind::moveTo, point}); }
    // A straight line from the current point; a path that has no current
    // point starts it at the origin.
    void lineToPoint(Point point) { elements_.push_back({Element::Kind::lineTo, point}); }
    const std::vector<Element>& elements() const { return elements_; }

    void stroke() const;

  private:
    float lineWidth_ = 1;
    std::vector<Element> elements_;
};

// An empty path with line width 1.
BezierPath bezierPath();

} // namespace platform
