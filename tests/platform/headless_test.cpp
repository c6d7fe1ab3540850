// The headless backend: a simulated desktop that the controller's tests and
// the script runner rely on, so its behaviour is pinned down here.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/headless/backend.h"
#include "platform/platform.h"

namespace {

namespace headless = platform::headless;
using platform::Action;
using platform::Event;
using platform::EventType;

// Records each action together with its sender in arrival order and forwards nothing, so a test
// can check both which action ran and which object sent it.
struct RecordingTarget : platform::ActionTarget {
    std::vector<std::pair<Action, void*>> actions;
    void performAction(Action action, void* sender) override {
        actions.push_back({action, sender});
    }
};

// Stands in for the program's application object: keeps every event and
// asks for the default dispatch when told to.
struct RecordingSink : platform::EventSink {
    // Each event is copied in as it arrives, so later tests read the details as they were at
    // delivery time.
    std::vector<Event> events;
    // Off by default, so recorded events stop at the sink; only a test that sets it also sees the
    // backend's default dispatch run.
    bool passOn = false;
    void sendEvent(Event& event) override {
        events.push_back(event);
        // The default dispatch goes through the application of whichever backend is current, here
        // the fixture's.
        if (passOn) platform::application().defaultDispatch(event);
    }
};

// Members are built in declaration order: the backend first, then the scope that makes it current,
// then the interface loaded through it. Loading before the scope exists would reach no backend, as
// the last test shows. Destruction runs in reverse, so the scope is undone while the backend still
// lives.
class Headless : public ::testing::Test {
  protected:
    headless::Backend backend;
    platform::BackendScope scope{backend};
    RecordingTarget target;
    // Only the address matters; the value is never read.
    int controller = 0; // its address is the window delegate
    // The platform-side view of the interface, as the program under test sees it.
    const platform::Interface& ui = platform::loadInterface(target, &controller);
    // The backend's records of the same objects, which expose test-only queries such as display
    // counts and insertion points.
    headless::InterfaceObjects& objects = *backend.interfaceObjects();

    // The journal lines written since index from.
    std::vector<std::string> journalSince(std::size_t from) {
        // Tests note lines().size() before acting and compare only what follows, so lines written
        // while loading the interface do not matter.
        const auto& lines = backend.journal().lines();
        // from must not exceed the current line count; it is cast to long for iterator arithmetic.
        return std::vector<std::string>(lines.begin() + static_cast<long>(from), lines.end());
    }
};

// --- Interface description ---------------------------------------------------

TEST_F(Headless, InterfaceConnectsEveryOutlet) {
    // The outlet name is streamed into the failure message, so a missing connection names itself.
    platform::forEachOutlet(
        ui, [](std::string_view name, const void* outlet) { EXPECT_NE(outlet, nullptr) << name; });
    // The second load gives the same objects.
    EXPECT_EQ(&platform::loadInterface(target, &controller), &ui);
}

// The status-bar views are not inside any window, and the display fields start with fixed text and
// colours.
TEST_F(Headless, StatusViewsBelongToNoWindowAndHoldTheDisplay) {
    EXPECT_EQ(ui.calcView->window(), nullptr);
    EXPECT_EQ(ui.smallView->window(), nullptr);
    EXPECT_EQ(ui.stack1->window(), nullptr);
    EXPECT_EQ(ui.calcView->frame().width, headless::kCalcViewWidth);
    EXPECT_EQ(ui.smallView->frame().width, 22);
    // Each display element must be a direct subview of the calculator view; a missing one fails
    // with its name.
    const auto& inside = objects.calcView->subviews();
    for (const char* name : {"stack1", "stack2", "trigIcon", "modeIcon", "activeIcon"}) {
        EXPECT_NE(std::find(inside.begin(), inside.end(), objects.viewNamed(name)), inside.end())
            << name;
    }
    // Initial text and colours come from platform constants shared with the program.
    EXPECT_EQ(ui.stack1->stringValue(), platform::kInitialStack1);
    EXPECT_EQ(ui.stack1->textColor(), platform::kInitialStack1Color);
    EXPECT_EQ(ui.stack2->textColor(), platform::kInitialStack2Color);
}

TEST_F(Headless, ViewsAreFoundByTheirNamesInTheDescription) {
    // The generic lambda sees each outlet's static type; the if constexpr drops records that are
    // not views, such as windows and menus, so their branch is never compiled for them.
    platform::forEachOutlet(objects, [&](std::string_view name, auto* control) {
        using Control = std::remove_pointer_t<decltype(control)>;
        if constexpr (std::is_base_of_v<headless::ViewRecord, Control>) {
            EXPECT_EQ(objects.viewNamed(name), control) << name;
            EXPECT_EQ(control->name(), name);
        }
    });
    // The plot is named as in the description, not as the program's member.
    EXPECT_EQ(objects.viewNamed("graph"), objects.graphView);
    // Looking a view up by the program's member name finds nothing.
    EXPECT_EQ(objects.viewNamed("graphView"), nullptr);
    EXPECT_EQ(objects.viewNamed("smallIcon"), objects.smallIcon);
    // A window's content view is named by the window title followed by " content".
    EXPECT_EQ(objects.viewNamed("Graph content"), objects.graphWindow->contentView());
    EXPECT_EQ(objects.viewNamed("prefsWindow"), nullptr); // a window is no view
}

// One row per window: its title and whether the controller was installed as its delegate.
TEST_F(Headless, WindowsAndTheirDelegates) {
    struct Case {
        platform::Window* window;
        const char* title;
        bool controllerIsDelegate;
    };
    const Case cases[] = {
        {ui.prefsWindow, "Preferences", false}, {ui.unitWindow, "Units", true},
        {ui.boundsWindow, "Bounds", false},     {ui.graphView->window(), "Graph", true},
        {ui.tapeField->window(), "Tape", true},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.window, nullptr) << c.title;
        EXPECT_EQ(c.window->title(), c.title);
        // The delegate is either the controller's address or null, never some other object.
        EXPECT_EQ(c.window->delegate(), c.controllerIsDelegate ? &controller : nullptr) << c.title;
        // Every window starts off screen.
        EXPECT_FALSE(c.window->isVisible()) << c.title;
    }
    EXPECT_EQ(ui.hotKeyPopUp->window(), ui.prefsWindow);
    EXPECT_EQ(ui.unitTo->window(), ui.unitWindow);
    EXPECT_EQ(ui.yMax->window(), ui.boundsWindow);
}

