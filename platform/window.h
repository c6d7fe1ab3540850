// Windows of the program: the tool windows (preferences, units, bounds,
// graph, tape). The status item's views belong to no window.
//
// The rules (order, key window, hiding) are the application's
// (application.h); a backend derives from Window to hold its native window
// and carries out the Backend's window hooks for it.
#pragma once

#include <string>
#include <utility>

namespace platform {

class Application;

class Window {
  public:
    Window(Application& application, std::string title)
        : application_(application), title_(std::move(title)) {}
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    const std::string& title() const { return title_; }
    // On screen (ordered in and not hidden with the application).
    bool isVisible() const;
    // The window that receives the keyboard among the program's windows.
    bool isKeyWindow() const;
    // Show it, in front of the program's other windows, as the key window.
    void makeKeyAndOrderFront();
    // Close it as its close button would; the front-most remaining window,
    // if any, becomes the key window when this one was.
    void performClose();
    // The object the interface description made this window's delegate, or
    // null. Compared by identity only: the program asks whether it is the
    // pointer it passed to loadInterface as the window delegate.
    void* delegate() const { return delegate_; }
    void setDelegate(void* delegate) { delegate_ = delegate; }

    // What the backend reports: the user closed the window, or gave it the
    // keyboard.
    void didClose();
    void didActivate();

  private:
    Application& application_;
    std::string title_;
    void* delegate_ = nullptr;
};

} // namespace platform
