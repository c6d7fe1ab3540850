#include "platform/qt/views.h"

#include <optional>

#include <QFontMetrics>
#include <QLoggingCategory>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QSignalBlocker>
#include <QSvgRenderer>

#include "platform/drawing.h"
#include "platform/qt/color_scheme.h"
#include "platform/qt/windows.h"
#include "platform/text.h"

namespace platform::qt {

namespace {

// Off unless asked for (QT_LOGGING_RULES="tallywick.display.debug=true").
Q_LOGGING_CATEGORY(displayLog, "tallywick.display", QtInfoMsg)

// How text of that colour shows on the background in the scheme in force.
QColor shown(const Color& color, Color SchemeColors::*background) {
    const Scheme scheme = currentScheme();
    return qColorOf(shownTextColor(color, scheme, colorsOf(scheme).*background));
}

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

// Into out, which keeps its storage from one stroke to the next.
void outline(const BezierPath& path, QPainterPath& out) {
    out.clear();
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
}

} // namespace

platform::Window* windowOf(const QWidget& widget) {
    const auto* top = dynamic_cast<const WindowWidget*>(widget.QWidget::window());
    return top ? &top->owner() : nullptr;
}

void placeChildren(QWidget& widget) {
    for (QObject* child : widget.children()) {
        if (auto* placed = dynamic_cast<Placed*>(child)) placed->place();
    }
}

// DisplayLine

DisplayLine::DisplayLine(const Rect& frame, Overflow overflow, QWidget* parent)
    : ViewWidget(frame, parent), overflow_(overflow) {
    setAttribute(Qt::WA_TransparentForMouseEvents); // clicks belong to the strip
    place();
}

void DisplayLine::setStringValue(const std::string& text) {
    text_ = text;
    shown_ = QString::fromStdString(text);
    place(); // a longer text may draw wider
    update();
}

void DisplayLine::setTextColor(const Color& color) {
    color_ = color;
    update();
}

void DisplayLine::sizeToFit() {
    frame_.width = textWidth();
    place();
}

int DisplayLine::textWidth() const {
    return fontMetrics().horizontalAdvance(shown_) + 2 * kMargin;
}

int DisplayLine::room() const {
    return std::max(int(std::lround(frame_.width)) - 2 * kMargin, 0);
}

QString DisplayLine::drawnText() const {
    if (overflow_ == Overflow::scroll) return shown_;
    return fontMetrics().elidedText(shown_, Qt::ElideRight, room());
}

int DisplayLine::drawnWidth() const {
    const int frameWidth = ViewWidget::drawnWidth();
    return overflow_ == Overflow::elide ? frameWidth : std::max(frameWidth, textWidth());
}

void DisplayLine::paintEvent(QPaintEvent*) {
    const QString text = drawnText();
    QPainter painter(this);
    // Against the strip's lighter end: the contrast holds all the way down.
    painter.setPen(shown(color_, &SchemeColors::stripTop));
    painter.drawText(rect().adjusted(kMargin, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    qCDebug(displayLog).noquote() << objectName() << "drew" << ('"' + text + '"')
                                  << fontMetrics().horizontalAdvance(text) << "px in" << room()
                                  << "px";
}

// EditField

EditField::EditField(const Rect& frame, QWidget* parent) : ViewWidget(frame, parent) {
    QObject::connect(this, &QLineEdit::returnPressed, this, [this] {
        if (action_) action_();
    });
}

void EditField::setTextColor(const Color& color) {
    color_ = color;
    colorSet_ = true;
    showTextColor();
}

void EditField::showTextColor() {
    const QColor text = shown(color_, &SchemeColors::base);
    if (palette().color(QPalette::Text) == text) return; // also ends the change it causes
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, text);
    setPalette(palette);
}

void EditField::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (colorSet_ && event->type() == QEvent::PaletteChange) showTextColor();
}

void EditField::sizeToFit() {
    const QMargins margins = textMargins();
    constexpr int kFrameAndPadding = 10; // the line edit's own frame and inner padding
    frame_.width = fontMetrics().horizontalAdvance(text()) + margins.left() + margins.right() +
                   kFrameAndPadding;
    place();
}

// PopUp

PopUp::PopUp(const Rect& frame, QWidget* parent) : ViewWidget(frame, parent) {
    // Any change the user makes on screen (list, arrow keys, wheel, typed
    // letters) is the selection; the mirroring below blocks these signals.
    QObject::connect(this, &QComboBox::currentIndexChanged, this,
                     [this](int index) { userDidSelect(index); });
    QObject::connect(this, &QComboBox::activated, this, [this](int index) {
        userDidSelect(index);
        if (action_) action_();
    });
}

void PopUp::didRemoveAllItems() {
    const QSignalBlocker mirroring(this);
    clear();
}

void PopUp::didAddItem(const std::string& title) {
    const QSignalBlocker mirroring(this);
    addItem(QString::fromStdString(title));
}

void PopUp::didSelectItem(int index) {
    const QSignalBlocker mirroring(this);
    setCurrentIndex(index);
}

// Image

Image::Image(std::string name, QPixmap pixmap)
    : platform::Image(std::move(name)), pixmap_(std::move(pixmap)) {}

Image::Image(std::string name, std::shared_ptr<QSvgRenderer> drawing)
    : platform::Image(std::move(name)), drawing_(std::move(drawing)) {}

QSize Image::size() const {
    return drawing_ ? drawing_->defaultSize() : pixmap_.deviceIndependentSize().toSize();
}

void Image::paint(QPainter& painter, const QRectF& target) const {
    if (drawing_) {
        drawing_->render(&painter, target);
    } else if (!pixmap_.isNull()) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, pixmap_, QRectF(pixmap_.rect()));
    }
}

