// Headless windows and the desktop they live on.
//
// The desktop keeps the program's visible windows in front-to-back order and
// one key window. Showing a window (makeKeyAndOrderFront) puts it in front
// and makes it key; closing the key window passes the key to the front-most
// window left. Hiding the application puts every window away and remembers
// them; activating it brings them back in the same order with the same key
// window. Key status does not depend on the application's activity.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/window.h"

namespace platform::headless {

class Desktop;
class Journal;
class ViewRecord;

class Window final : public platform::Window {
  public:
    Window(Desktop& desktop, std::string title) : desktop_(desktop), title_(std::move(title)) {}
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    std::string title() const override { return title_; }
    bool isVisible() const override;
    bool isKeyWindow() const override;
    void makeKeyAndOrderFront() override;
    void performClose() override;
    void* delegate() const override { return delegate_; }

    void setDelegate(void* delegate) { delegate_ = delegate; }
    // Views that draw when the window comes on screen.
    void addView(ViewRecord& view) { views_.push_back(&view); }
    void didAppear();

  private:
    Desktop& desktop_;
    std::string title_;
    void* delegate_ = nullptr;
    std::vector<ViewRecord*> views_;
};

class Desktop {
  public:
    explicit Desktop(Journal& journal) : journal_(journal) {}

    void orderFront(Window& window);
    void close(Window& window);
    bool isVisible(const Window& window) const;
    Window* keyWindow() const { return key_; }
    // Visible windows, front first.
    const std::vector<Window*>& windows() const { return order_; }

    void hideAll();
    void unhideAll();
    bool isHidden() const { return hidden_; }

  private:
    Journal& journal_;
    std::vector<Window*> order_;
    Window* key_ = nullptr;
    bool hidden_ = false;
    std::vector<Window*> hiddenOrder_;
    Window* hiddenKey_ = nullptr;
};

} // namespace platform::headless
