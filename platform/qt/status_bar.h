// The status bar on Qt: each item is a strip window along the top edge of
// the primary screen's free area, frameless, above other windows, out of
// task bars and pagers. Items with a priority below 0x8000 line up from the
// left corner, lowest first; the others from the right corner, highest at the
// corner. An item of length below one pixel is not shown. A strip is as high
// as its view, at least kStripHeight.
//
// On X11 each strip shown reserves the top edge of the screen over its own
// width (a strut, x11.h), so that window managers keep other windows,
// maximised ones too, clear of it; the reservation follows the strip when it
// moves or changes width. The strips are docks, as panels are: mutter moves
// any other kind of window out of the reservations, its own included. The
// strips' top edge is the free area's without their own reservations (nor
// those of another copy of the program), or they would follow the free area
// down the screen.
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
#include <optional>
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

// The least height of the strips, in pixels.
inline constexpr int kStripHeight = 30;
// Priorities from here on line up from the right corner.
inline constexpr int kRightSidePriority = 0x8000;

// The X server's pixels of a rectangle in Qt's, on a screen whose top-left
// corner is origin (the same in both) and whose device pixel ratio is ratio.
QRect nativeRect(const QRect& logical, QPoint origin, qreal ratio);

// The strips' top edge, in Qt's pixels: the top of the screen's free area,
// unless the free area begins where the strips' reservations end (reserved,
// the lowest bottom of the reservations of every copy's strips; screenTop
// when there is none). Then the strips stay where they were (known), or go
// to the screen's top edge when that was never known.
int stripsTop(std::optional<int> known, int areaTop, int screenTop, int reserved);

class Strip final : public QWidget {
  public:
    explicit Strip(StatusItem& item);

    // Reserves the top edge of the screen over the strip's width, down to
    // its bottom (x11::reserveTop); with null, gives the reservation up.
    void reserveTop(const QScreen* screen);
    // The bottom edge of the reservation, in the X server's pixels; 0 for none.
    int reservedBottom() const { return reserved_.isEmpty() ? 0 : reserved_.bottom() + 1; }

    // The window role that tells the strips of every copy of the program.
    static constexpr const char* kRole = "tallywick-strip";

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    StatusItem& item_;
    QRect reserved_; // in the X server's pixels; empty when nothing is reserved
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
    // The height the strip takes: its view's, at least kStripHeight.
    int height() const;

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
    // The top edge of the screen's free area without the strips' own
    // reservations.
    int topEdge(const QScreen& screen);

    Perform perform_;
    std::optional<int> top_; // the strips' top edge, once known
    int areaTop_ = 0;        // the free area's top edge that top_ was decided on
    std::vector<std::unique_ptr<StatusItem>> items_;
    bool passFocus_ = false; // a strip with the keyboard went: the next shown takes it
    QObject context_;        // ends the screen connections with the bar
    QMetaObject::Connection screenConnection_;
};

} // namespace platform::qt