QPixmap Image::pixmap(qreal pixelRatio) const {
    if (!drawing_) return pixmap_;
    if (!(pixelRatio > 0 && pixelRatio <= 16)) pixelRatio = 1;
    const QSize side = size();
    QPixmap out(QSize(int(std::ceil(side.width() * pixelRatio)),
                      int(std::ceil(side.height() * pixelRatio))));
    out.setDevicePixelRatio(pixelRatio);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    paint(painter, QRectF(QPointF(0, 0), QSizeF(side)));
    return out;
}

// ImageView

ImageView::ImageView(const Rect& frame, QWidget* parent, platform::Image* image)
    : ViewWidget(frame, parent), image_(image) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ImageView::setImage(platform::Image* image) {
    image_ = image;
    update();
    if (changed_) changed_(image);
}

void ImageView::paintEvent(QPaintEvent*) {
    const auto* image = dynamic_cast<const Image*>(image_);
    if (!image || image->size().isEmpty()) return;
    QSizeF side = image->size();
    if (side.width() > width() || side.height() > height())
        side = side.scaled(QSizeF(size()), Qt::KeepAspectRatio);
    // Drawn at the screen's own resolution: sharp at any scale.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    image->paint(
        painter,
        QRectF(QPointF((width() - side.width()) / 2, (height() - side.height()) / 2), side));
}

// Drawing

Drawing::Scope::Scope(Drawing& drawing, QPainter& painter) : drawing_(drawing) {
    drawing_.flushLines(); // an enclosing drawing's lines go first, to its painter
    painter.save();
    drawing_.painters_.push_back(&painter);
    // The scheme cannot change while a view is being drawn.
    drawing_.ink_ = shown(Color{0, 0, 0, 1}, &SchemeColors::base);
}

Drawing::Scope::~Scope() {
    drawing_.flushLines();
    drawing_.painters_.back()->restore();
    drawing_.painters_.pop_back();
}

void Drawing::flushLines() {
    if (lines_.empty() || painters_.empty()) {
        lines_.clear();
        return;
    }
    strokingPainter().drawLines(lines_.data(), int(lines_.size()));
    lines_.clear();
}

QPainter& Drawing::strokingPainter() {
    QPainter& painter = *painters_.back();
    if (painter.pen() != pen_) painter.setPen(pen_);
    if (painter.brush().style() != Qt::NoBrush) painter.setBrush(Qt::NoBrush);
    return painter;
}

void Drawing::stroke(const BezierPath& path) {
    if (painters_.empty()) return;
    const double width = std::isfinite(path.lineWidth()) ? std::max(0.0f, path.lineWidth()) : 1.0;
    // The painter's state is set only where it differs (the scope puts it
    // back afterwards).
    if (pen_.color() != ink_ || pen_.widthF() != width) {
        flushLines();
        pen_.setColor(ink_);
        pen_.setWidthF(width);
    }
    // One finite segment, as each of a plot's strokes is: its part inside
    // the limits waits with the others. A segment of no length goes the
    // general way, which draws it as the painter draws an empty figure.
    const std::vector<BezierPath::Element>& elements = path.elements();
    if (elements.size() == 2 && elements[0].kind == BezierPath::Element::Kind::moveTo &&
        elements[1].kind == BezierPath::Element::Kind::lineTo && isFinite(elements[0].point) &&
        isFinite(elements[1].point)) {
        const std::optional<Segment> part =
            clipped(QPointF(elements[0].point.x, elements[0].point.y),
                    QPointF(elements[1].point.x, elements[1].point.y));
        if (!part) return; // wholly outside: nothing to draw
        if (part->from != part->to) {
            lines_.emplace_back(part->from, part->to);
            return;
        }
    }
    flushLines();
    outline(path, outline_);
    strokingPainter().drawPath(outline_);
}

