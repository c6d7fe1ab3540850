/*
 * Window methods forward to the shared Desktop, which owns the visible front-to-back order, the
 * key window and the hide state. Desktop calls Window::didAppear when a window goes from not
 * visible to visible, and didAppear passes that on to every view added to the window.
 */
#include "platform/headless/window.h"

#include <algorithm>

#include "platform/headless/journal.h"
#include "platform/headless/views.h"

namespace platform::headless {

bool Window::isVisible() const {
    return desktop_.isVisible(*this);
}
bool Window::isKeyWindow() const {
    return desktop_.keyWindow() == this;
}

void Window::makeKeyAndOrderFront() {
    desktop_.orderFront(*this);
}
void Window::performClose() {
    desktop_.close(*this);
}

void Window::didAppear() {
    for (ViewRecord* view : views_) view->windowDidAppear();
}

void Desktop::orderFront(Window& window) {
    journal_.add(window.title() + " makeKeyAndOrderFront");
    // Checked before reordering. A window that is already visible only moves to the front, and its
    // views are not told again.
    const bool appears = !isVisible(window);
    std::erase(order_, &window);
    std::erase(hiddenOrder_, &window); // shown on its own while the rest is hidden
    order_.insert(order_.begin(), &window);
    key_ = &window;
    if (appears) window.didAppear();
}

void Desktop::close(Window& window) {
    journal_.add(window.title() + " performClose");
    std::erase(order_, &window);
    std::erase(hiddenOrder_, &window); // closed while hidden: it does not come back
    // The remembered key must be a window that unhideAll will bring back, so it passes to the
    // front-most hidden window left, or to none.
    if (hiddenKey_ == &window) hiddenKey_ = hiddenOrder_.empty() ? nullptr : hiddenOrder_.front();
    if (key_ == &window) key_ = order_.empty() ? nullptr : order_.front();
}

bool Desktop::isVisible(const Window& window) const {
    return std::find(order_.begin(), order_.end(), &window) != order_.end();
}

void Desktop::hideAll() {
    if (hidden_) return;
    hidden_ = true;
    hiddenOrder_ = std::move(order_);
    hiddenKey_ = key_;
    order_.clear();
    key_ = nullptr;
}

void Desktop::unhideAll() {
    if (!hidden_) return;
    hidden_ = false;
    // Windows shown while hidden stay in front of the ones coming back.
    for (Window* window : hiddenOrder_) order_.push_back(window);
    // A key set by a window shown while hidden wins over the remembered one.
    if (!key_) key_ = hiddenKey_;
    std::vector<Window*> back = std::move(hiddenOrder_);
    hiddenOrder_.clear();
    hiddenKey_ = nullptr;
    // Runs over a local copy after all state is settled, so each callback sees the final order.
    for (Window* window : back) window->didAppear();
}

} // namespace platform::headless
