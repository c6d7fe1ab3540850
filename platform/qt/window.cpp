/*
 * Keeps the program's tool windows on Qt and tracks their front-to-back order and their key
 * window. WindowWidget passes accepted closes and gained activations to its Window, and the Window
 * passes them on to WindowList::closed and activated. A Window adds itself to its list when it is
 * built and removes itself when it is destroyed. The list keeps every live window in all_, the
 * visible ones front first in order_, and a key_; while the windows are hidden, it keeps the saved
 * order in hiddenOrder_ and the saved key in hiddenKey_. orderFront places a window the first time
 * it is shown and makes it key.
 */
#include "platform/qt/window.h"

#include <algorithm>

#include <QCloseEvent>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include "platform/qt/views.h"

namespace platform::qt {

// WindowWidget

void WindowWidget::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    // A close that ends up refused reports nothing, so the list still counts the window as open.
    if (event->isAccepted()) owner_.didClose();
}

void WindowWidget::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // ActivationChange arrives both when the window gains activation and when it loses it;
    // isActiveWindow keeps only the gain.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) owner_.didActivate();
}

void WindowWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The base handler runs first, so the children are laid out against the widget's new size.
    placeChildren(*this);
}

// Window

Window::Window(WindowList& list, const WindowDescription& description, QSize content,
               bool resizable)
    : list_(list), widget_(std::make_unique<WindowWidget>(*this)) {
    widget_->setWindowTitle(
        QString::fromUtf8(description.title.data(), qsizetype(description.title.size())));
    if (resizable) {
        widget_->resize(content);
        // Example: content 400×300 gives a minimum of 200×150.
        widget_->setMinimumSize(content / 2);
    } else {
        widget_->setFixedSize(content);
    }
    // The widget is the view's Qt parent, so deleting the widget deletes the view.
    content_ = new ContainerView(Rect{0, 0, double(content.width()), double(content.height())},
                                 widget_.get());
    content_->setFillsParent(true);
    // The window is added only once its widget is set up; from then on windowWithHandle can find
    // it.
    list_.add(*this);
}

Window::~Window() {
    // Drops the window from the list's vectors and clears its key slots, so the list's order and
    // key do not point at a destroyed window.
    list_.remove(*this);
}

std::string Window::title() const {
    return widget_->windowTitle().toStdString();
}

bool Window::isVisible() const {
    return widget_->isVisible();
}

bool Window::isKeyWindow() const {
    // keyWindow() is null while the key window is off screen, so a hidden key window is not
    // reported as key.
    return list_.keyWindow() == this;
}

void Window::makeKeyAndOrderFront() {
    list_.orderFront(*this);
}

void Window::performClose() {
    widget_->close();    // as the close button: closeEvent, then didClose
    list_.closed(*this); // also when the widget was not on screen
}

void Window::didClose() {
    list_.closed(*this);
}

void Window::didActivate() {
    list_.activated(*this);
}

// WindowList

void WindowList::remove(Window& window) {
    std::erase(all_, &window);
    std::erase(order_, &window);
    std::erase(hiddenOrder_, &window);
    if (key_ == &window) key_ = nullptr;
    if (hiddenKey_ == &window) hiddenKey_ = nullptr;
}

void WindowList::placeFirstTime(Window& window) {
    // Each window is placed only once; on later showings it stays wherever it is now.
    if (std::find(placed_.begin(), placed_.end(), &window) != placed_.end()) return;
    placed_.push_back(&window);
    const QScreen* screen = QGuiApplication::primaryScreen();
    // With no primary screen, the window still counts as placed and keeps its position.
    if (!screen) return;
    constexpr int kGap = 12;       // between windows, and from the screen's edges
    constexpr int kFrameTop = 28;  // a title bar, as window managers draw them
    constexpr int kFrameSides = 2; // borders left and right
    const QRect area = screen->availableGeometry();
    // The first window ever placed starts the first row at the area's top-left, below topMargin_.
    if (placed_.size() == 1) {
        nextPlace_ = QPoint(area.left() + kGap, area.top() + topMargin_ + kGap);
        rowBottom_ = nextPlace_.y();
    }
    // The frame size is estimated, not measured. Example: a 300×200 widget counts as 302×228.
    const QSize frame = window.widget().size() + QSize(kFrameSides, kFrameTop);
    // A new row when this one is full, unless the row is still empty.
    if (nextPlace_.x() + frame.width() > area.right() && nextPlace_.x() > area.left() + kGap) {
        nextPlace_ = QPoint(area.left() + kGap, rowBottom_ + kGap);
    }
    window.widget().move(nextPlace_);
    // The next window's x comes after this frame plus a gap.
    nextPlace_.rx() += frame.width() + kGap;
    // rowBottom_ follows the tallest frame of the row, so the next row clears it.
    rowBottom_ = std::max(rowBottom_, nextPlace_.y() + frame.height());
}

