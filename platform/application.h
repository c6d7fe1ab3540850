// The application object: activity and its notifications, hiding, the
// program's windows in front-to-back order with one key window, the event
// sink and the default dispatch. The same on every desktop: the backend
// reports what its desktop did and carries out what this asks of it
// (backend.h).
//
// Activity: the program starts inactive. activateIgnoringOtherApps, or the
// desktop giving the program the keyboard, makes it active; hide(), or the
// desktop giving the keyboard to another program, makes it inactive. Each
// change posts its notification (notification_center.h). Becoming active also
// brings back the windows hide() put away. A desktop tells of the keyboard
// coming and going with an event (Event::applicationActivated): the sink sees
// it first, as every event, and its default dispatch changes the activity, so
// that a sink that starts observing on its first event observes the
// activation that came with it.
//
// Keyboard: the status strip is the program's place for keys. Taking the
// focus (activateIgnoringOtherApps) gives the keyboard to the strip, whichever
// window is in front, unless the program is active with the keyboard already;
// closing the window that had the keyboard gives it back to the strip.
// Showing a window gives it the keyboard.
//
// Windows: showing a window (makeKeyAndOrderFront) puts it in front and makes
// it key; so does the user activating it (Window::didActivate). Closing the
// key window passes the key to the front-most window left. hide() puts every
// window away and remembers them; they come back in the same order with the
// same key window, behind any window shown meanwhile. Key status does not
// depend on the program's activity.
//
// Default dispatch: an event of the backend's own (Event::native) goes back
// to the desktop's handling; a click made up by a test on a visible window
// brings that window forward as the key window, as a desktop would; an
// activation event changes the activity.
#pragma once

#include <vector>

namespace platform {

class Backend;
class Event;
class EventSink;
class NotificationCenter;
class Window;

class Application {
  public:
    Application(Backend& backend, NotificationCenter& center)
        : backend_(backend), center_(center) {}
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // Every event goes to the sink from now on (event.h); without a sink
    // events go to the default dispatch.
    void setEventSink(EventSink* sink) { sink_ = sink; }
    // Runs the event loop until terminate(); answers the exit status, 0 at
    // once when terminate() came first.
    int run();

    // Whether this program has the keyboard focus of the desktop.
    bool isActive() const { return active_; }
    // Take the focus even from another program: the windows hide() put away
    // come back, and the status strip gets the keyboard unless the program is
    // active with it already.
    void activateIgnoringOtherApps(bool flag);
    // Put every window away (the status item stays) and give up the focus;
    // posts kApplicationDidResignActive when the program was active.
    void hide();
    // End the program: the event loop stops and run() returns.
    void terminate();
    // The program's key window, or null.
    Window* keyWindow() const { return key_; }
    // The desktop's own handling of the event, asked for by the sink.
    void defaultDispatch(Event& event);

    bool isHidden() const { return hidden_; }
    bool isTerminated() const { return terminated_; }
    // Visible windows, front first.
    const std::vector<Window*>& windows() const { return order_; }

    // --- what the backend reports ---------------------------------------------

    // Hands event to the sink (or the default dispatch without one). Answers
    // whether the desktop should go on with its own event behind it: when
    // the sink gave it to the default dispatch, or there is no sink.
    bool deliver(Event& event);
    // The desktop gave the program the keyboard, or gave it to another one:
    // the activity changes at once, unseen by the sink. (A desktop that tells
    // of it with an event delivers Event::applicationActivated instead.)
    void desktopDidActivate() { becomeActive(); }
    void desktopDidDeactivate() { resignActive(); }

    // --- the window rules, for Window (window.h) ---------------------------

    void orderFront(Window& window);
    // Closes window through the backend, then keeps the books.
    void close(Window& window);
    void windowClosed(Window& window);
    void windowActivated(Window& window);
    void windowDestroyed(Window& window);
    bool isOnScreen(const Window& window) const;

  private:
    void becomeActive();
    void resignActive();
    void hideAll();
    void unhideAll();

    struct Dispatch {
        const void* native;
        bool dispatched;
    };

    Backend& backend_;
    NotificationCenter& center_;
    EventSink* sink_ = nullptr;
    bool active_ = false;
    bool terminated_ = false;
    std::vector<Dispatch> dispatches_; // events being delivered, innermost last

    std::vector<Window*> order_; // on screen, front first
    Window* key_ = nullptr;      // always on screen, or null
    bool hidden_ = false;
    std::vector<Window*> hiddenOrder_;
    Window* hiddenKey_ = nullptr;
};

} // namespace platform