TEST_F(Headless, HotKeyListAndMenuComeFilled) {
    // Seven entries, indices 0 to 6, with the first selected.
    ASSERT_EQ(ui.hotKeyPopUp->numberOfItems(), 7);
    for (int k = 0; k < 7; ++k) {
        EXPECT_EQ(ui.hotKeyPopUp->itemTitleAtIndex(k), platform::kHotKeyTitles[k]);
    }
    EXPECT_EQ(ui.hotKeyPopUp->indexOfSelectedItem(), 0);
    // The menu holds exactly the entries of the shared table.
    ASSERT_EQ(ui.menu->numberOfItems(), static_cast<int>(platform::kMenuEntries.size()));
    EXPECT_EQ(ui.menu->itemAtIndex(8).title, "Quit");
    EXPECT_EQ(ui.menu->itemAtIndex(8).action, Action::terminate);
}

TEST_F(Headless, EveryControlSendsItsActionWithItselfAsSender) {
    // The list is cleared on each pass so every trigger is checked on its own; the sender is the
    // record's view, not the record itself.
    for (const platform::Connection& connection : platform::kConnections) {
        target.actions.clear();
        ASSERT_TRUE(backend.trigger(connection.control)) << connection.control;
        ASSERT_EQ(target.actions.size(), 1u);
        EXPECT_EQ(target.actions[0].first, connection.action) << connection.control;
        EXPECT_EQ(target.actions[0].second, &objects.viewNamed(connection.control)->asView());
    }
    // Outlets are senders as the program knows them.
    target.actions.clear();
    backend.trigger("unitPopUp");
    // Senders travel as void*, so the outlet pointer is cast before comparing.
    EXPECT_EQ(target.actions.at(0).second, static_cast<void*>(ui.unitPopUp));
    // trigger reports false both for an unknown name and for a control that has no action.
    EXPECT_FALSE(backend.trigger("noSuchButton"));
    EXPECT_FALSE(backend.trigger("unitFrom")); // a list without an action
}

TEST_F(Headless, ChoosingAnEntrySelectsItBeforeTheActionRuns) {
    // -2 is a value indexOfSelectedItem never reports in this file (no selection is -1), so an
    // unchanged value shows the action did not run.
    int selectedWhenSent = -2;
    // Reads the list's selection from inside the action, showing the order of selecting and
    // sending.
    struct Peek : platform::ActionTarget {
        platform::PopUpButton* list;
        int* seen;
        void performAction(Action, void*) override { *seen = list->indexOfSelectedItem(); }
    } peek;
    peek.list = ui.hotKeyPopUp;
    peek.seen = &selectedWhenSent;
    // Loading again with peek as the target routes the controls' actions to it; the returned
    // interface is the same one.
    platform::loadInterface(peek, &controller);
    EXPECT_TRUE(backend.chooseItemWithTitle("hotKeyPopUp", "Ctrl+Space"));
    // Ctrl+Space sits at index 5, and that selection was already in place when the action ran.
    EXPECT_EQ(selectedWhenSent, 5);
    // A title not in the list and index 7, one past the last of seven, are both refused, and the
    // selection stays at 5.
    EXPECT_FALSE(backend.chooseItemWithTitle("hotKeyPopUp", "Ctrl+Q"));
    EXPECT_FALSE(backend.chooseItemAtIndex("hotKeyPopUp", 7));
    EXPECT_EQ(ui.hotKeyPopUp->indexOfSelectedItem(), 5);
}

TEST_F(Headless, MenuItemsSendTheirActions) {
    // Menu items are chosen by title; the sender is the menu item itself, here the one at index 6.
    ASSERT_TRUE(backend.chooseMenuItem("Move Left"));
    ASSERT_EQ(target.actions.size(), 1u);
    EXPECT_EQ(target.actions[0].first, Action::moveLeft);
    EXPECT_EQ(target.actions[0].second, &ui.menu->itemAtIndex(6));
    // No entry has that title, so nothing is sent.
    EXPECT_FALSE(backend.chooseMenuItem("Undo"));
}

TEST(Actions, NamesReadBack) {
    // Every action from 0 to kActionCount - 1 has a name ending in a colon, and actionNamed
    // accepts it with or without the colon.
    for (int k = 0; k < platform::kActionCount; ++k) {
        const auto action = static_cast<Action>(k);
        const std::string_view name = platform::actionName(action);
        EXPECT_EQ(name.back(), ':');
        EXPECT_EQ(platform::actionNamed(name), action);
        EXPECT_EQ(platform::actionNamed(name.substr(0, name.size() - 1)), action);
    }
    EXPECT_EQ(platform::actionName(Action::alteredBounds), "alteredBounds:");
    // An unknown name yields an empty optional rather than some default action.
    EXPECT_FALSE(platform::actionNamed("frobnicate:").has_value());
}

// --- Views -------------------------------------------------------------------

TEST_F(Headless, SizeToFitGivesTenPixelsPerCharacter) {
    // Expected width is ten times the number of characters, not bytes.
    struct Case {
        const char* text;
        double width;
    };
    const Case cases[] = {
        {"", 0}, {"2*(3+4)", 70}, {"1234567890123", 130}, {"\xCF\x80\xE2\x88\x9A", 20}};
    for (const Case& c : cases) {
        // The frame is reset on every pass so the case also shows sizeToFit keeps origin and
        // height and changes only the width.
        ui.stack2->setFrame(platform::Rect{-7, 3, 120, 11});
        ui.stack2->setStringValue(c.text);
        ui.stack2->sizeToFit();
        // Extra parentheses keep the commas of the braced initializer from splitting the macro
        // arguments.
        EXPECT_EQ(ui.stack2->frame(), (platform::Rect{-7, 3, c.width, 11})) << c.text;
    }
}

