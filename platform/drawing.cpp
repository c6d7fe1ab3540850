/*
 * Strokes a path through whichever backend is current, and makes empty paths.
 */
#include "platform/drawing.h"

#include "platform/backend.h"

namespace platform {

void BezierPath::stroke() const {
    backend().strokePath(*this);
}

BezierPath bezierPath() {
    return BezierPath();
}

} // namespace platform
