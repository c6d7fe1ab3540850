// The headless application object: activity, hiding and event delivery on
// the simulated desktop.
//
// The program starts inactive. activateIgnoringOtherApps and activate()
// (another desktop action, such as a click on one of its windows) make it
// active; hide() and deactivate() (another program taking the focus) make it
// inactive. Each change of activity posts its notification to the centre.
//
// The default dispatch records the event; a left click in a visible window
// also brings that window to the front as the key window. Keys are not typed
// into fields: tests set a field's text directly.
#pragma once

#include <vector>

#include "platform/application.h"
#include "platform/event.h"

namespace platform {
class NotificationCenter;
}

namespace platform::headless {

class Desktop;
class Journal;

class Application final : public platform::Application {
  public:
    Application(Desktop& desktop, NotificationCenter& center, Journal& journal)
        : desktop_(desktop), center_(center), journal_(journal) {}

    void setEventSink(EventSink* sink) override { sink_ = sink; }
    // Nothing to wait for: events come from the injecting test or script.
    // Answers 0.
    int run() override { return 0; }
    bool isActive() const override { return active_; }
    void activateIgnoringOtherApps(bool flag) override;
    void hide() override;
    void terminate() override;
    platform::Window* keyWindow() const override;
    void defaultDispatch(Event& event) override;

    // Hands the event to the sink, or to the default dispatch without one.
    void deliver(Event& event);
    void activate();
    void deactivate();

    bool isHidden() const;
    bool isTerminated() const { return terminated_; }
    // Every event delivered, and those given to the default dispatch.
    const std::vector<Event>& deliveredEvents() const { return delivered_; }
    const std::vector<Event>& defaultDispatchedEvents() const { return dispatched_; }
    // Drops both records (Backend::forgetRecordings).
    void forgetEvents() {
        delivered_.clear();
        dispatched_.clear();
    }

  private:
    void becomeActive();

    Desktop& desktop_;
    NotificationCenter& center_;
    Journal& journal_;
    EventSink* sink_ = nullptr;
    bool active_ = false;
    bool terminated_ = false;
    std::vector<Event> delivered_;
    std::vector<Event> dispatched_;
};

} // namespace platform::headless