TEST_F(Headless, FieldsKeepTextColourAndNumbers) {
    // The calibrated constructor keeps the four components exactly as given.
    ui.stack1->setTextColor(platform::colorWithCalibratedRed(1, 0, 0, 1));
    EXPECT_EQ(ui.stack1->textColor(), (platform::Color{1, 0, 0, 1}));
    // A bound stored in single precision comes back exactly through the field.
    ui.xMin->setDoubleValue(static_cast<double>(0.1f));
    // A float widened to double has many significant digits, so this exact comparison only holds
    // if the field keeps enough digits to round-trip the value.
    EXPECT_EQ(ui.xMin->doubleValue(), static_cast<double>(0.1f));
    ui.xMax->setDoubleValue(-12);
    // A whole number is shown without a fractional part.
    EXPECT_EQ(ui.xMax->stringValue(), "-12");
    ui.yMin->setStringValue("abc");
    // Text that is not a number reads back as zero.
    EXPECT_EQ(ui.yMin->doubleValue(), 0);
}

TEST_F(Headless, DisplayIsCounted) {
    ui.calcView->display();
    ui.calcView->display();
    ui.stack2->display();
    // Counts are per view: displaying a view adds nothing to its superview or its subviews, so
    // stack2 inside calcView leaves calcView at 2 and stack1 at 0.
    EXPECT_EQ(objects.calcView->displayCount(), 2);
    EXPECT_EQ(objects.stack2->displayCount(), 1);
    EXPECT_EQ(objects.stack1->displayCount(), 0);
}

TEST_F(Headless, TapeAppendsAndCountsUtf16Units) {
    // Length is in UTF-16 units: 3 + 6 for the first two appends, then 6 for the third where the
    // two-byte character counts as one unit, giving 15.
    platform::TextView& tape = *ui.tapeField;
    tape.replaceCharactersInRange(tape.length(), 0, "2+3");
    tape.replaceCharactersInRange(tape.length(), 0, "     \n");
    tape.replaceCharactersInRange(tape.length(), 0, "\xCF\x80    \n"); // pi
    EXPECT_EQ(tape.string(), "2+3     \n\xCF\x80    \n");
    EXPECT_EQ(tape.length(), 15u);
    // Location and length are in the same units; this replaces the '+' at index 1.
    tape.replaceCharactersInRange(1, 1, "-");
    // A location past the end appends, and the given length is ignored.
    tape.replaceCharactersInRange(100, 5, "!"); // past the end: appended
    EXPECT_EQ(tape.string(), "2-3     \n\xCF\x80    \n!");
}

TEST_F(Headless, MoveDownKeepsTheColumnAndEndsAtTheEnd) {
    // The headless type is needed for the insertion point and the move-down count.
    headless::TextView& tape = *objects.tapeField;
    tape.replaceCharactersInRange(0, 0, "ab\ncdef\ng");
    // Text inserted at the insertion point moves it along, to the end here.
    EXPECT_EQ(tape.insertionPoint(), 9u);
    struct Step {
        std::size_t from;
        std::size_t to;
    };
    // Lines "ab", "cdef", "g": a column beyond the next line's end stops
    // there; on the last line the point goes to the end.
    const Step steps[] = {{0, 3}, {1, 4}, {2, 5}, {3, 8}, {6, 9}, {8, 9}, {9, 9}};
    for (const Step& step : steps) {
        tape.setInsertionPoint(step.from);
        tape.moveDown();
        EXPECT_EQ(tape.insertionPoint(), step.to) << "from " << step.from;
    }
    // Every call counts, including those that could not move from the end.
    EXPECT_EQ(tape.moveDownCount(), 7);
    // Text inserted before the point shifts it; text after it does not.
    tape.setInsertionPoint(4);
    tape.replaceCharactersInRange(0, 0, "xy");
    // The point moves from 4 by the two inserted units to 6.
    EXPECT_EQ(tape.insertionPoint(), 6u);
    tape.replaceCharactersInRange(tape.length(), 0, "z");
    EXPECT_EQ(tape.insertionPoint(), 6u);
}

TEST_F(Headless, PopUpSelectionRules) {
    // This list starts empty; index -1 and an empty title both mean no selection.
    platform::PopUpButton& list = *ui.unitFrom;
    EXPECT_EQ(list.indexOfSelectedItem(), -1);
    EXPECT_EQ(list.titleOfSelectedItem(), "");
    list.addItemWithTitle("cm");
    list.addItemWithTitle("m");
    list.addItemWithTitle("km");
    EXPECT_EQ(list.numberOfItems(), 3);
    EXPECT_EQ(list.indexOfSelectedItem(), 0); // a freshly filled list shows its first entry
    list.selectItemAtIndex(2);
    EXPECT_EQ(list.titleOfSelectedItem(), "km");
    // Reselecting 2 first each time shows that an out-of-range index, -1 included, clears the
    // selection rather than keeping the old one.
    for (int outside : {3, -1, 99}) {
        list.selectItemAtIndex(2);
        list.selectItemAtIndex(outside);
        EXPECT_EQ(list.indexOfSelectedItem(), -1) << outside;
        EXPECT_EQ(list.titleOfSelectedItem(), "");
    }
    EXPECT_EQ(list.itemTitleAtIndex(1), "m");
    // An index past the end gives an empty title rather than failing.
    EXPECT_EQ(list.itemTitleAtIndex(3), "");
    list.selectItemAtIndex(1);
    // Emptying the list also clears its selection; the next added entry is selected, as in a
    // freshly filled list.
    list.removeAllItems();
    EXPECT_EQ(list.numberOfItems(), 0);
    EXPECT_EQ(list.indexOfSelectedItem(), -1);
    list.addItemWithTitle("N");
    EXPECT_EQ(list.titleOfSelectedItem(), "N");
}

TEST_F(Headless, ImagesAreKnownByNameAndShownInImageViews) {
    // imageNamed hands out one object per name: the same pointer for the same name and a different
    // one for another name.
    platform::Image* active = platform::imageNamed("active.png");
    ASSERT_NE(active, nullptr);
    EXPECT_EQ(platform::imageNamed("active.png"), active);
    EXPECT_NE(platform::imageNamed("inactive.png"), active);
    // The record reports no image name until an image is set.
    EXPECT_EQ(objects.activeIcon->imageName(), "");
    ui.activeIcon->setImage(active);
    EXPECT_EQ(ui.activeIcon->image(), active);
    EXPECT_EQ(objects.activeIcon->imageName(), "active.png");
    EXPECT_EQ(objects.activeIcon->setImageCount(), 1);
    // Setting an image writes a journal line with the view's name and the image's name.
    EXPECT_EQ(backend.journal().lines().back(), "activeIcon setImage active.png");
}

