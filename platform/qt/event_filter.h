// The application-wide event filter: turns Qt's key presses and left mouse
// presses in the program's windows and status strips into the layer's
// events (keys.h) and hands each to the application object, which gives it
// to the program's event sink. Qt goes on with an event only when the sink
// asks for the default dispatch.
//
// Qt shows a key press to the filter once for the native window that received
// it, then again for the focus widget and for each parent it propagates to;
// the filter acts on the first, the native window, so each press reaches the
// program once. Events of other windows (menus, pop-up lists) pass untouched.
#pragma once

#include <functional>
#include <optional>

#include <QObject>

class QWindow;

namespace platform {
class Window;
}

namespace platform::qt {

class Application;

class EventFilter final : public QObject {
  public:
    // The program's window of a native window: the Window, null for a
    // status strip, nothing for a window that is not the program's.
    using Classify = std::function<std::optional<platform::Window*>(const QWindow*)>;

    EventFilter(Application& application, Classify classify)
        : application_(application), classify_(std::move(classify)) {}

    bool eventFilter(QObject* receiver, QEvent* event) override;

  private:
    Application& application_;
    Classify classify_;
};

} // namespace platform::qt
