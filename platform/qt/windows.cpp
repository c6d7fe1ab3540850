#include "platform/qt/windows.h"

#include <algorithm>
#include <string>

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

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
    content_ = new ContainerView(Rect{0, 0, double(content.width()), double(content.height())},
                                 widget_.get());
    content_->setFillsParent(true);
}

// WindowPlacement

void WindowPlacement::placeFirstTime(Window& window) {
    if (std::find(placed_.begin(), placed_.end(), &window) != placed_.end()) return;
    placed_.push_back(&window);
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) return;
    constexpr int kGap = 12;       // between windows, and from the screen's edges
    constexpr int kFrameTop = 28;  // a title bar, as window managers draw them
    constexpr int kFrameSides = 2; // borders left and right
    const QRect area = screen->availableGeometry();
    if (placed_.size() == 1) {
        nextPlace_ = QPoint(area.left() + kGap, area.top() + topMargin_ + kGap);
        rowBottom_ = nextPlace_.y();
    }
    const QSize frame = window.widget().size() + QSize(kFrameSides, kFrameTop);
    // A new row when this one is full, unless the row is still empty.
    if (nextPlace_.x() + frame.width() > area.right() && nextPlace_.x() > area.left() + kGap) {
        nextPlace_ = QPoint(area.left() + kGap, rowBottom_ + kGap);
    }
    window.widget().move(nextPlace_);
    nextPlace_.rx() += frame.width() + kGap;
    rowBottom_ = std::max(rowBottom_, nextPlace_.y() + frame.height());
}

} // namespace platform::qt