// --- Windows and the application ----------------------------------------------

TEST_F(Headless, KeyWindowPassesToTheFrontMostWhenClosed) {
    // The key window is the front-most visible window.
    platform::Window* tape = ui.tapeField->window();
    platform::Window* graph = ui.graphView->window();
    platform::Window* units = ui.unitWindow;
    tape->makeKeyAndOrderFront();
    EXPECT_TRUE(tape->isVisible());
    EXPECT_TRUE(tape->isKeyWindow());
    graph->makeKeyAndOrderFront();
    units->makeKeyAndOrderFront();
    EXPECT_FALSE(tape->isKeyWindow());
    EXPECT_EQ(platform::application().keyWindow(), units);
    // Reordering leaves the windows tape, units, graph from front to back, which the closing loop
    // then walks.
    tape->makeKeyAndOrderFront(); // already visible: to the front again
    // Closing the key window again and again closes the windows front to back.
    const platform::Window* order[] = {tape, units, graph};
    for (const platform::Window* expected : order) {
        platform::Window* key = platform::application().keyWindow();
        ASSERT_EQ(key, expected);
        key->performClose();
        EXPECT_FALSE(key->isVisible());
        EXPECT_FALSE(key->isKeyWindow());
    }
    // Once the last visible window closes there is no key window.
    EXPECT_EQ(platform::application().keyWindow(), nullptr);
}

// Closing a window that is not key leaves the key where it is.
TEST_F(Headless, ClosingAnotherWindowKeepsTheKey) {
    ui.prefsWindow->makeKeyAndOrderFront();
    ui.boundsWindow->makeKeyAndOrderFront();
    ui.prefsWindow->performClose();
    EXPECT_TRUE(ui.boundsWindow->isKeyWindow());
    ui.prefsWindow->performClose(); // not on screen: nothing changes
    EXPECT_TRUE(ui.boundsWindow->isVisible());
}

// Subscribes to both activation notifications on the default centre and keeps their names in
// posting order.
struct ActivityLog {
    std::vector<std::string> names;
    ActivityLog() {
        for (auto name :
             {platform::kApplicationDidBecomeActive, platform::kApplicationDidResignActive}) {
            platform::defaultCenter().addObserver(
                name, [this](const platform::Notification& n) { names.push_back(n.name); });
        }
    }
};

// The application starts inactive; repeated activation or deactivation posts nothing, so exactly
// three notifications arrive for three real changes.
TEST_F(Headless, ActivationPostsOnlyOnChange) {
    ActivityLog log;
    platform::Application& app = platform::application();
    EXPECT_FALSE(app.isActive());
    app.activateIgnoringOtherApps(true);
    app.activateIgnoringOtherApps(true);
    EXPECT_TRUE(app.isActive());
    backend.deactivate();
    backend.deactivate();
    EXPECT_FALSE(app.isActive());
    backend.activate();
    // The notification names are compared as literal strings, so the constants must carry exactly
    // these values.
    EXPECT_EQ(log.names, (std::vector<std::string>{"NSApplicationDidBecomeActiveNotification",
                                                   "NSApplicationDidResignActiveNotification",
                                                   "NSApplicationDidBecomeActiveNotification"}));
}

// Hiding takes every visible window off screen, clears the key window and resigns activation.
TEST_F(Headless, HideResignsAndActivationBringsTheWindowsBack) {
    ActivityLog log;
    platform::Application& app = platform::application();
    app.activateIgnoringOtherApps(true);
    ui.unitWindow->makeKeyAndOrderFront();
    ui.tapeField->window()->makeKeyAndOrderFront();
    app.hide();
    EXPECT_FALSE(app.isActive());
    EXPECT_FALSE(ui.unitWindow->isVisible());
    EXPECT_FALSE(ui.tapeField->window()->isVisible());
    EXPECT_EQ(app.keyWindow(), nullptr);
    EXPECT_EQ(log.names.back(), platform::kApplicationDidResignActive);
    app.hide(); // already inactive: no second notification
    EXPECT_EQ(log.names.size(), 2u);

    // Reactivating brings the hidden windows back and restores the key window from before the
    // hide.
    app.activateIgnoringOtherApps(true);
    EXPECT_TRUE(app.isActive());
    EXPECT_TRUE(ui.unitWindow->isVisible());
    EXPECT_EQ(app.keyWindow(), ui.tapeField->window());
    // Deactivation by another program leaves the windows on screen.
    backend.deactivate();
    EXPECT_TRUE(ui.unitWindow->isVisible());
}

// A window closed while hidden is not brought back, and the key passes to the window that remains.
TEST_F(Headless, AWindowClosedWhileHiddenStaysClosed) {
    ui.unitWindow->makeKeyAndOrderFront();
    ui.prefsWindow->makeKeyAndOrderFront();
    platform::application().hide();
    ui.prefsWindow->performClose();
    backend.activate();
    EXPECT_FALSE(ui.prefsWindow->isVisible());
    EXPECT_TRUE(ui.unitWindow->isKeyWindow());
}

TEST_F(Headless, TheDesktopWritesItsPartInTheJournal) {
    // Only lines from here on are compared; earlier ones come from loading the interface.
    const std::size_t start = backend.journal().lines().size();
    platform::Application& app = platform::application();
    ui.unitWindow->makeKeyAndOrderFront();
    // The flag is written as 0 in its journal line.
    app.activateIgnoringOtherApps(false);
    app.hide();
    backend.activate(); // the hidden window comes back: no line of its own
    ui.unitWindow->performClose();
    backend.deactivate();
    // The event still names the window even though it is off screen, and this click does not bring
    // it back.
    backend.clickMouse(ui.unitWindow); // no sink: the default dispatch; the window is gone
    EXPECT_EQ(journalSince(start),
              (std::vector<std::string>{
                  "Units makeKeyAndOrderFront", "activateIgnoringOtherApps 0", "hide",
                  "desktop activates the program", "Units performClose",
                  "desktop gives the focus to another program", "event leftMouseDown window Units",
                  "defaultDispatch leftMouseDown window Units"}));
    EXPECT_FALSE(ui.unitWindow->isVisible());
}

