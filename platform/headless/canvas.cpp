/*
 * Strokes between begin and end gather into the current drawing; end makes it the last drawing and
 * counts it, while strokes outside any drawing are only counted.
 */
#include "platform/headless/canvas.h"

#include <utility>

namespace platform::headless {

void Canvas::begin(const std::string& viewName) {
    drawing_ = true;
    view_ = viewName;
    current_.clear();
}

void Canvas::end() {
    drawing_ = false;
    last_ = std::move(current_);
    current_.clear();
    lastView_ = view_;
    ++draws_;
}

void Canvas::stroke(const BezierPath& path) {
    if (drawing_) {
        current_.push_back(path);
    } else {
        ++stray_;
    }
}

} // namespace platform::headless
