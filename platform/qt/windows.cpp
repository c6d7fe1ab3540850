/*
 * Provides the Qt widgets of the tool windows and their placement beside the status strips.
 * WindowWidget reports accepted closes and gained activations to its Window, relays out children
 * on resize, and turns unused arrow keys into focus moves. WindowPlacement::anchor finds the union
 * of the visible Strip top-level widgets and the side of the screen they are on. place then lays
 * windows in rows from that corner toward the screen's middle. It remembers, for each window, the
 * anchor the window was placed against, so a window that comes back keeps its place until the
 * anchor moves.
 */
#include "platform/qt/windows.h"

#include <algorithm>
#include <string>

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "platform/qt/status_bar.h"
#include "platform/qt/views.h"

namespace platform::qt {

// WindowWidget

void WindowWidget::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    if (event->isAccepted()) owner_.didClose();
}

void WindowWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) owner_.didActivate();
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren(*this);
}

void WindowWidget::keyPressEvent(QKeyEvent* event) {
    // With Ctrl, Alt or Meta held, the key goes to the base handler untouched, so shortcuts keep
    // reaching Qt.
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        // focusNextPrevChild walks the tab chain; false steps back, true steps on.
        focusNextPrevChild(false);
        break;
    case Qt::Key_Down:
    case Qt::Key_Right:
        focusNextPrevChild(true);
        break;
    default:
        // Other keys go to the base handler, which passes an unused key to the parent.
        QWidget::keyPressEvent(event);
    }
}

// Window

Window::Window(platform::Application& application, const WindowDescription& description,
               QSize content, bool resizable)
    : platform::Window(application, std::string(description.title)),
      widget_(std::make_unique<WindowWidget>(*this)) {
    widget_->setWindowTitle(
        QString::fromUtf8(description.title.data(), qsizetype(description.title.size())));
    if (resizable) {
        widget_->resize(content);
        widget_->setMinimumSize(content / 2);
    } else {
        widget_->setFixedSize(content);
    }
    // The widget is the view's Qt parent and deletes it.
    content_ = new ContainerView(Rect{0, 0, double(content.width()), double(content.height())},
                                 widget_.get());
    content_->setFillsParent(true);
}

// WindowPlacement

WindowPlacement::Anchor WindowPlacement::anchor(const QRect& area) const {
    QRect strips;
    // The union starts from an empty rect, and QRect::united with an empty rect yields the other
    // rect. The result is the bounds of all visible strips.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (dynamic_cast<Strip*>(widget) && widget->isVisible())
            strips = strips.united(widget->geometry());
    }
    // With no visible strips, the anchor is the area's right edge (one past its last column) at
    // the top margin.
    if (strips.isEmpty()) return Anchor{true, area.right() + 1, area.top() + topMargin_};
    // The side is decided by centers. Example: area center x 960 and strips centered at 1700 give
    // right, with outerX one past the strips' right edge.
    const bool right = strips.center().x() >= area.center().x();
    return Anchor{right, right ? strips.right() + 1 : strips.left(), strips.bottom() + 1};
}

void WindowPlacement::place(Window& window) {
    QWidget& widget = window.widget();
    // A widget already on screen is never moved.
    if (widget.isVisible()) return;
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    const QRect area = screen->availableGeometry();
    const Anchor now = anchor(area);
    auto known = std::find_if(placed_.begin(), placed_.end(),
                              [&window](const auto& entry) { return entry.first == &window; });
    // Same anchor as at the last placement: the window keeps its current position, even one the
    // user gave it.
    if (known != placed_.end() && known->second == now) return; // keeps its place
    if (known == placed_.end()) {
        placed_.emplace_back(&window, now);
    } else {
        known->second = now;
    }

    constexpr int kGap = 12; // between windows, from the strips and the screen's edges
    // A window shown before tells the frame the window manager draws.
    if (widget.windowHandle() && widget.frameGeometry().size() != widget.size())
        frameExtra_ = widget.frameGeometry().size() - widget.size();
    const QSize frame = widget.size() + frameExtra_;
    // Example: right side, outerX 1920, area right 1919: min(1920, 1920) − 12 = 1908.
    const int corner = now.right ? std::min(now.outerX, area.right() + 1) - kGap
                                 : std::max(now.outerX, area.left()) + kGap;
    // Rows restart from the corner whenever the anchor differs from the one the rows began at.
    if (!rowsStarted_ || now != rowsAnchor_) { // the first row, below the strips
        rowsStarted_ = true;
        rowsAnchor_ = now;
        rowX_ = corner;
        // Rows begin one gap below the strips, or below the area's top if that is lower.
        rowTop_ = rowBottom_ = std::max(now.bottom, area.top()) + kGap;
    }
    // Away from the corner, as far as the middle of the screen: a new row
    // when the window would reach beyond it, unless the row is still empty.
    const int middle = area.center().x();
    // Example: right side, rowX_ 1908, frame width 500, middle 959: 1408 is not below 959, so the
    // window fits.
    const bool full =
        now.right ? rowX_ - frame.width() < middle : rowX_ + frame.width() > middle + 1;
    // rowX_ == corner means the row is empty; a window too wide still goes there rather than
    // opening another empty row.
    if (full && rowX_ != corner) {
        rowX_ = corner;
        rowTop_ = rowBottom_ + kGap;
    }
    // On the right side, rowX_ is the window's right edge, so x is found by subtracting the width.
    const int x = now.right ? rowX_ - frame.width() : rowX_;
    rowX_ = now.right ? x - kGap : x + frame.width() + kGap;
    rowBottom_ = std::max(rowBottom_, rowTop_ + frame.height());
    // Inside the free area, as far as the window fits in it.
    const int left = std::max(std::min(x, area.right() + 1 - frame.width()), area.left());
    const int top = std::max(std::min(rowTop_, area.bottom() + 1 - frame.height()), area.top());
    widget.move(left, top);
}

} // namespace platform::qt