TEST_F(Headless, TerminateIsRecorded) {
    // The backend's own application exposes isTerminated, which the platform interface does not.
    EXPECT_FALSE(backend.application().isTerminated());
    platform::application().terminate();
    EXPECT_TRUE(backend.application().isTerminated());
    // After terminate, run returns 0 straight away.
    EXPECT_EQ(platform::application().run(), 0);
}

// --- Events --------------------------------------------------------------------

TEST_F(Headless, EventsReachTheSinkWithTheirDetails) {
    // With a sink installed, every event goes to the sink first.
    RecordingSink sink;
    platform::application().setEventSink(&sink);
    platform::Window* tape = ui.tapeField->window();
    // The arguments are the characters, the modifier flags, whether the key repeats, and the
    // window.
    backend.pressKey(u"B", platform::modifier::command | platform::modifier::shift, true, tape);
    // Each character becomes its own key event: three events here, the last holding two UTF-16
    // units, plus the press before and the click after for five in all.
    backend.typeText("2\xCF\x80\xF0\x9F\x98\x80"); // 2, pi, one character of two units
    backend.clickMouse();
    ASSERT_EQ(sink.events.size(), 5u);
    const Event& key = sink.events[0];
    EXPECT_EQ(key.type(), EventType::keyDown);
    // Event types are checked by their raw numbers as well as by name.
    EXPECT_EQ(static_cast<int>(key.type()), 10);
    EXPECT_EQ(key.characters(), u"B");
    EXPECT_EQ(key.modifierFlags() & 0x100000u, 0x100000u);
    EXPECT_TRUE(key.isARepeat());
    EXPECT_EQ(key.window(), tape);
    EXPECT_EQ(key.window()->delegate(), &controller);
    EXPECT_EQ(sink.events[1].characters(), u"2");
    EXPECT_EQ(sink.events[2].characters()[0], 960);
    EXPECT_EQ(sink.events[3].characters().size(), 2u);
    EXPECT_FALSE(sink.events[1].isARepeat());
    // Typed text without a window argument carries no window.
    EXPECT_EQ(sink.events[1].window(), nullptr);
    EXPECT_EQ(static_cast<int>(sink.events[4].type()), 1);
    EXPECT_EQ(sink.events[4].window(), nullptr);
    // The sink did not ask for the default dispatch.
    EXPECT_TRUE(backend.defaultDispatchedEvents().empty());
}

// With passOn set, every event the sink sees also goes on to the default dispatch.
TEST_F(Headless, DefaultDispatchOnlyWhenAskedAndWithoutSink) {
    RecordingSink sink;
    sink.passOn = true;
    platform::application().setEventSink(&sink);
    ui.prefsWindow->makeKeyAndOrderFront();
    ui.boundsWindow->makeKeyAndOrderFront();
    backend.clickMouse(ui.prefsWindow); // a click on a window brings it forward
    EXPECT_TRUE(ui.prefsWindow->isKeyWindow());
    backend.pressKey(u'5', 0, false, ui.boundsWindow);
    const auto& dispatched = backend.defaultDispatchedEvents();
    // dispatched is a reference to the backend's list, so it grows with the later press as well.
    ASSERT_EQ(dispatched.size(), 2u);
    EXPECT_EQ(dispatched[1].characters(), u"5");
    EXPECT_EQ(dispatched[1].window(), ui.boundsWindow);

    // Without a sink, events go straight to the default dispatch; the sink sees nothing new, while
    // deliveredEvents counts all three.
    platform::application().setEventSink(nullptr);
    backend.pressKey(u'6');
    EXPECT_EQ(dispatched.size(), 3u);
    EXPECT_EQ(sink.events.size(), 2u);
    EXPECT_EQ(backend.deliveredEvents().size(), 3u);
}

TEST_F(Headless, HotKeyPressesArriveOnlyForRegisteredCombinations) {
    RecordingSink sink;
    platform::application().setEventSink(&sink);
    // pressHotKey reports whether an event was delivered; with nothing registered, none is.
    EXPECT_FALSE(backend.pressHotKey());
    platform::HotKeyRef ref = nullptr;
    ASSERT_EQ(platform::registerHotKey(53, 0x100, platform::fourCharCode("qxtb"), 0, &ref), 0);
    EXPECT_FALSE(backend.pressHotKey(49, 0x100));
    EXPECT_TRUE(backend.pressHotKey(53, 0x100));
    // Without arguments it succeeds once some combination is registered.
    EXPECT_TRUE(backend.pressHotKey());
    platform::unregisterHotKey(ref);
    EXPECT_FALSE(backend.pressHotKey(53, 0x100));
    // Only the two accepted presses produced events; refused ones deliver nothing.
    ASSERT_EQ(sink.events.size(), 2u);
    for (const Event& event : sink.events) {
        // Hot key events are checked by raw type and subtype numbers, and they belong to no
        // window.
        EXPECT_EQ(static_cast<int>(event.type()), 14);
        EXPECT_EQ(event.subtype(), 6);
        EXPECT_EQ(event.window(), nullptr);
    }
}

// --- Hot keys ------------------------------------------------------------------

