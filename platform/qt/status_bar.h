// The status bar on Qt: each item is a strip window along the top edge of
// the primary screen's free area, frameless, above other windows, out of
// task bars and pagers. Items with a priority below 0x8000 line up from the
// left corner, lowest first; the others from the right corner, highest at the
// corner. An item of length below one pixel is not shown.
//
// A left click on a strip is an event without a window (the application's
// event filter takes it); a right click opens the item's menu, each entry
// showing its shortcut and sending its action to the program.
//
// An item taken off the bar gives up its strip window at once (the program
// replaces its item on every move to the other corner); the item object
// stays, as the layer promises. When the strip that goes had the keyboard,
// the next strip shown takes it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include <QPointer>
#include <QWidget>

#include "platform/action.h"
#include "platform/status_bar.h"

class QMenu;
class QScreen;
class QWindow;

namespace platform::qt {

class StatusBar;
class StatusItem;

// Height of the strips, in pixels; the status views are made this high.
inline constexpr int kStripHeight = 30;
// Priorities from here on line up from the right corner.
inline constexpr int kRightSidePriority = 0x8000;

class Strip final : public QWidget {
  public:
    explicit Strip(StatusItem& item);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    StatusItem& item_;
};

class StatusItem final : public platform::StatusItem {
  public:
    StatusItem(StatusBar& bar, float length, int priority);
    ~StatusItem() override;
    StatusItem(const StatusItem&) = delete;
    StatusItem& operator=(const StatusItem&) = delete;

    float length() const override { return length_; }
    void setLength(float length) override;
    platform::View* view() const override { return view_; }
    void setView(platform::View* view) override;
    platform::Menu* menu() const override { return menu_; }
    void setMenu(platform::Menu* menu) override;
    int priority() const override { return priority_; }

    bool isOnBar() const { return onBar_; }
    // Gives up the strip; answers whether it had the keyboard.
    bool takeOffBar();
    // The strip window; only while the item is on the bar.
    Strip& strip() const { return *strip_; }
    // The width the strip takes: the length rounded, 0 when it is not shown.
    int width() const;

    // The menu as the strip shows it, each entry sending its action; null
    // without a menu. Opened at globalPosition by a right click.
    std::unique_ptr<QMenu> makeQtMenu() const;
    void openMenu(const QPoint& globalPosition);

  private:
    // Takes the view out of the strip; the view belongs to the interface.
    void releaseView();

    StatusBar& bar_;
    float length_;
    int priority_;
    platform::View* view_ = nullptr;
    QPointer<QWidget> shown_; // the view's widget while the strip holds it
    platform::Menu* menu_ = nullptr;
    bool onBar_ = true;
    std::unique_ptr<Strip> strip_;
    QPointer<Strip> retired_; // the strip given up, until Qt deletes it
    std::unique_ptr<QMenu> openMenu_;
};

class StatusBar final : public platform::StatusBar {
  public:
    using Perform = std::function<void(Action action, void* sender)>;
    // perform: sends a menu entry's action to the program. The strips follow
    // changes of the primary screen and of its free area.
    explicit StatusBar(Perform perform);

    platform::StatusItem* statusItemWithLength(float length, int priority) override;
    void removeStatusItem(platform::StatusItem* item) override;

    // Items on the bar, from left to right.
    std::vector<StatusItem*> items() const;
    // Whether handle is the native window of a strip of this bar.
    bool isStrip(const QWindow* handle) const;
    // The strip that takes the keyboard when no window of the program does:
    // the left-most one shown; null when none is.
    QWidget* focusStrip() const;

    // Places every strip; called whenever an item changes.
    void layout();
    void perform(Action action, void* sender) const {
        if (perform_) perform_(action, sender);
    }

  private:
    void followScreen(QScreen* screen);

    Perform perform_;
    std::vector<std::unique_ptr<StatusItem>> items_;
    bool passFocus_ = false; // a strip with the keyboard went: the next shown takes it
    QObject context_;        // ends the screen connections with the bar
    QMetaObject::Connection screenConnection_;
};

} // namespace platform::qt
