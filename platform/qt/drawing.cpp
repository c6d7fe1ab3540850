#include "platform/qt/drawing.h"

#include <cmath>
#include <optional>
#include <utility>

#include <QPainter>
#include <QPainterPath>
#include <QPen>

#include "platform/drawing.h"

namespace platform::qt {

namespace {

// Far beyond any view, near enough for exact rasterising.
constexpr double kLimit = 1e5;

struct Segment {
    QPointF from;
    QPointF to;
};

bool isFinite(Point point) {
    return std::isfinite(point.x) && std::isfinite(point.y);
}

double coordinate(const QPointF& point, bool vertical) {
    return vertical ? point.y() : point.x();
}

// Cuts the segment to one side of the line x = bound (or y = bound when
// vertical): the side below the bound when below, else above. False when
// nothing is left. The new end is found from the end that lies on the kept
// side, so that a far-off end costs no precision where the line is drawn.
bool clipToSide(Segment& segment, bool vertical, double bound, bool below) {
    auto kept = [&](const QPointF& point) {
        const double value = coordinate(point, vertical);
        return below ? value <= bound : value >= bound;
    };
    const bool fromKept = kept(segment.from);
    const bool toKept = kept(segment.to);
    if (fromKept && toKept) return true;
    if (!fromKept && !toKept) return false;
    const QPointF& in = fromKept ? segment.from : segment.to;
    QPointF& out = fromKept ? segment.to : segment.from;
    const double ratio = (bound - coordinate(in, vertical)) /
                         (coordinate(out, vertical) - coordinate(in, vertical)); // 0 to 1
    out = vertical ? QPointF(in.x() + ratio * (out.x() - in.x()), bound)
                   : QPointF(bound, in.y() + ratio * (out.y() - in.y()));
    return true;
}

// The part of the segment inside the square of side 2 * kLimit around the
// origin; nothing when it lies wholly outside.
std::optional<Segment> clipped(QPointF from, QPointF to) {
    Segment segment{from, to};
    for (const bool vertical : {false, true}) {
        if (!clipToSide(segment, vertical, -kLimit, false)) return std::nullopt;
        if (!clipToSide(segment, vertical, kLimit, true)) return std::nullopt;
    }
    return segment;
}

QPainterPath outline(const BezierPath& path) {
    QPainterPath out;
    QPointF current; // the path's current point, before clipping
    bool hasCurrent = false;
    QPointF drawnTo; // where the outline last ended
    bool hasDrawn = false;
    bool broken = false; // a point that is not a number ended the figure
    for (const BezierPath::Element& element : path.elements()) {
        if (!isFinite(element.point)) {
            hasCurrent = false;
            broken = true;
            continue;
        }
        const QPointF point(element.point.x, element.point.y);
        if (element.kind == BezierPath::Element::Kind::moveTo || (!hasCurrent && broken)) {
            current = point; // after a break the figure starts afresh here
            hasCurrent = true;
            hasDrawn = false;
            continue;
        }
        // A line without a current point starts at the origin.
        const QPointF from = hasCurrent ? current : QPointF(0, 0);
        current = point;
        hasCurrent = true;
        const std::optional<Segment> part = clipped(from, point);
        if (!part) continue;
        if (!hasDrawn || drawnTo != part->from) out.moveTo(part->from);
        out.lineTo(part->to);
        drawnTo = part->to;
        hasDrawn = true;
    }
    return out;
}

} // namespace

void Drawing::stroke(const BezierPath& path) {
    if (painters_.empty()) return;
    QPainter& painter = *painters_.back();
    const double width = std::isfinite(path.lineWidth()) ? std::max(0.0f, path.lineWidth()) : 1.0;
    QPen pen(Qt::black);
    pen.setWidthF(width);
    pen.setCapStyle(Qt::FlatCap);
    pen.setJoinStyle(Qt::MiterJoin);
    painter.save();
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(outline(path));
    painter.restore();
}

} // namespace platform::qt