TEST_F(Headless, HotKeyRegistrationsAndTheirLog) {
    // The backend's hot key service, which records the current registrations and every call.
    headless::HotKeys& service = backend.hotKeyService();
    const std::uint32_t qxtb = platform::fourCharCode("qxtb");
    // The first character goes in the top byte, the last in the bottom byte.
    EXPECT_EQ(qxtb, (std::uint32_t{'q'} << 24) | (std::uint32_t{'x'} << 16) |
                        (std::uint32_t{'t'} << 8) | std::uint32_t{'b'});
    platform::HotKeyRef first = nullptr;
    platform::HotKeyRef second = nullptr;
    EXPECT_EQ(platform::registerHotKey(53, 0x100, qxtb, 0, &first), platform::hotKeyStatus::ok);
    EXPECT_EQ(platform::registerHotKey(49, 0x900, qxtb, 0, &second), platform::hotKeyStatus::ok);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Current registrations are kept in the order they were made.
    ASSERT_EQ(service.current().size(), 2u);
    EXPECT_EQ(service.current()[1]->keyCode, 49u);
    EXPECT_EQ(service.current()[1]->modifiers, 0x900u);
    EXPECT_EQ(service.current()[1]->signature, qxtb);

    // The same combination twice is refused and the reference left alone.
    platform::HotKeyRef again = first;
    EXPECT_EQ(platform::registerHotKey(53, 0x100, qxtb, 0, &again), platform::hotKeyStatus::taken);
    EXPECT_EQ(again, first);

    EXPECT_EQ(platform::unregisterHotKey(first), platform::hotKeyStatus::ok);
    // A reference already unregistered, and a null one, are both refused with the same status.
    EXPECT_EQ(platform::unregisterHotKey(first), platform::hotKeyStatus::invalidReference);
    EXPECT_EQ(platform::unregisterHotKey(nullptr), platform::hotKeyStatus::invalidReference);
    ASSERT_EQ(service.current().size(), 1u);
    EXPECT_EQ(service.current()[0], second);

    using Kind = headless::HotKeyCall::Kind;
    const auto& calls = service.calls();
    // Failed calls are logged too: the refused registration and both refused unregistrations make
    // six entries.
    ASSERT_EQ(calls.size(), 6u);
    const Kind kinds[] = {Kind::registration,   Kind::registration,   Kind::registration,
                          Kind::unregistration, Kind::unregistration, Kind::unregistration};
    for (std::size_t k = 0; k < calls.size(); ++k) EXPECT_EQ(calls[k].kind, kinds[k]) << k;
    // The refused registration logs no reference, and the next entry is the successful removal of
    // first.
    EXPECT_EQ(calls[2].ref, nullptr);
    EXPECT_EQ(calls[3].ref, first);
}

// failNextRegistration makes exactly one later registration return the given status.
TEST_F(Headless, ATestCanMakeTheNextRegistrationFail) {
    headless::HotKeys& service = backend.hotKeyService();
    service.failNextRegistration(platform::hotKeyStatus::unsupported);
    int placeholder = 0;
    // The marker is only compared, as a distinct non-null value that shows whether registerHotKey
    // wrote to ref.
    auto* marker = reinterpret_cast<platform::HotKeyRef>(&placeholder);
    platform::HotKeyRef ref = marker;
    EXPECT_EQ(platform::registerHotKey(18, 0x300, 0, 0, &ref), platform::hotKeyStatus::unsupported);
    EXPECT_EQ(ref, marker); // left as it was
    EXPECT_TRUE(service.current().empty());
    // Only the next one fails.
    EXPECT_EQ(platform::registerHotKey(18, 0x300, 0, 0, &ref), platform::hotKeyStatus::ok);
    EXPECT_NE(ref, marker);
}

// --- Status bar ----------------------------------------------------------------

TEST_F(Headless, StatusItemsRecordLengthViewMenuAndOrder) {
    // The arguments are the length and the priority.
    platform::StatusBar& bar = platform::systemStatusBar();
    platform::StatusItem* right = bar.statusItemWithLength(0, 49151);
    platform::StatusItem* left = bar.statusItemWithLength(0, 0);
    right->setLength(160);
    right->setView(ui.calcView);
    right->setMenu(ui.menu);
    EXPECT_EQ(right->length(), 160);
    EXPECT_EQ(right->view(), ui.calcView);
    EXPECT_EQ(right->menu(), ui.menu);
    EXPECT_EQ(right->priority(), 49151);
    EXPECT_EQ(left->length(), 0);
    std::vector<headless::StatusItem*> onBar = backend.systemStatusBar().items();
    ASSERT_EQ(onBar.size(), 2u);
    // Order on the bar follows priority, not creation: left was created second yet stands first.
    EXPECT_EQ(onBar[0], left); // priority 0 stands at the left
    EXPECT_EQ(onBar[1], right);

    bar.removeStatusItem(right);
    onBar = backend.systemStatusBar().items();
    ASSERT_EQ(onBar.size(), 1u);
    EXPECT_EQ(onBar[0], left);
    // A removed item can still be looked at.
    ASSERT_EQ(backend.systemStatusBar().allItems().size(), 2u);
    EXPECT_TRUE(backend.systemStatusBar().allItems()[0]->isRemoved());
    EXPECT_EQ(right->view(), ui.calcView);
}

TEST_F(Headless, JournalKeepsTheOrderOfCallsAcrossObjects) {
    // Items are numbered in the journal from 1 within this backend, and log text is written quoted
    // with the newline escaped.
    const std::size_t start = backend.journal().lines().size();
    platform::StatusItem* item = platform::systemStatusBar().statusItemWithLength(0, 49151);
    item->setLength(22);
    item->setView(ui.smallView);
    platform::standardUserDefaults().setInteger(0, "collapsed");
    platform::beep();
    platform::log("Force\n");
    platform::application().terminate();
    EXPECT_EQ(journalSince(start),
              (std::vector<std::string>{"statusItemWithLength 0 priority 49151 -> item 1",
                                        "item 1 setLength 22", "item 1 setView smallView",
                                        "setInteger 0 collapsed", "beep", "log \"Force\\n\"",
                                        "terminate"}));
}

// --- Clipboard, feedback --------------------------------------------------------

TEST_F(Headless, PasteboardHoldsExactlyTheDeclaredData) {
    // The general pasteboard accepts data only for types declared beforehand.
    platform::Pasteboard& board = platform::generalPasteboard();
    const std::vector<std::string> types{std::string(platform::kStringPboardType)};
    EXPECT_FALSE(board.setData("x", platform::kStringPboardType)); // not declared yet
    // declareTypes returns a count that grows with each declaration and records the given owner.
    const long count = board.declareTypes(types, &controller);
    // The explicit length keeps exactly five bytes, including one outside ASCII, and they come
    // back byte for byte.
    EXPECT_TRUE(board.setData(std::string_view("3.14\xB9", 5), platform::kStringPboardType));
    // An undeclared type is refused even after the declaration.
    EXPECT_FALSE(board.setData("x", "image/png"));
    headless::Pasteboard& recorded = backend.generalPasteboard();
    EXPECT_EQ(recorded.dataForType(platform::kStringPboardType), std::string("3.14\xB9"));
    EXPECT_EQ(recorded.owner(), &controller);
    EXPECT_FALSE(recorded.dataForType("image/png").has_value());
    // A new declaration empties the clipboard.
    EXPECT_GT(board.declareTypes(types, nullptr), count);
    EXPECT_FALSE(recorded.dataForType(platform::kStringPboardType).has_value());
}

