// The status item (its creation, place and two faces), the tool windows, the
// activity icon, the click and copying the main line to the clipboard.
#include <cmath>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "tests/app/controller_fixture.h"

namespace {

namespace headless = platform::headless;

class StatusItemTest : public ControllerTest {
  protected:
    // The controller reads and writes the backend's defaults, and fullLength is taken from the
    // width of calcView.
    void SetUp() override {
        ControllerTest::SetUp();
        controller.userDefaults = &platform::standardUserDefaults();
        controller.fullLength = static_cast<float>(ui->calcView->frame().width);
    }

    // Runs the action and answers what it printed to stdout.
    static std::string output(const std::function<void()>& action) {
        testing::internal::CaptureStdout();
        action();
        return testing::internal::GetCapturedStdout();
    }
    // The one item on the bar; fails the test when there is not exactly one.
    headless::StatusItem* item() {
        // items() lists only what is on the bar now, while allItems also counts removed items.
        const auto items = backend.systemStatusBar().items();
        EXPECT_EQ(items.size(), 1u);
        return items.empty() ? nullptr : items.front();
    }
    void expectExpanded(const headless::StatusItem* shown) {
        ASSERT_NE(shown, nullptr);
        // Expanded: length 160 showing calcView.
        EXPECT_EQ(shown->length(), 160.0f);
        EXPECT_EQ(shown->view(), ui->calcView);
    }
    void expectCollapsed(const headless::StatusItem* shown) {
        ASSERT_NE(shown, nullptr);
        // Collapsed: length 22 showing smallView.
        EXPECT_EQ(shown->length(), 22.0f);
        EXPECT_EQ(shown->view(), ui->smallView);
    }
    std::size_t itemsMade() { return backend.systemStatusBar().allItems().size(); }
    const std::vector<std::string>& journal() { return backend.journal().lines(); }
    std::optional<std::string> clipboard() {
        return backend.generalPasteboard().dataForType("text/plain");
    }
};

// --- Creating and placing the item ---------------------------------------------

TEST_F(StatusItemTest, CreationPlacesTheItemByLeftAndExpandsIt) {
    struct Case {
        std::int32_t left;
        int priority;
    };
    // Only exactly 1 means the left corner.
    const Case kCases[] = {{0, 49151}, {1, 0}, {2, 49151}, {-1, 49151}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.left);
        shell::left = c.left;
        // Cleared so createStatusBar makes a new item each round; its number follows from how many
        // items were ever made.
        controller.menuStatusItem = nullptr;
        const std::string number = std::to_string(itemsMade() + 1);
        backend.journal().clear();

        controller.createStatusBar();
        auto* made = dynamic_cast<headless::StatusItem*>(controller.menuStatusItem);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->priority(), c.priority);
        EXPECT_EQ(made->menu(), controller.menu);
        expectExpanded(made);
        const std::string it = "item " + number;
        // The view is set both before and after the length.
        const std::vector<std::string> expected = {
            "statusItemWithLength 0 priority " + std::to_string(c.priority) + " -> " + it,
            it + " setView calcView",
            it + " setMenu menu",
            it + " setLength 160",
            it + " setView calcView",
        };
        EXPECT_EQ(journal(), expected);
    }
}

TEST_F(StatusItemTest, CloseCollapsesAndHidesOpenExpands) {
    controller.createStatusBar();
    // A tool window is shown and the application active, so close has something to hide.
    ui->tapeWindow->makeKeyAndOrderFront();
    backend.activate();

    // Close sets collapsed to 1, collapses the item, hides the application and closes the tool
    // window.
    controller.close();
    EXPECT_EQ(shell::collapsed, 1);
    expectCollapsed(item());
    EXPECT_TRUE(backend.application().isHidden());
    EXPECT_FALSE(backend.application().isActive());
    EXPECT_FALSE(ui->tapeWindow->isVisible());

    controller.open();
    EXPECT_EQ(shell::collapsed, 0);
    expectExpanded(item());
    // Neither writes the store, and both reuse the one item.
    EXPECT_TRUE(backend.standardUserDefaults().values().empty());
    EXPECT_EQ(itemsMade(), 1u);
}

TEST_F(StatusItemTest, AnyNonZeroCollapsedShowsTheSmallView) {
    controller.createStatusBar();
    // 1, -1 and 7 all count as collapsed.
    for (std::int32_t value : {1, -1, 7}) {
        SCOPED_TRACE(value);
        shell::collapsed = value;
        controller.collapse();
        expectCollapsed(item());
    }
}

