// The status bar on Qt: strips along the top edge of the primary screen,
// placed by priority, as wide as their items' lengths, showing the item's
// view, opening its menu.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPointer>
#include <QScreen>

#include "platform/interface.h"
#include "platform/qt/status_bar.h"
#include "platform/qt/views.h"
#include "tests/platform/qt_test_support.h"

namespace {

using platform::Action;
using platform::Rect;
using platform::qt::ContainerView;
using platform::qt::kStripHeight;
using platform::qt::StatusBar;
using platform::qt::StatusItem;

// Strip positions are checked against this area; since QRect::right() is left + width - 1, a strip
// flush with the right edge starts at right() + 1 - width.
QRect screenArea() {
    return QGuiApplication::primaryScreen()->availableGeometry();
}

class QtStatusBar : public ::testing::Test {
  protected:
    // The bar hands items back through the platform interface, and the cast gives the tests the Qt
    // item's strip, width and view.
    StatusItem& add(float length, int priority) {
        return static_cast<StatusItem&>(*bar.statusItemWithLength(length, priority));
    }

    // Each action the bar forwards is recorded here in order, with its sender. It is declared
    // before the bar, so the bar, whose callback writes to it, is destroyed first.
    std::vector<std::pair<Action, void*>> performed;
    StatusBar bar{[this](Action action, void* sender) { performed.emplace_back(action, sender); }};
};

TEST_F(QtStatusBar, PriorityZeroSitsAtTheLeftCornerAndTheUsualPriorityAtTheRight) {
    const QRect area = screenArea();
    StatusItem& left = add(160, 0);
    StatusItem& right = add(160, 49151);
    // On an area 1024 wide from x 0, right() is 1023, so the right strip starts at 1024 - 160 =
    // 864.
    EXPECT_EQ(left.strip().geometry(), QRect(area.left(), area.top(), 160, kStripHeight));
    EXPECT_EQ(right.strip().geometry(),
              QRect(area.right() + 1 - 160, area.top(), 160, kStripHeight));
    EXPECT_TRUE(left.strip().isVisible());
    EXPECT_TRUE(right.strip().isVisible());
}

TEST_F(QtStatusBar, StripsLineUpByPriorityFromTheirCorner) {
    const QRect area = screenArea();
    // Items are added out of priority order to show that placement depends on priority, not on the
    // order of creation.
    StatusItem& second = add(30, 10);
    StatusItem& first = add(20, 0);
    StatusItem& corner = add(40, 0xffff);
    StatusItem& inner = add(50, 0x8000);
    EXPECT_EQ(first.strip().x(), area.left());
    // On the left, priorities rise away from the corner: priority 0 (width 20) takes the corner
    // and priority 10 follows at +20.
    EXPECT_EQ(second.strip().x(), area.left() + 20);
    // On the right the highest priority takes the corner.
    EXPECT_EQ(corner.strip().x(), area.right() + 1 - 40);
    // The 0x8000 strip sits just inside the 40-wide corner strip: right() + 1 - 40 - 50.
    EXPECT_EQ(inner.strip().x(), area.right() + 1 - 40 - 50);
}

TEST_F(QtStatusBar, TheWidthFollowsTheLengthAndAStripBelowOnePixelIsNotShown) {
    StatusItem& item = add(0, 49151);
    EXPECT_FALSE(item.strip().isVisible()); // created with length 0, as the program does
    const struct {
        float length;
        int width;
    } cases[] = {{160, 160},
                 {22, 22},
                 {22.4f, 22},
                 {22.5f, 23},
                 {0.5f, 0},
                 {0, 0},
                 {-5, 0},
                 {std::numeric_limits<float>::quiet_NaN(), 0},
                 {std::numeric_limits<float>::infinity(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        item.setLength(c.length);
        EXPECT_EQ(item.width(), c.width);
        EXPECT_EQ(item.strip().isVisible(), c.width > 0);
        if (c.width > 0) {
            EXPECT_EQ(item.strip().width(), c.width);
            // When the width changes, the strip stays anchored to the right corner, so its x moves
            // by the difference.
            EXPECT_EQ(item.strip().x(), screenArea().right() + 1 - c.width); // keeps its corner
        }
    }
    // A length beyond any screen is cut down rather than overflowing.
    item.setLength(1e30f);
    // Huge lengths are clamped to 65536 pixels.
    EXPECT_EQ(item.width(), 1 << 16);
}

TEST_F(QtStatusBar, TheStripShowsTheItemsViewAndLetsGoOfTheOneBefore) {
    ContainerView calcView(Rect{0, 0, 160, kStripHeight});
    ContainerView smallView(Rect{0, 0, 22, kStripHeight});
    StatusItem& item = add(160, 49151);
    item.setView(&calcView);
    EXPECT_EQ(calcView.parentWidget(), &item.strip());
    EXPECT_TRUE(calcView.isVisible());
    item.setLength(22);
    item.setView(&smallView);
    EXPECT_EQ(smallView.parentWidget(), &item.strip());
    EXPECT_EQ(calcView.parentWidget(), nullptr);
    EXPECT_EQ(item.view(), &smallView);
    // Taken off the bar, the strip window goes away; the view belongs to
    // the interface and survives it, and so does the item object.
    QPointer<QWidget> strip = &item.strip();
    bar.removeStatusItem(&item);
    EXPECT_FALSE(item.isOnBar());
    EXPECT_EQ(item.width(), 0);
    EXPECT_EQ(smallView.parentWidget(), nullptr);
    // Deleted later, as an event loop does it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(strip.isNull());
    EXPECT_EQ(item.view(), &smallView);
    StatusItem& next = add(22, 0);
    next.setView(&smallView);
    EXPECT_EQ(smallView.parentWidget(), &next.strip());
    // The removed item is no longer listed; only the new strip remains on the bar.
    EXPECT_EQ(bar.items(), std::vector<StatusItem*>{&next});
}

TEST_F(QtStatusBar, StripsStayOutOfTaskBarsAndAboveOtherWindows) {
    const Qt::WindowFlags flags = add(160, 0).strip().windowFlags();
    EXPECT_TRUE(flags.testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(flags.testFlag(Qt::WindowStaysOnTopHint));
    // The masked window type must be exactly Qt::Tool, which keeps the strip off task bars.
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Tool);
}

TEST_F(QtStatusBar, TheMenuShowsEachEntryWithItsShortcutAndSendsItsAction) {
    platform::Menu menu = platform::makeMenu();
    StatusItem& item = add(160, 49151);
    // An item without a menu yields a null pointer rather than an empty QMenu.
    EXPECT_EQ(item.makeQtMenu(), nullptr); // no menu yet
    item.setMenu(&menu);
    const std::unique_ptr<QMenu> shown = item.makeQtMenu();
    ASSERT_NE(shown, nullptr);
    const QList<QAction*> actions = shown->actions();
    // There is one QAction per entry of kMenuEntries, in the same order. Any shortcut is shown
    // only as text after a tab.
    ASSERT_EQ(actions.size(), qsizetype(platform::kMenuEntries.size()));
    const char* texts[] = {
        "Preferences…\tCtrl+;", "Units\tCtrl+K",           "Bounds",      "Graph\tCtrl+G",
        "Tape\tCtrl+R",         "Degrees/Radians\tCtrl+T", "Move Left",   "Move Right",
        "Keyboard Shortcuts",   "About Tallywick",         "Quit\tCtrl+Q"};
    for (int k = 0; k < int(actions.size()); ++k) {
        EXPECT_EQ(actions[k]->text().toStdString(), texts[k]);
        // Shown only: the key routing handles the keys, not the menu.
        EXPECT_TRUE(actions[k]->shortcut().isEmpty());
    }
    // Index 6 is Move Left and index 10 is Quit, matching the texts above.
    actions[6]->trigger();  // Move Left
    actions[10]->trigger(); // Quit
    ASSERT_EQ(performed.size(), 2u);
    // The sender passed with the action is the platform menu item at the triggered index.
    EXPECT_EQ(performed[0],
              std::make_pair(Action::moveLeft, static_cast<void*>(&menu.itemAtIndex(6))));
    EXPECT_EQ(performed[1].first, Action::terminate);
}

TEST_F(QtStatusBar, TheFocusStripIsTheLeftMostShownOne) {
    // An empty bar has no focus strip.
    EXPECT_EQ(bar.focusStrip(), nullptr);
    StatusItem& right = add(160, 49151);
    EXPECT_EQ(bar.focusStrip(), &right.strip());
    // A zero-length item stays hidden and is skipped. Once setLength(22) shows it, it becomes the
    // leftmost shown strip and takes the focus.
    StatusItem& left = add(0, 0); // not shown yet
    EXPECT_EQ(bar.focusStrip(), &right.strip());
    left.setLength(22);
    EXPECT_EQ(bar.focusStrip(), &left.strip());
    EXPECT_TRUE(bar.isStrip(left.strip().windowHandle()));
    // A null window is never counted as a strip.
    EXPECT_FALSE(bar.isStrip(nullptr));
}

} // namespace