TEST_F(Headless, BeepsAndLogLinesAreCounted) {
    platform::beep();
    platform::beep();
    platform::log("Force\n");
    platform::log("Distance\n");
    // Each beep and each log line is kept by the backend for inspection.
    EXPECT_EQ(backend.beepCount(), 2);
    EXPECT_EQ(backend.logLines(), (std::vector<std::string>{"Force\n", "Distance\n"}));
}

// --- Defaults store ---------------------------------------------------------------

TEST_F(Headless, DefaultsAnswerZeroForAbsentKeysAndConvertBetweenTypes) {
    // Absent keys answer zero for both integer and float reads.
    platform::UserDefaults& store = platform::standardUserDefaults();
    EXPECT_EQ(store.integerForKey("hotKey"), 0);
    EXPECT_EQ(store.floatForKey("xMin"), 0.0f);
    store.setInteger(-1, "hotKey");
    store.setFloat(-12.75f, "xMin");
    EXPECT_EQ(store.integerForKey("hotKey"), -1);
    EXPECT_EQ(store.floatForKey("xMin"), -12.75f);
    // -12.75 read as an integer becomes -12.
    EXPECT_EQ(store.integerForKey("xMin"), -12); // toward zero
    EXPECT_EQ(store.floatForKey("hotKey"), -1.0f);
    store.setFloat(1e30f, "huge");
    // A float too large for long reads as the largest long instead of overflowing.
    EXPECT_EQ(store.integerForKey("huge"), std::numeric_limits<long>::max());
    store.setInteger(2, "xMin"); // a key holds one value of either type
    EXPECT_EQ(store.floatForKey("xMin"), 2.0f);
}

// Each test gets its own file named after the test; SetUp and TearDown remove it, so a test starts
// with no file and leaves none, and a failed removal is ignored.
class HeadlessDefaultsFile : public Headless {
  protected:
    std::string path = ::testing::TempDir() + "tallywick-defaults-" +
                       ::testing::UnitTest::GetInstance()->current_test_info()->name();
    void SetUp() override { std::remove(path.c_str()); }
    void TearDown() override { std::remove(path.c_str()); }