TEST_F(StatusItemTest, MovingToWhereTheItemAlreadyIsDoesNothing) {
    struct Case {
        std::int32_t left;
        // A move action, taking the sender as void*.
        void (Tallywick::*move)(void*);
    };
    // left 1 is already left, so moveLeft has nothing to do; left 0 is right, so moveRight has
    // nothing to do.
    const Case kCases[] = {{1, &Tallywick::moveLeft}, {0, &Tallywick::moveRight}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.left);
        shell::left = c.left;
        controller.createStatusBar();
        const std::size_t made = itemsMade();
        backend.journal().clear();

        (controller.*c.move)(nullptr);
        EXPECT_EQ(shell::left, c.left);
        EXPECT_EQ(itemsMade(), made);
        EXPECT_TRUE(journal().empty());
        // The defaults are not written either.
        EXPECT_FALSE(backend.standardUserDefaults().contains("left"));
    }
}

TEST_F(StatusItemTest, MovingFromAStoredTwoReplacesTheItem) {
    // A stored 2 is placed like any value but 1, at priority 49151.
    backend.standardUserDefaults().setInteger(2, "left");
    controller.loadPrefs();
    controller.createStatusBar();
    EXPECT_EQ(item()->priority(), 49151);

    // The buttons of the preferences window send the moves.
    ASSERT_TRUE(backend.trigger("moveRightButton"));
    // Moving right from 2 stores 0 and still replaces the item, as the count of two made items
    // shows.
    EXPECT_EQ(shell::left, 0);
    EXPECT_EQ(backend.standardUserDefaults().integerForKey("left"), 0);
    EXPECT_EQ(itemsMade(), 2u);
    EXPECT_EQ(item()->priority(), 49151);

    ASSERT_TRUE(backend.trigger("moveLeftButton"));
    EXPECT_EQ(shell::left, 1);
    EXPECT_EQ(backend.standardUserDefaults().integerForKey("left"), 1);
    EXPECT_EQ(itemsMade(), 3u);
    headless::StatusItem* shown = item();
    EXPECT_EQ(shown, controller.menuStatusItem);
    EXPECT_EQ(shown->priority(), 0);
    EXPECT_EQ(shown->menu(), controller.menu);
    expectExpanded(shown);
    // Every replaced item has been removed from the bar.
    for (const headless::StatusItem* old : backend.systemStatusBar().allItems()) {
        if (old != shown) {
            EXPECT_TRUE(old->isRemoved());
        }
    }
}

TEST_F(StatusItemTest, MovingACollapsedItemGivesACollapsedItem) {
    controller.createStatusBar();
    // Close first, so moveLeft must keep the new item collapsed.
    controller.close();
    backend.journal().clear();

    controller.moveLeft(nullptr);
    EXPECT_EQ(shell::collapsed, 1);
    expectCollapsed(item());
    EXPECT_EQ(item()->priority(), 0);
    // The old item shrinks to nothing before it leaves the bar.
    ASSERT_GE(journal().size(), 3u);
    // The order: the defaults are written, the old item's length drops to 0, then it is removed.
    EXPECT_EQ(journal()[0], "setInteger 1 left");
    EXPECT_EQ(journal()[1], "item 1 setLength 0");
    EXPECT_EQ(journal()[2], "removeStatusItem item 1");
}

// --- Tool windows ----------------------------------------------------------------

TEST_F(StatusItemTest, ToggleWindowShowsAHiddenWindowAndClosesAVisibleOne) {
    const std::vector<headless::Window*> windows = {ui->boundsWindow, ui->unitWindow,
                                                    ui->graphWindow, ui->tapeWindow};
    for (headless::Window* window : windows) {
        SCOPED_TRACE(window->title());
        // Never shown, then shown, then closed, then shown again.
        for (int round = 0; round < 2; ++round) {
            controller.toggleWindow(window);
            EXPECT_TRUE(window->isVisible());
            EXPECT_TRUE(window->isKeyWindow());
            controller.toggleWindow(window);
            EXPECT_FALSE(window->isVisible());
        }
    }
}

TEST_F(StatusItemTest, ToggleWindowClosesAVisibleWindowThatIsNotKey) {
    // The tape window opens, then the unit window takes key.
    controller.toggleWindow(ui->tapeWindow);
    controller.toggleWindow(ui->unitWindow);
    ASSERT_FALSE(ui->tapeWindow->isKeyWindow());
    // Toggling a visible window that is not key closes it rather than bringing it forward.
    controller.toggleWindow(ui->tapeWindow);
    EXPECT_FALSE(ui->tapeWindow->isVisible());
    EXPECT_TRUE(ui->unitWindow->isVisible());
}

TEST_F(StatusItemTest, BoundsButtonTogglesTheBoundsWindow) {
    // trigger sends the named button's action and fails when there is no such button.
    ASSERT_TRUE(backend.trigger("boundsButton"));
    EXPECT_TRUE(ui->boundsWindow->isVisible());
    controller.toggleBoundsWindow(nullptr);
    EXPECT_FALSE(ui->boundsWindow->isVisible());
}

// --- Activity and clicks -------------------------------------------------------------

