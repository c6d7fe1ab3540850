// The program's tool windows on Qt. Their order, the key window and hiding
// are the shared application's (platform/application.h); here each Window
// owns a top-level widget (WindowWidget) with a content view filling it, and
// the widget reports the user closing or activating it.
//
// A window coming on screen is placed next to the status strips
// (WindowPlacement): below them, on their side of the screen, inside the
// screen's free area; windows line up in rows from the strips' corner to the
// middle of the screen, in the order they come. Placed by the program, a
// window keeps its place when it comes back (the user may have moved it; and
// a window manager's own placement would be undone by Qt's idea of the frame
// the first time the window is shown again), unless the strips have gone to
// the other corner or down the screen since: then it comes next to them
// again.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>

#include "platform/interface.h"
#include "platform/window.h"

namespace platform {
class Application;
}

namespace platform::qt {

class ContainerView;
class Window;

class WindowWidget final : public QWidget {
  public:
    explicit WindowWidget(Window& owner) : owner_(owner) {}
    Window& owner() const { return owner_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // An arrow key that no control used (a button, a field's Up and Down, a
    // list's Left and Right) moves the focus along the window's controls:
    // Up and Left back, Down and Right on. Every control that takes the
    // focus is in that chain, in the order the window was built.
    void keyPressEvent(QKeyEvent* event) override;

  private:
    Window& owner_;
};

class Window final : public platform::Window {
  public:
    // content: the size of the content; a resizable window may grow and
    // shrink down to half of it.
    Window(platform::Application& application, const WindowDescription& description, QSize content,
           bool resizable = false);

    WindowWidget& widget() const { return *widget_; }
    ContainerView& content() const { return *content_; }

  private:
    std::unique_ptr<WindowWidget> widget_;
    ContainerView* content_; // owned by widget_
};

class WindowPlacement {
  public:
    // topMargin: the room the strips take at the top of the screen's free
    // area while none is shown (they come at the right corner).
    explicit WindowPlacement(int topMargin) : topMargin_(topMargin) {}

    // Places a window that comes on screen, as above; one already on screen
    // stays where it is.
    void place(Window& window);

  private:
    // Where windows line up: the bottom edge of the strips and their outer
    // edge (the screen's side they are on).
    struct Anchor {
        bool right = true;
        int outerX = 0;
        int bottom = 0;
        bool operator==(const Anchor&) const = default;
    };
    Anchor anchor(const QRect& area) const;

    int topMargin_;
    std::vector<std::pair<const Window*, Anchor>> placed_; // by the anchor placed against
    Anchor rowsAnchor_;
    int rowX_ = 0;      // where the next window's side towards the corner goes
    int rowTop_ = 0;    // the current row's top
    int rowBottom_ = 0; // the lowest frame bottom in the current row
    bool rowsStarted_ = false;
    QSize frameExtra_{2, 28}; // a frame's width and height beyond the content, until one is seen
};

} // namespace platform::qt
