/*
 * Each action of the headless application first writes a journal line, then changes the activity
 * and posts the matching notification only when active_ actually flips. Hiding and unhiding
 * windows are left to the Desktop.
 */
#include "platform/headless/application.h"

#include <string>

#include "platform/headless/journal.h"
#include "platform/headless/window.h"
#include "platform/notification_center.h"

namespace platform::headless {

void Application::activateIgnoringOtherApps(bool flag) {
    // The flag is only journaled; activation always succeeds at once, with no keyboard handover.
    journal_.add(std::string("activateIgnoringOtherApps ") + (flag ? "1" : "0"));
    becomeActive();
}

void Application::activate() {
    journal_.add("desktop activates the program");
    becomeActive();
}

void Application::becomeActive() {
    // Unhides before the early return, so windows hide() put away come back on every activation,
    // even when the program is already active.
    desktop_.unhideAll();
    if (active_) return;
    active_ = true;
    center_.postNotification(kApplicationDidBecomeActive);
}

void Application::hide() {
    journal_.add("hide");
    // Windows go away even when the program is inactive; the resign notification posts only when
    // it was active.
    desktop_.hideAll();
    if (!active_) return;
    active_ = false;
    center_.postNotification(kApplicationDidResignActive);
}

void Application::deactivate() {
    journal_.add("desktop gives the focus to another program");
    if (!active_) return;
    active_ = false;
    center_.postNotification(kApplicationDidResignActive);
}

void Application::terminate() {
    journal_.add("terminate");
    terminated_ = true;
}

platform::Window* Application::keyWindow() const {
    return desktop_.keyWindow();
}

bool Application::isHidden() const {
    return desktop_.isHidden();
}

void Application::deliver(Event& event) {
    journal_.add("event " + describe(event));
    // A copy is recorded before handing it on; without a sink, defaultDispatch records it a second
    // time in dispatched_.
    delivered_.push_back(event);
    if (sink_) {
        sink_->sendEvent(event);
    } else {
        defaultDispatch(event);
    }
}

void Application::defaultDispatch(Event& event) {
    journal_.add("defaultDispatch " + describe(event));
    dispatched_.push_back(event);
    // Only a left click on a visible window has an effect; every other event, activation events
    // included, is just recorded.
    if (event.type() == EventType::leftMouseDown && event.window() && event.window()->isVisible()) {
        // A click on a window brings it forward, as on any desktop.
        event.window()->makeKeyAndOrderFront();
    }
}

} // namespace platform::headless