    // Reads the whole file; a missing file gives an empty string.
    static std::string contents(const std::string& file) {
        std::ifstream in(file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

TEST_F(HeadlessDefaultsFile, EveryChangeIsOnDiskAndReadsBackExactly) {
    headless::UserDefaults& store = backend.standardUserDefaults();
    ASSERT_TRUE(store.bindToFile(path)); // no file yet: an empty store
    store.setInteger(6, "hotKey");
    // Each change is written at once as one key=type:value line.
    EXPECT_EQ(contents(path), "hotKey=integer:6\n");
    // The values cover the smallest positive float, the largest float and negative zero, so only
    // an exact round-trip passes.
    const float bounds[] = {0.1f, -12.0f, 1e-45f, 3.4028235e38f, -0.0f};
    const char* keys[] = {"xMin", "xMax", "yMin", "yMax", "negativeZero"};
    for (int k = 0; k < 5; ++k) store.setFloat(bounds[k], keys[k]);
    store.setInteger(1, "left");

    headless::Journal journal;
    // A second store with its own journal reads the same file, as the program would on its next
    // start.
    headless::UserDefaults next(journal); // the next start of the program
    ASSERT_TRUE(next.bindToFile(path));
    EXPECT_EQ(next.values(), store.values());
    for (int k = 0; k < 5; ++k) {
        const float back = next.floatForKey(keys[k]);
        // memcmp compares the bits, so -0.0 must come back as -0.0; == would also accept +0.0.
        EXPECT_EQ(std::memcmp(&back, &bounds[k], sizeof back), 0) << keys[k];
    }
    EXPECT_EQ(next.integerForKey("hotKey"), 6);
    EXPECT_FALSE(store.writeFailed());
}

TEST_F(HeadlessDefaultsFile, LinesThatDoNotParseAreSkipped) {
    {
        // The stream is closed at the end of the block, so the file is complete before it is
        // bound.
        std::ofstream out(path);
        out << "hotKey=integer:3\n"
               "left=integer:1.5\n" // not an integer
               "xMin=float:-12\r\n" // a line end from another system
               "noValue\n"
               "=integer:4\n"          // no key
               "trigMode=text:1\n"     // unknown type
               "yMax=float:9 extra\n"; // trailing text
    }
    headless::UserDefaults& store = backend.standardUserDefaults();
    ASSERT_TRUE(store.bindToFile(path));
    // Only hotKey and xMin survive, the latter despite its carriage return; every other line is
    // dropped whole.
    EXPECT_EQ(store.values().size(), 2u);
    EXPECT_EQ(store.integerForKey("hotKey"), 3);
    EXPECT_EQ(store.floatForKey("xMin"), -12.0f);
    // A line with a malformed value adds no key at all.
    EXPECT_FALSE(store.contains("left"));
}

TEST_F(HeadlessDefaultsFile, OnlyARegularFileIsRead) {
    headless::UserDefaults& store = backend.standardUserDefaults();
    store.setInteger(4, "hotKey");
    // Binding to a directory fails and keeps the values already held.
    EXPECT_FALSE(store.bindToFile(::testing::TempDir())); // a directory
    EXPECT_EQ(store.integerForKey("hotKey"), 4);          // the store is left as it was
    // Creates an empty regular file at the path.
    std::ofstream(path).close();
    // A successful bind replaces the held values with the file's, so hotKey 4 is gone.
    EXPECT_TRUE(store.bindToFile(path)); // an empty file is an empty store
    EXPECT_TRUE(store.values().empty());
}

// --- Timers and notifications --------------------------------------------------

TEST_F(Headless, TimersRunOnlyWhenFiredOrTicked) {
    int decrements = 0;
    int others = 0;
    // Timers take an interval and a callback; nothing drives them but fire and the backend's tick.
    platform::Timer* display = platform::scheduledTimer(0.5, [&] { ++decrements; });
    EXPECT_EQ(display->timeInterval(), 0.5);
    EXPECT_EQ(decrements, 0); // nothing runs by itself
    display->fire();
    EXPECT_EQ(decrements, 1);
    // A timer made during a tick waits for the next one.
    platform::scheduledTimer(1, [&] {
        ++others;
        platform::scheduledTimer(1, [&] { others += 100; });
    });
    // Trace: this tick runs display (decrements 2) and the outer timer (others 1), which schedules
    // the inner one.
    backend.tick();
    EXPECT_EQ(decrements, 2);
    EXPECT_EQ(others, 1);
    // Both the outer and the inner timer run on this tick, giving 1 + 1 + 100 = 102; timers keep
    // running on each tick.
    backend.tick();
    EXPECT_EQ(others, 102);
    display->invalidate();
    // After invalidate, neither tick nor fire runs the timer, so decrements stays at 3.
    backend.tick();
    display->fire();
    EXPECT_EQ(decrements, 3);
    EXPECT_FALSE(display->isValid());
}

TEST(NotificationCenter, ObserversRunInOrderAndChangesWaitForTheNextPost) {
    // A standalone centre, needing no backend.
    platform::NotificationCenter center;
    std::vector<std::string> calls;
    platform::NotificationCenter::ObserverId second = 0;
    // During a post, this observer adds a new one and removes the second. The first post shows the
    // removal taking effect within that same post, while the added observer is first called on the
    // next post. Observers for other names, such as "pong", are not called.
    center.addObserver("ping", [&](const platform::Notification& n) {
        calls.push_back("first " + n.name);
        center.addObserver("ping", [&](const platform::Notification&) { calls.push_back("late"); });
        center.removeObserver(second);
    });
    second = center.addObserver("ping",
                                [&](const platform::Notification&) { calls.push_back("second"); });
    center.addObserver("pong", [&](const platform::Notification&) { calls.push_back("pong"); });
    center.postNotification("ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"first ping"}));
    calls.clear();
    center.postNotification("ping");
    EXPECT_EQ(calls, (std::vector<std::string>{"first ping", "late"}));
}

// --- Drawing ---------------------------------------------------------------------

TEST_F(Headless, TheLastDrawingHoldsEveryStroke) {
    // step is captured by reference, so each display draws with its current value.
    int step = 1;
    ui.graphView->setDrawRect([&](const platform::Rect&) {
        platform::BezierPath axis = platform::bezierPath();
        axis.setLineWidth(0.5f);
        axis.moveToPoint({0, 90});
        axis.lineToPoint({240, 90});
        axis.stroke();
        platform::BezierPath segment = platform::bezierPath();
        segment.moveToPoint({0, static_cast<float>(step)});
        segment.lineToPoint({2, static_cast<float>(step + 1)});
        segment.stroke();
    });
    // Nothing is drawn until display is called.
    EXPECT_EQ(backend.canvas().drawCount(), 0);
    ui.graphView->display();
    step = 7;
    ui.graphView->display();
    // lastDrawing holds only the strokes of the most recent display: two paths, carrying the step
    // 7 values.
    const std::vector<platform::BezierPath>& drawing = backend.canvas().lastDrawing();
    ASSERT_EQ(drawing.size(), 2u);
    EXPECT_EQ(drawing[0].lineWidth(), 0.5f);
    EXPECT_EQ(drawing[1].lineWidth(), 1.0f); // the default width
    using Kind = platform::BezierPath::Element::Kind;
    EXPECT_EQ(drawing[1].elements(), (std::vector<platform::BezierPath::Element>{
                                         {Kind::moveTo, {0, 7}}, {Kind::lineTo, {2, 8}}}));
    EXPECT_EQ(backend.canvas().drawCount(), 2);
    // The canvas names the view by its description name, "graph".
    EXPECT_EQ(backend.canvas().lastView(), "graph");
    EXPECT_EQ(objects.graphView->displayCount(), 2);
}

TEST_F(Headless, AWindowComingOnScreenDrawsItsViews) {
    int draws = 0;
    // The dirty rectangle is the whole 240 by 180 view.
    ui.graphView->setDrawRect([&](const platform::Rect& dirty) {
        ++draws;
        EXPECT_EQ(dirty, (platform::Rect{0, 0, 240, 180}));
    });
    platform::Window* window = ui.graphView->window();
    window->makeKeyAndOrderFront();
    window->makeKeyAndOrderFront(); // already on screen: no new drawing
    EXPECT_EQ(draws, 1);
    platform::application().hide();
    backend.activate();
    // Coming back after a hide draws the window's views again.
    EXPECT_EQ(draws, 2);
    // Drawing caused by windows coming on screen does not add to the count of the program's
    // display calls.
    EXPECT_EQ(objects.graphView->displayCount(), 0); // the program did not ask
}

TEST_F(Headless, StrokesOutsideADrawingDrawNothing) {
    platform::BezierPath path = platform::bezierPath();
    path.moveToPoint({1, 1});
    path.lineToPoint({2, 2});
    path.stroke();
    // A stroke outside any drawing is only counted, and it is added to no drawing.
    EXPECT_EQ(backend.canvas().strokesOutsideDrawing(), 1);
    EXPECT_TRUE(backend.canvas().lastDrawing().empty());
}

// --- Backend selection -----------------------------------------------------------

TEST(BackendSelection, FreeFunctionsUseTheCurrentBackendAndScopesRestoreIt) {
    // Scopes nest: the inner scope makes inner current and restores outer on leaving, so each
    // backend gets two of the four beeps.
    headless::Backend outer;
    headless::Backend inner;
    platform::BackendScope outerScope(outer);
    platform::beep();
    {
        platform::BackendScope innerScope(inner);
        platform::beep();
        platform::beep();
    }
    platform::beep();
    EXPECT_EQ(outer.beepCount(), 2);
    EXPECT_EQ(inner.beepCount(), 2);
}

TEST(BackendSelection, UsingThePlatformWithoutABackendStops) {
    // A plain test sets no backend, so the call ends the process with a message matching this
    // text; the death test runs it in a child process.
    EXPECT_DEATH(platform::beep(), "no platform backend");
}

} // namespace