// DrawnView

DrawnView::DrawnView(const Rect& frame, Drawing& drawing, QWidget* parent)
    : ViewWidget(frame, parent), drawing_(drawing) {}

void DrawnView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.setRenderHint(QPainter::Antialiasing);
    labels_.reset();
    labelRects_.clear();
    if (!handler_) return;
    const QRect dirty = event->rect();
    {
        // The program's coordinates: origin at the bottom-left corner, y upwards.
        painter.save();
        painter.translate(0, height());
        painter.scale(1, -1);
        Drawing::Scope scope(drawing_, painter);
        handler_(Rect{double(dirty.x()), double(height() - dirty.y() - dirty.height()),
                      double(dirty.width()), double(dirty.height())});
        painter.restore();
    }
    if (readable_ && labels_) drawLabels(painter);
}

void DrawnView::drawLabels(QPainter& painter) {
    constexpr int kInset = 3; // from the view's edges and from the axis
    const QFontMetrics metrics = fontMetrics();
    const QRect inside = rect().adjusted(kInset, kInset, -kInset, -kInset);
    // An axis off the view keeps its labels at the nearer edge.
    auto within = [](double value, int low, int high) {
        if (!std::isfinite(value)) return low;
        return int(std::lround(std::clamp(value, double(low), double(std::max(low, high)))));
    };
    const int axisY = height() - within(labels_->xAxisY, 0, height());
    const int axisX = within(labels_->yAxisX, 0, width());
    // Each label's box, moved into the view where it would stick out. A
    // label beside an axis goes to its other side when there is no room.
    auto place = [&](const std::string& text, QPoint anchor, Qt::Alignment alignment) {
        const QString shown = QString::fromStdString(text);
        QRect box(QPoint(0, 0), metrics.size(Qt::TextSingleLine, shown));
        box.moveLeft(alignment & Qt::AlignRight ? anchor.x() - box.width() : anchor.x());
        box.moveTop(alignment & Qt::AlignBottom ? anchor.y() - box.height() : anchor.y());
        if (alignment & Qt::AlignHCenter && box.right() > inside.right())
            box.moveRight(anchor.x() - 2 * kInset);
        if (alignment & Qt::AlignVCenter && box.top() < inside.top())
            box.moveTop(anchor.y() + 2 * kInset);
        box.moveLeft(
            std::max(inside.left(), std::min(box.left(), inside.right() + 1 - box.width())));
        box.moveTop(
            std::max(inside.top(), std::min(box.top(), inside.bottom() + 1 - box.height())));
        painter.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, shown);
        labelRects_.push_back(box);
    };
    painter.setPen(palette().color(QPalette::Text));
    // x bounds above the horizontal axis at its ends; y bounds right of the
    // vertical axis at its ends.
    // (AlignVCenter and AlignHCenter mark a side that may flip.)
    place(labels_->left, QPoint(inside.left(), axisY - kInset),
          Qt::AlignLeft | Qt::AlignBottom | Qt::AlignVCenter);
    place(labels_->right, QPoint(inside.right() + 1, axisY - kInset),
          Qt::AlignRight | Qt::AlignBottom | Qt::AlignVCenter);
    place(labels_->bottom, QPoint(axisX + kInset, inside.bottom() + 1),
          Qt::AlignLeft | Qt::AlignBottom | Qt::AlignHCenter);
    place(labels_->top, QPoint(axisX + kInset, inside.top()),
          Qt::AlignLeft | Qt::AlignTop | Qt::AlignHCenter);
}

// Button and Label

Button::Button(const Rect& frame, const QString& title, QWidget* parent)
    : ViewWidget(frame, parent) {
    setText(title);
    setAutoDefault(false);
    QObject::connect(this, &QPushButton::clicked, this, [this] {
        if (action_) action_();
    });
}

CheckBox::CheckBox(const Rect& frame, const QString& title, QWidget* parent)
    : ViewWidget(frame, parent) {
    setText(title);
    // clicked comes from the user only, not from setState.
    QObject::connect(this, &QCheckBox::clicked, this, [this] {
        if (action_) action_();
    });
}

Label::Label(const Rect& frame, const QString& text, QWidget* parent) : ViewWidget(frame, parent) {
    setText(text);
}

} // namespace platform::qt