TEST_F(StatusItemTest, FirstSetActiveAlwaysSetsTheIcon) {
    struct Case {
        std::int8_t flag;
        const char* image;
    };
    const Case kCases[] = {{1, "active.png"}, {0, "inactive.png"}};
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.image);
        shell::active = -1; // as loaded
        const int setsBefore = ui->activeIcon->setImageCount();

        // Each call prints the flag and a line end.
        EXPECT_EQ(output([&] { controller.setActive(c.flag); }), std::to_string(c.flag) + "\n");
        EXPECT_EQ(ui->activeIcon->imageName(), c.image);
        EXPECT_EQ(shell::active, c.flag);
        EXPECT_EQ(ui->activeIcon->setImageCount(), setsBefore + 1);

        // The same flag again: printed, icon left alone.
        EXPECT_EQ(output([&] { controller.setActive(c.flag); }), std::to_string(c.flag) + "\n");
        // The image was not set again.
        EXPECT_EQ(ui->activeIcon->setImageCount(), setsBefore + 1);
    }
}

TEST_F(StatusItemTest, SetActiveFollowsChanges) {
    const std::string printed = output([&] {
        controller.setActive(1);
        controller.setActive(0);
        controller.setActive(1);
    });
    EXPECT_EQ(printed, "1\n0\n1\n");
    EXPECT_EQ(ui->activeIcon->imageName(), "active.png");
    // Three changes, three image sets.
    EXPECT_EQ(ui->activeIcon->setImageCount(), 3);
}

TEST_F(StatusItemTest, MouseDownActivatesTheApplication) {
    // A left click with no window.
    platform::Event click = platform::Event::leftMouseDown(nullptr);
    ASSERT_FALSE(backend.application().isActive());
    backend.journal().clear();
    controller.mouseDown(click);
    EXPECT_TRUE(backend.application().isActive());
    // Activation is the first thing journalled.
    EXPECT_EQ(journal().front(), "activateIgnoringOtherApps 1");
}

// --- Copying the main line -------------------------------------------------------------

TEST_F(StatusItemTest, CopyStackPutsExactlyTheMainLineOnTheClipboard) {
    struct Case {
        double top;
        const char* bytes;
    };
    // The main line shows 1/3 with 12 digits, and the clipboard gets the main line's exact bytes.
    const Case kCases[] = {
        {14, "14"},
        {1.0 / 3, "0.333333333333"},
        {-2.5e-300, "-2.5e-300"},
        {std::numeric_limits<double>::infinity(), "inf"},
        {std::nan(""), "nan"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.bytes);
        setStack({7, c.top});
        controller.copyStack();
        EXPECT_EQ(line1(), c.bytes);
        // No terminating NUL, no line end.
        EXPECT_EQ(clipboard(), std::optional<std::string>(c.bytes));
        const std::vector<std::string> types = {"text/plain"};
        EXPECT_EQ(backend.generalPasteboard().types(), types);
        // The controller becomes the owner of the clipboard.
        EXPECT_EQ(backend.generalPasteboard().owner(), &controller);
        EXPECT_EQ(stack().size(), 2u); // copying takes nothing off the stack
    }
}

TEST_F(StatusItemTest, CopyStackDuringAnErrorCopiesTheMessage) {
    setStack({5});
    // While an error is shown, the main line holds its message and copying takes that text.
    controller.setError("*Domain error!*");
    controller.copyStack();
    EXPECT_EQ(clipboard(), std::optional<std::string>("*Domain error!*"));

    // The clipboard holds the program's own bytes: "\xb9" is pi.
    controller.setError("\xb9 > 3");
    // The main line shows the UTF-8 form, while the clipboard below gets the single byte.
    EXPECT_EQ(line1(), "\xcf\x80 > 3");
    controller.copyStack();
    EXPECT_EQ(clipboard(), std::optional<std::string>("\xb9 > 3"));
}

TEST_F(StatusItemTest, CopyStackOnAnEmptyStackLeavesTheClipboardAlone) {
    auto& pasteboard = backend.generalPasteboard();
    // The clipboard is given "before" and its change count noted, so any write would show.
    pasteboard.declareTypes({"text/plain"}, nullptr);
    pasteboard.setData("before", "text/plain");
    const long changes = pasteboard.changeCount();

    // np of -1 empties the stack.
    engine::np = -1;
    controller.copyStack();
    // Copying with nothing on the stack shows an underflow in red and beeps once, while the
    // clipboard keeps its contents, change count and null owner.
    EXPECT_EQ(line1(), "*Underflow*");
    EXPECT_EQ(color1(), platform::colorWithCalibratedRed(1, 0, 0, 1));
    EXPECT_EQ(backend.beepCount(), 1);
    EXPECT_EQ(pasteboard.changeCount(), changes);
    EXPECT_EQ(clipboard(), std::optional<std::string>("before"));
    EXPECT_EQ(pasteboard.owner(), nullptr);
}

} // namespace
