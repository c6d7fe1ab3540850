// The desktop's application object: activity, hiding, the key window, the
// event loop and the default dispatch of events.
#pragma once

namespace platform {

class Event;
class EventSink;
class Window;

class Application {
  public:
    virtual ~Application() = default;

    // Every event goes to the sink from now on (event.h); without a sink the
    // backend gives events to the default dispatch itself.
    virtual void setEventSink(EventSink* sink) = 0;
    // Runs the event loop until terminate(); answers the exit status.
    virtual int run() = 0;

    // Whether this program has the keyboard focus of the desktop.
    virtual bool isActive() const = 0;
    // Take the focus even from another program. When inactive, the program
    // becomes active, shows again the windows that hide() put away, and
    // posts kApplicationDidBecomeActive (notification_center.h).
    virtual void activateIgnoringOtherApps(bool flag) = 0;
    // Put every window away (the status item stays) and give up the focus;
    // posts kApplicationDidResignActive when the program was active.
    virtual void hide() = 0;
    // End the program: the event loop stops and run() returns.
    virtual void terminate() = 0;
    // The program's key window, or null.
    virtual Window* keyWindow() const = 0;
    // The desktop's own handling of the event, asked for by the sink.
    virtual void defaultDispatch(Event& event) = 0;
};

} // namespace platform
