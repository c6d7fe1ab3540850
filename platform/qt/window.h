// The program's tool windows on Qt, and the list that keeps their order.
//
// Each Window owns a top-level widget (WindowWidget) with a content view
// filling it. The list keeps the visible windows front to back and one key
// window, the window that last came to the front: showing a window makes it
// key, so does the user activating it; closing the key window passes the key
// to the front-most window left. Hiding the application puts every window
// away and remembers them; showing it again brings them back in the same
// order with the same key window. Key status does not depend on whether the
// program is active.
//
// A window's first showing places it: the windows line up in rows from the
// top-left corner of the screen's free area, below the status strips, in the
// order they are first shown. Placed by the program, a window keeps its place
// when it comes back (a window manager's own placement would be undone by
// Qt's idea of the frame the first time the window is shown again).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QWidget>

#include "platform/interface.h"
#include "platform/window.h"

class QWindow;

namespace platform::qt {

class ContainerView;
class Window;
class WindowList;

class WindowWidget final : public QWidget {
  public:
    explicit WindowWidget(Window& owner) : owner_(owner) {}
    Window& owner() const { return owner_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    Window& owner_;
};

class Window final : public platform::Window {
  public:
    // content: the size of the content; a resizable window may grow and
    // shrink down to half of it.
    Window(WindowList& list, const WindowDescription& description, QSize content,
           bool resizable = false);
    ~Window() override;
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    std::string title() const override;
    bool isVisible() const override;
    bool isKeyWindow() const override;
    void makeKeyAndOrderFront() override;
    void performClose() override;
    void* delegate() const override { return delegate_; }

    void setDelegate(void* delegate) { delegate_ = delegate; }
    WindowWidget& widget() const { return *widget_; }
    ContainerView& content() const { return *content_; }

    // From the widget: closed (by performClose or the user), activated by
    // the user.
    void didClose();
    void didActivate();

  private:
    WindowList& list_;
    void* delegate_ = nullptr;
    std::unique_ptr<WindowWidget> widget_;
    ContainerView* content_; // owned by widget_
};

class WindowList {
  public:
    void add(Window& window) { all_.push_back(&window); }
    void remove(Window& window);

    // window comes forward as the key window, shown and given the focus.
    void orderFront(Window& window);
    // Bookkeeping after a window was closed or activated by the user.
    void closed(Window& window);
    void activated(Window& window);

    // The key window while it is on screen, else null.
    Window* keyWindow() const;
    // Visible windows, front first.
    const std::vector<Window*>& order() const { return order_; }
    const std::vector<Window*>& all() const { return all_; }
    // The window whose top-level widget has that native window, or null.
    Window* windowWithHandle(const QWindow* handle) const;

    void hideAll();
    void unhideAll();
    bool isHidden() const { return hidden_; }

    // Called when the key window closed while it had the focus and no other
    // window is left to take it.
    void setFocusFallback(std::function<void()> fallback) { fallback_ = std::move(fallback); }

    // Room left free at the top of the screen's free area (the strips).
    void setTopMargin(int pixels) { topMargin_ = pixels; }

  private:
    // Moves a window that was never shown to its place in the rows.
    void placeFirstTime(Window& window);

    std::vector<Window*> all_;
    std::vector<Window*> order_;
    Window* key_ = nullptr;
    bool hidden_ = false;
    std::vector<Window*> hiddenOrder_;
    Window* hiddenKey_ = nullptr;
    std::function<void()> fallback_;
    std::vector<Window*> placed_;
    int topMargin_ = 0;
    QPoint nextPlace_;
    int rowBottom_ = 0;
};

} // namespace platform::qt