void WindowList::orderFront(Window& window) {
    placeFirstTime(window);
    // Erasing before inserting keeps the window in order_ at most once.
    std::erase(order_, &window);
    std::erase(hiddenOrder_, &window); // shown on its own while the rest is hidden
    order_.insert(order_.begin(), &window);
    key_ = &window;
    QWidget& widget = window.widget();
    widget.show();
    widget.raise();
    // Activation also reaches activated() through changeEvent, which moves the same window to the
    // front again with no further change.
    widget.activateWindow();
}

void WindowList::closed(Window& window) {
    // The focus is read before any erasing; it decides whether the focus is handed on.
    const bool hadFocus = window.widget().isActiveWindow();
    // A window not in order_ hands no focus on. This covers performClose, whose second call
    // arrives after didClose has already removed the window.
    const bool wasListed = std::find(order_.begin(), order_.end(), &window) != order_.end();
    std::erase(order_, &window);
    std::erase(hiddenOrder_, &window); // closed while hidden: it does not come back
    if (hiddenKey_ == &window) hiddenKey_ = hiddenOrder_.empty() ? nullptr : hiddenOrder_.front();
    // Closing a window that is not key leaves the key alone.
    if (key_ != &window) return;
    key_ = order_.empty() ? nullptr : order_.front();
    if (!wasListed || !hadFocus) return;
    if (key_) {
        key_->widget().activateWindow();
    } else if (fallback_) {
        fallback_();
    }
}

void WindowList::activated(Window& window) {
    // While hidden, or for a widget that is off screen, activation is ignored, so order_ is not
    // refilled by stray events.
    if (hidden_ || !window.widget().isVisible()) return;
    std::erase(order_, &window);
    order_.insert(order_.begin(), &window);
    key_ = &window;
}

Window* WindowList::keyWindow() const {
    return key_ && key_->widget().isVisible() ? key_ : nullptr;
}

Window* WindowList::windowWithHandle(const QWindow* handle) const {
    if (!handle) return nullptr;
    for (Window* window : all_) {
        if (window->widget().windowHandle() == handle) return window;
    }
    return nullptr;
}

void WindowList::hideAll() {
    // A second hideAll does nothing, so the saved order is not overwritten by an empty one.
    if (hidden_) return;
    // hidden_ is set before the widgets hide, so activation events caused by the hiding are
    // ignored by activated().
    hidden_ = true;
    // A moved-from vector is valid but unspecified, hence the clear() that follows.
    hiddenOrder_ = std::move(order_);
    hiddenKey_ = key_;
    order_.clear();
    key_ = nullptr;
    for (Window* window : hiddenOrder_) window->widget().hide();
}

void WindowList::unhideAll() {
    if (!hidden_) return;
    hidden_ = false;
    std::vector<Window*> back = std::move(hiddenOrder_);
    hiddenOrder_.clear();
    // Windows shown while hidden stay in front of the ones coming back.
    for (Window* window : back) order_.push_back(window);
    // A window made key during the hide keeps the key.
    if (!key_) key_ = hiddenKey_;
    hiddenKey_ = nullptr;
    // Show back to front, so that the front window ends on top.
    for (auto it = back.rbegin(); it != back.rend(); ++it) {
        (*it)->widget().show();
        (*it)->widget().raise();
    }
}

} // namespace platform::qt
