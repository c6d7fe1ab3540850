// The program's tool windows on Qt. Their order, the key window and hiding
// are the shared application's (platform/application.h); here each Window
// owns a top-level widget (WindowWidget) with a content view filling it, and
// the widget reports the user closing or activating it.
//
// A window's first showing places it (WindowPlacement): the windows line up
// in rows from the top-left corner of the screen's free area, below the
// status strips, in the order they are first shown. Placed by the program, a
// window keeps its place when it comes back (a window manager's own
// placement would be undone by Qt's idea of the frame the first time the
// window is shown again).
#pragma once

#include <memory>
#include <vector>

#include <QPoint>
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
    // Room left free at the top of the screen's free area (the strips).
    explicit WindowPlacement(int topMargin) : topMargin_(topMargin) {}

    // Moves a window that was never shown to its place in the rows.
    void placeFirstTime(Window& window);

  private:
    int topMargin_;
    std::vector<const Window*> placed_;
    QPoint nextPlace_;
    int rowBottom_ = 0;
};

} // namespace platform::qt
