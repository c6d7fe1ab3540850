// Windows of the program: the tool windows (preferences, units, bounds,
// graph, tape). The status item's views belong to no window.
#pragma once

#include <string>

namespace platform {

class Window {
  public:
    virtual ~Window() = default;

    virtual std::string title() const = 0;
    // On screen (ordered in and not hidden with the application).
    virtual bool isVisible() const = 0;
    // The window that receives the keyboard among the program's windows.
    virtual bool isKeyWindow() const = 0;
    // Show it, in front of the program's other windows, as the key window.
    virtual void makeKeyAndOrderFront() = 0;
    // Close it as its close button would; the front-most remaining window,
    // if any, becomes the key window when this one was.
    virtual void performClose() = 0;
    // The object the interface description made this window's delegate, or
    // null. Compared by identity only: the program asks whether it is the
    // pointer it passed to loadInterface as the window delegate.
    virtual void* delegate() const = 0;
};

} // namespace platform
