#include "platform/qt/application.h"

#include <QApplication>
#include <QGuiApplication>
#include <QWidget>

#include "platform/notification_center.h"
#include "platform/qt/status_bar.h"
#include "platform/qt/window.h"

namespace platform::qt {

namespace {

bool isOwnWindow(x11::WindowId id) {
    const QWidgetList widgets = QApplication::topLevelWidgets();
    return std::any_of(widgets.begin(), widgets.end(), [id](const QWidget* widget) {
        return widget->internalWinId() && x11::WindowId(widget->internalWinId()) == id;
    });
}

} // namespace

Application::Application(NotificationCenter& center, WindowList& windows, StatusBar& statusBar)
    : center_(center), windows_(windows), statusBar_(statusBar) {
    QObject::connect(qGuiApp, &QGuiApplication::applicationStateChanged, &context_,
                     [this](Qt::ApplicationState state) { followState(state); });
    windows_.setFocusFallback([this] {
        if (QWidget* strip = statusBar_.focusStrip()) strip->activateWindow();
    });
}

int Application::run() {
    if (terminated_) return 0;
    return QCoreApplication::exec();
}

void Application::terminate() {
    terminated_ = true;
    QCoreApplication::exit(0); // does nothing before the loop runs: run() checks the flag
}

void Application::followState(Qt::ApplicationState state) {
    if (state == Qt::ApplicationActive) {
        becomeActive();
    } else {
        resignActive();
    }
}

void Application::becomeActive() {
    windows_.unhideAll();
    if (active_) return;
    active_ = true;
    center_.postNotification(kApplicationDidBecomeActive);
}

void Application::resignActive() {
    if (!active_) return;
    active_ = false;
    center_.postNotification(kApplicationDidResignActive);
}

void Application::activateIgnoringOtherApps(bool) {
    const x11::WindowId current = x11::activeWindow();
    if (current && !isOwnWindow(current)) previousFocus_ = current;
    windows_.unhideAll();
    QWidget* target = windows_.keyWindow() ? &windows_.keyWindow()->widget() : nullptr;
    if (!target) target = statusBar_.focusStrip();
    if (target) {
        target->raise();
        target->activateWindow();
    }
    // Already holding the focus (say, after hide() kept it): no state change
    // will come from Qt, so become active here.
    if (QGuiApplication::applicationState() == Qt::ApplicationActive) becomeActive();
}

void Application::hide() {
    windows_.hideAll();
    // Hand the keyboard back; without a known owner, to what lies under the
    // pointer.
    const bool known = previousFocus_ != 0 && !isOwnWindow(previousFocus_);
    x11::activate(known ? previousFocus_ : 0);
    previousFocus_ = 0;
    resignActive();
}

platform::Window* Application::keyWindow() const {
    return windows_.keyWindow();
}

bool Application::isHidden() const {
    return windows_.isHidden();
}

bool Application::deliver(Event& event, QEvent* native) {
    event.setNative(native);
    if (!sink_) return true;
    dispatches_.push_back({native, false});
    sink_->sendEvent(event);
    const bool dispatched = dispatches_.back().dispatched;
    dispatches_.pop_back();
    return dispatched;
}

void Application::defaultDispatch(Event& event) {
    if (event.native()) {
        for (Dispatch& dispatch : dispatches_) {
            if (dispatch.native == event.native()) dispatch.dispatched = true;
        }
        return;
    }
    // An event of our own making: a click on a window brings it forward, as
    // Qt would have done with a real one.
    if (event.type() == EventType::leftMouseDown && event.window() && event.window()->isVisible()) {
        event.window()->makeKeyAndOrderFront();
    }
}

} // namespace platform::qt
