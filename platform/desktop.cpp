// The application object and the windows: the desktop's rules, once for
// every backend (application.h, window.h).
#include <algorithm>
#include <utility>

#include "platform/application.h"
#include "platform/backend.h"
#include "platform/event.h"
#include "platform/notification_center.h"
#include "platform/window.h"

namespace platform {

namespace {

bool contains(const std::vector<Window*>& windows, const Window* window) {
    return std::find(windows.begin(), windows.end(), window) != windows.end();
}

} // namespace

// Application: the event loop and activity

int Application::run() {
    if (terminated_) return 0;
    return backend_.runEventLoop();
}

void Application::terminate() {
    terminated_ = true;
    backend_.stopEventLoop();
}

void Application::becomeActive() {
    unhideAll();
    if (active_) return;
    active_ = true;
    center_.postNotification(kApplicationDidBecomeActive);
}

void Application::resignActive() {
    if (!active_) return;
    active_ = false;
    center_.postNotification(kApplicationDidResignActive);
}

void Application::activateIgnoringOtherApps(bool flag) {
    backend_.willActivate(flag);
    unhideAll();
    // The strip, not the window in front: the keyboard comes to the
    // calculator. A desktop that hands it over later reports it then.
    if (backend_.focusProgram(nullptr)) becomeActive();
}

void Application::hide() {
    hideAll();
    backend_.giveFocusBack();
    resignActive();
}

// Application: events

bool Application::deliver(Event& event) {
    backend_.eventDelivered(event);
    if (!sink_) {
        defaultDispatch(event);
        return true;
    }
    dispatches_.push_back({event.native(), false});
    sink_->sendEvent(event);
    const bool dispatched = dispatches_.back().dispatched;
    dispatches_.pop_back();
    return dispatched;
}

void Application::defaultDispatch(Event& event) {
    backend_.eventDispatched(event);
    if (event.type() == EventType::appKitDefined) {
        if (event.subtype() == kApplicationActivatedSubtype) becomeActive();
        if (event.subtype() == kApplicationDeactivatedSubtype) resignActive();
        return;
    }
    if (event.native()) {
        for (Dispatch& dispatch : dispatches_) {
            if (dispatch.native == event.native()) dispatch.dispatched = true;
        }
        return;
    }
    // A click on a window brings it forward, as on any desktop.
    if (event.type() == EventType::leftMouseDown && event.window() && event.window()->isVisible()) {
        event.window()->makeKeyAndOrderFront();
    }
}

// Application: the order of the windows

bool Application::isOnScreen(const Window& window) const {
    return contains(order_, &window);
}

void Application::orderFront(Window& window) {
    const bool appears = !isOnScreen(window);
    std::erase(order_, &window);
    std::erase(hiddenOrder_, &window); // shown on its own while the rest is hidden
    order_.insert(order_.begin(), &window);
    key_ = &window;
    backend_.showWindow(window, appears);
}

void Application::close(Window& window) {
    backend_.closeWindow(window); // a desktop may report didClose meanwhile
    windowClosed(window);
}

void Application::windowClosed(Window& window) {
    const bool hadFocus = backend_.windowHasFocus(window);
    const bool wasOnScreen = isOnScreen(window);
    std::erase(order_, &window);
    std::erase(hiddenOrder_, &window); // closed while hidden: it does not come back
    if (hiddenKey_ == &window) hiddenKey_ = hiddenOrder_.empty() ? nullptr : hiddenOrder_.front();
    if (key_ == &window) key_ = order_.empty() ? nullptr : order_.front();
    // The keyboard goes back to the calculator, not to the next window.
    if (wasOnScreen && hadFocus) backend_.passFocus(nullptr);
}

void Application::windowActivated(Window& window) {
    if (hidden_ || !isOnScreen(window)) return;
    std::erase(order_, &window);
    order_.insert(order_.begin(), &window);
    key_ = &window;
}

void Application::windowDestroyed(Window& window) {
    std::erase(order_, &window);
    std::erase(hiddenOrder_, &window);
    if (key_ == &window) key_ = nullptr;
    if (hiddenKey_ == &window) hiddenKey_ = nullptr;
}

void Application::hideAll() {
    if (hidden_) return;
    hidden_ = true;
    hiddenOrder_ = std::move(order_);
    hiddenKey_ = key_;
    order_.clear();
    key_ = nullptr;
    for (Window* window : hiddenOrder_) backend_.hideWindow(*window);
}

void Application::unhideAll() {
    if (!hidden_) return;
    hidden_ = false;
    std::vector<Window*> back = std::move(hiddenOrder_);
    hiddenOrder_.clear();
    // Windows shown while hidden stay in front of the ones coming back.
    for (Window* window : back) order_.push_back(window);
    if (!key_) key_ = hiddenKey_;
    hiddenKey_ = nullptr;
    backend_.revealWindows(back);
}

// Window

Window::~Window() {
    application_.windowDestroyed(*this);
}

bool Window::isVisible() const {
    return application_.isOnScreen(*this);
}

bool Window::isKeyWindow() const {
    return application_.keyWindow() == this;
}

void Window::makeKeyAndOrderFront() {
    application_.orderFront(*this);
}

void Window::performClose() {
    application_.close(*this);
}

void Window::didClose() {
    application_.windowClosed(*this);
}

void Window::didActivate() {
    application_.windowActivated(*this);
}

} // namespace platform
