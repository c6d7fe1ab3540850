// The application object on Qt.
//
// Activity follows Qt's application state (the keyboard focus is in one of
// the program's windows, the status strips included): each change posts its
// notification to the centre. hide() puts every window away but the strips,
// hands the focus back to the program that had it before ours (or to the
// window under the pointer) and counts as resigning at once.
// activateIgnoringOtherApps() brings the windows back and gives the keyboard
// to the key window, or to the status strip when there is none.
//
// Events: deliver() hands an event to the sink; the default dispatch of an
// event that came from Qt lets Qt go on with it.
#pragma once

#include <QObject>

#include "platform/application.h"
#include "platform/event.h"
#include "platform/qt/x11.h"

class QEvent;

namespace platform {
class NotificationCenter;
}

namespace platform::qt {

class StatusBar;
class WindowList;

class Application final : public platform::Application {
  public:
    Application(NotificationCenter& center, WindowList& windows, StatusBar& statusBar);

    void setEventSink(EventSink* sink) override { sink_ = sink; }
    // Runs Qt's event loop; at once with 0 when terminate() came first.
    int run() override;
    bool isActive() const override { return active_; }
    void activateIgnoringOtherApps(bool flag) override;
    void hide() override;
    void terminate() override;
    platform::Window* keyWindow() const override;
    void defaultDispatch(Event& event) override;

    // Hands event to the sink, native being the Qt event behind it (null for
    // one of our own making). Answers whether Qt should go on with native:
    // when the sink gave the event to the default dispatch, or there is no
    // sink.
    bool deliver(Event& event, QEvent* native);

    bool isHidden() const;
    bool isTerminated() const { return terminated_; }

  private:
    void followState(Qt::ApplicationState state);
    void becomeActive();
    void resignActive();

    struct Dispatch {
        const QEvent* native;
        bool dispatched;
    };

    NotificationCenter& center_;
    WindowList& windows_;
    StatusBar& statusBar_;
    EventSink* sink_ = nullptr;
    bool active_ = false;
    bool terminated_ = false;
    std::vector<Dispatch> dispatches_; // events being delivered, innermost last
    x11::WindowId previousFocus_ = 0;  // another program's window that had the focus
    QObject context_;                  // ends the state connection with this object
};

} // namespace platform::qt
