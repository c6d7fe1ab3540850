// The application object and start-up on the headless backend: the order of
// start-up, the routing of events, activation, the hot key and the timer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/state.h"
#include "engine/evaluator.h"
#include "graph/graph_data.h"
#include "platform/headless/backend.h"

namespace {

namespace headless = platform::headless;
using platform::Event;
using platform::EventType;

class Started : public ::testing::Test {
  protected:
    // Starts the program; answers what start-up printed.
    std::string start() {
        testing::internal::CaptureStdout();
        program.start();
        ui = backend.interfaceObjects();
        return testing::internal::GetCapturedStdout();
    }
    static std::string printed(const std::function<void()>& doing) {
        testing::internal::CaptureStdout();
        doing();
        return testing::internal::GetCapturedStdout();
    }
    void send(Event event) { backend.sendEvent(event); }
    headless::StatusItem& item() { return *backend.systemStatusBar().items().at(0); }
    platform::Application& application() { return backend.application(); }
    std::size_t dispatched() { return backend.defaultDispatchedEvents().size(); }

    headless::Backend backend;
    platform::BackendScope scope{backend};
    Program program;
    Tallywick& controller = program.controller;
    headless::InterfaceObjects* ui = nullptr;
};

TEST_F(Started, StartUpOfAnEmptyStoreRunsItsStepsInOrder) {
    EXPECT_EQ(start(), "Force\nDistance\nTemperature\nN\ndyne\n"
                       "Installing hotKey 0\nHotKey created with OSStatus: 0\n");
    EXPECT_EQ(backend.logLines(), std::vector<std::string>{"Force\n"});
    // Preferences (storing the default bounds), the tables and unit lists
    // (the log line), the status item, the hot key, the angle icon, the timer.
    const std::vector<std::string> journal = {
        "loadInterface",
        "setFloat -12 xMin",
        "setFloat 12 xMax",
        "setFloat -9 yMin",
        "setFloat 9 yMax",
        "log \"Force\\n\"",
        "statusItemWithLength 0 priority 49151 -> item 1",
        "item 1 setView calcView",
        "item 1 setMenu menu",
        "item 1 setLength 160",
        "item 1 setView calcView",
        "registerHotKey 53 0x100 'qxtb' 0 -> status 0 ref 1",
        "trigIcon setImage rad.png",
        "modeIcon setImage alg.png",
        "scheduledTimer 0.5",
    };
    EXPECT_EQ(backend.journal().lines(), journal);

    EXPECT_EQ(controller.fullLength, 160);
    EXPECT_EQ(controller.userDefaults, &backend.standardUserDefaults());
    EXPECT_EQ(graphing::graphEQ[0], '\0');
    EXPECT_EQ(ui->hotKeyPopUp->indexOfSelectedItem(), 0);
    EXPECT_EQ(controller.outRef, backend.hotKeyService().current().at(0));
    EXPECT_EQ(controller.menuStatusItem, &item());
    EXPECT_GE(ui->calcView->displayCount(), 1);
    EXPECT_EQ(ui->xMin->stringValue(), "-12");
    EXPECT_EQ(engine::np, -1);
    EXPECT_EQ(shell::initialized, 0); // no event yet
}

TEST_F(Started, TheTimerRunsOnceAtStartAndThenOnEveryTick) {
    // An error countdown in progress shows when decrement runs.
    calc::timer = 2;
    start();
    ASSERT_NE(controller.displayTimer, nullptr);
    EXPECT_EQ(controller.displayTimer->timeInterval(), 0.5);
    EXPECT_EQ(backend.timers().all().size(), 1u);
    EXPECT_EQ(backend.timers().all()[0], controller.displayTimer);
    EXPECT_EQ(backend.timers().all()[0]->fireCount(), 1);
    EXPECT_EQ(calc::timer, 1);
    backend.tick();
    EXPECT_EQ(calc::timer, 0);
    EXPECT_EQ(backend.timers().all()[0]->fireCount(), 2);
    backend.tick();
    backend.tick();
    EXPECT_EQ(backend.timers().all()[0]->fireCount(), 4);
}

// A store as a previous run or the user left it, and what start-up makes of it.
struct StoredPreferences {
    const char* name;
    long hotKey, trigMode, left;
    int selectedEntry;
    const char* hotKeyLines;
    int priority;
    const char* angleIcon;
};

class StartUpWithStore : public Started, public ::testing::WithParamInterface<StoredPreferences> {};

TEST_P(StartUpWithStore, AppliesTheStoredPreferences) {
    const StoredPreferences& p = GetParam();
    backend.standardUserDefaults().setInteger(p.hotKey, "hotKey");
    backend.standardUserDefaults().setInteger(p.trigMode, "trigMode");
    backend.standardUserDefaults().setInteger(p.left, "left");
    EXPECT_EQ(start(), std::string("Force\nDistance\nTemperature\nN\ndyne\n") + p.hotKeyLines);
    EXPECT_EQ(ui->hotKeyPopUp->indexOfSelectedItem(), p.selectedEntry);
    EXPECT_EQ(item().priority(), p.priority);
    EXPECT_EQ(item().view(), controller.calcView); // always expanded at start
    EXPECT_EQ(ui->trigIcon->imageName(), p.angleIcon);
}

INSTANTIATE_TEST_SUITE_P(
    Stores, StartUpWithStore,
    ::testing::Values(StoredPreferences{"Defaults", 0, 0, 0, 0,
                                        "Installing hotKey 0\nHotKey created with OSStatus: 0\n",
                                        49151, "rad.png"},
                      StoredPreferences{"SpaceDegreesLeft", 6, 1, 1, 6,
                                        "Installing hotKey 6\nHotKey created with OSStatus: 0\n", 0,
                                        "deg.png"},
                      StoredPreferences{"UnknownHotKey", 7, 2, 2, -1,
                                        "Installing hotKey 7\n!!! Undefined HotKey Type!\n"
                                        "HotKey created with OSStatus: -50\n",
                                        49151, "deg.png"}),
    [](const auto& info) { return std::string(info.param.name); });

// Events of every kind: the first one registers the activation observers,
// and no later one registers them again.
struct FirstEvent {
    const char* name;
    std::function<Event(headless::InterfaceObjects&)> make;
};

class FirstEventOfAnyKind : public Started, public ::testing::WithParamInterface<FirstEvent> {};

TEST_P(FirstEventOfAnyKind, RegistersTheObserversExactlyOnce) {
    start();
    // Activation before the first event goes unobserved.
    EXPECT_EQ(printed([&] { backend.activate(); }), "");
    EXPECT_EQ(ui->activeIcon->imageName(), "");
    // Each kind twice: the hot key then hides and shows the program again.
    printed([&] {
        for (int k = 0; k < 2; ++k) send(GetParam().make(*ui));
    });
    EXPECT_EQ(shell::initialized, 1);
    ASSERT_TRUE(application().isActive());
    EXPECT_EQ(printed([&] {
                  backend.deactivate();
                  backend.activate();
              }),
              "0\n1\n");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, FirstEventOfAnyKind,
    ::testing::Values(
        FirstEvent{"Key", [](auto&) { return Event::keyDown(u"5", 0, false, nullptr); }},
        FirstEvent{"CommandKey",
                   [](auto&) {
                       return Event::keyDown(u"x", platform::modifier::command, false, nullptr);
                   }},
        FirstEvent{"ClickOnTheItem", [](auto&) { return Event::leftMouseDown(nullptr); }},
        FirstEvent{
            "ClickInAWindow",
            [](headless::InterfaceObjects& ui) { return Event::leftMouseDown(ui.tapeWindow); }},
        FirstEvent{"HotKey", [](auto&) { return Event::hotKeyPressed(); }},
        FirstEvent{"KeyUp", [](auto&) { return Event::ofType(EventType::keyUp, 0, nullptr); }},
        FirstEvent{"OtherSystemDefined",
                   [](auto&) { return Event::ofType(EventType::systemDefined, 7, nullptr); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Started, KeysGoToTheCalculatorOnlyOutsideWindowsOrInItsOwn) {
    start();
    // Another object's window: the preferences window given a delegate that
    // is not the controller.
    int someoneElse = 0;
    ui->prefsWindow->setDelegate(&someoneElse);
    struct Case {
        platform::Window* window;
        bool reachesCalculator;
    };
    const Case cases[] = {
        {nullptr, true},         {ui->tapeWindow, true},   {ui->unitWindow, true},
        {ui->graphWindow, true}, {ui->prefsWindow, false}, {ui->boundsWindow, false},
    };
    std::string line;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window ? c.window->title() : "no window");
        const std::size_t before = dispatched();
        backend.pressKey(u'7', 0, false, c.window);
        if (c.reachesCalculator) line += '7';
        EXPECT_EQ(ui->stack2->stringValue(), line);
        EXPECT_EQ(dispatched(), before + (c.reachesCalculator ? 0 : 1));
    }
    // Command shortcuts follow the same rule: command-t typed into the
    // bounds window is that window's, not the angle mode's.
    backend.pressKey(u't', platform::modifier::command, false, ui->boundsWindow);
    EXPECT_EQ(engine::trigMode, 0);
    backend.pressKey(u't', platform::modifier::command, false, ui->tapeWindow);
    EXPECT_EQ(engine::trigMode, 1);
}

TEST_F(Started, TheHotKeyHidesWhenActiveAndOtherwiseActivatesAndExpands) {
    start();
    ui->tapeWindow->makeKeyAndOrderFront();
    backend.activate(); // unobserved: no event yet
    // Active: the hot key hides the program, windows and all.
    EXPECT_EQ(printed([&] { EXPECT_TRUE(backend.pressHotKey(platform::keyCode::escape, 0x100)); }),
              "0\n");
    EXPECT_TRUE(application().isHidden());
    EXPECT_FALSE(application().isActive());
    EXPECT_TRUE(backend.application().windows().empty());
    EXPECT_EQ(item().view(), controller.calcView); // hiding leaves the item as it was
    EXPECT_EQ(ui->activeIcon->imageName(), "inactive.png");

    // Inactive and collapsed: the hot key activates and expands the item.
    shell::collapsed = 1;
    controller.collapse();
    ASSERT_EQ(item().view(), controller.smallView);
    const std::size_t before = backend.journal().lines().size();
    EXPECT_EQ(printed([&] { backend.pressHotKey(); }), "1\n");
    // Activation expands the item through the notification, and the hot key
    // expands it once more itself.
    const auto& lines = backend.journal().lines();
    EXPECT_EQ(std::vector<std::string>(lines.begin() + static_cast<long>(before), lines.end()),
              (std::vector<std::string>{
                  "event systemDefined subtype 6 window none", "activateIgnoringOtherApps 1",
                  "activeIcon setImage active.png", "item 1 setLength 160",
                  "item 1 setView calcView", "item 1 setLength 160", "item 1 setView calcView"}));
    EXPECT_TRUE(application().isActive());
    EXPECT_FALSE(application().isHidden());
    EXPECT_EQ(item().view(), controller.calcView);
    EXPECT_EQ(item().length(), 160);
    EXPECT_EQ(shell::collapsed, 0);
    EXPECT_TRUE(ui->tapeWindow->isVisible());
    EXPECT_EQ(ui->activeIcon->imageName(), "active.png");
    // The press itself never reaches the default dispatch.
    EXPECT_EQ(dispatched(), 0u);
}

TEST_F(Started, ClicksWhileInactiveOnlyActivate) {
    start();
    ui->graphWindow->makeKeyAndOrderFront();
    ui->tapeWindow->makeKeyAndOrderFront(); // in front of the graph window
    // Inactive: the click on the graph window activates and is swallowed.
    EXPECT_EQ(printed([&] { backend.clickMouse(ui->graphWindow); }), "1\n");
    EXPECT_TRUE(application().isActive());
    EXPECT_EQ(dispatched(), 0u);
    EXPECT_TRUE(ui->tapeWindow->isKeyWindow());
    EXPECT_EQ(backend.application().windows().front(), ui->tapeWindow);

    // Active: a click in a window is the window's, which comes forward.
    EXPECT_EQ(printed([&] { backend.clickMouse(ui->graphWindow); }), "");
    EXPECT_EQ(dispatched(), 1u);
    EXPECT_TRUE(ui->graphWindow->isKeyWindow());

    // A click on the status item goes to the controller even while active.
    const auto& journal = backend.journal().lines();
    backend.clickMouse();
    EXPECT_EQ(dispatched(), 1u);
    EXPECT_EQ(journal.back(), "activateIgnoringOtherApps 1");
}

TEST_F(Started, OtherEventsTakeTheDefaultDispatch) {
    start();
    const Event events[] = {
        Event::ofType(EventType::systemDefined, 7, nullptr),
        Event::ofType(EventType::systemDefined, 0, nullptr),
        Event::ofType(EventType::keyUp, 0, nullptr),
        Event::ofType(EventType::rightMouseDown, 0, nullptr),
        Event::ofType(EventType::leftMouseUp, 0, ui->tapeWindow),
    };
    for (const Event& event : events) {
        const std::size_t before = dispatched();
        EXPECT_EQ(printed([&] { send(event); }), "");
        ASSERT_EQ(dispatched(), before + 1);
        EXPECT_EQ(backend.defaultDispatchedEvents().back().type(), event.type());
    }
    EXPECT_FALSE(application().isActive()); // none of them activated anything
    EXPECT_EQ(ui->stack2->stringValue(), "");
}

TEST_F(Started, BecomingActiveExpandsAndResigningOnlyChangesTheIcon) {
    start();
    send(Event::ofType(EventType::keyUp, 0, nullptr)); // the observers are in place
    shell::collapsed = 1;
    controller.collapse();
    EXPECT_EQ(printed([&] { backend.activate(); }), "1\n");
    EXPECT_EQ(item().view(), controller.calcView);
    EXPECT_EQ(ui->activeIcon->imageName(), "active.png");

    shell::collapsed = 1;
    controller.collapse();
    EXPECT_EQ(printed([&] { backend.deactivate(); }), "0\n");
    EXPECT_EQ(item().view(), controller.smallView);
    EXPECT_EQ(item().length(), 22);
    EXPECT_EQ(ui->activeIcon->imageName(), "inactive.png");
}

// A desktop that tells of the keyboard coming and going with an event: the
// program sees the event first, as its first event too, so the activity it
// shows follows the keyboard from the very first activation.
TEST_F(Started, ActivationEventsAreObservedFromTheFirstOn) {
    start();
    ASSERT_EQ(shell::initialized, 0);
    struct Step {
        bool active;
        const char* printed; // a line only when the activity changes
        const char* icon;
    };
    const Step steps[] = {
        {true, "1\n", "active.png"}, {true, "", "active.png"},    {false, "0\n", "inactive.png"},
        {false, "", "inactive.png"}, {true, "1\n", "active.png"},
    };
    const std::size_t start = backend.journal().lines().size();
    for (const Step& step : steps) {
        const std::size_t before = dispatched();
        EXPECT_EQ(printed([&] { send(Event::applicationActivated(step.active)); }), step.printed);
        EXPECT_EQ(application().isActive(), step.active);
        EXPECT_EQ(ui->activeIcon->imageName(), step.icon);
        EXPECT_EQ(dispatched(), before + 1); // the default dispatch changed the activity
    }
    EXPECT_EQ(shell::initialized, 1);
    // The first one: the program sees it, then the default dispatch activates.
    const auto& lines = backend.journal().lines();
    EXPECT_EQ(
        std::vector<std::string>(lines.begin() + long(start), lines.begin() + long(start) + 3),
        (std::vector<std::string>{"event appKitDefined subtype 1 window none",
                                  "defaultDispatch appKitDefined subtype 1 window none",
                                  "activeIcon setImage active.png"}));
}

// Coming forward by the hot key, the program takes the keyboard to the strip,
// whichever of its windows is in front, and that window stays key.
TEST_F(Started, TheHotKeyGivesTheKeyboardToTheStripWhicheverWindowIsInFront) {
    start();
    struct Case {
        const char* name;
        platform::Window* front; // null: no window
        bool hiddenFirst;        // hidden by the hot key, or another program took the focus
    };
    const Case cases[] = {
        {"alone", nullptr, true},
        {"tape", ui->tapeWindow, true},
        {"preferences", ui->prefsWindow, true},
        {"bounds", ui->boundsWindow, false},
        {"units", ui->unitWindow, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.front) {
            ui->graphWindow->makeKeyAndOrderFront();
            c.front->makeKeyAndOrderFront();
        }
        printed([&] {
            if (c.hiddenFirst) {
                if (!application().isActive()) backend.pressHotKey();
                backend.pressHotKey();
                ASSERT_TRUE(application().isHidden());
            } else {
                backend.deactivate();
            }
            ASSERT_FALSE(backend.programHasKeyboard());
            backend.pressHotKey();
        });
        EXPECT_TRUE(application().isActive());
        EXPECT_TRUE(backend.programHasKeyboard());
        EXPECT_EQ(backend.keyboardWindow(), nullptr);
        EXPECT_EQ(application().keyWindow(), c.front);
        ui->graphWindow->performClose();
        if (c.front) c.front->performClose();
    }
}

TEST_F(Started, ThePlotDrawsTheControllersRecord) {
    start();
    EXPECT_EQ(backend.canvas().drawCount(), 0);
    backend.typeText("g[x^2]");
    backend.pressKey(platform::key::returnKey);
    EXPECT_TRUE(ui->graphWindow->isVisible());
    EXPECT_EQ(backend.canvas().lastView(), "graph");
    EXPECT_EQ(backend.canvas().lastDrawing().size(), 122u);
    // Applied bounds redraw through the same path.
    ui->yMax->setStringValue("1000");
    backend.trigger("applyButton");
    EXPECT_EQ(controller.graphData().yMax, 1000);
    EXPECT_EQ(backend.canvas().lastDrawing().size(), 122u);
}

TEST_F(Started, ApplicationMainStartsTheProgramAndLeavesNothingBehind) {
    int status = -1;
    const std::string output = printed([&] { status = applicationMain(); });
    EXPECT_EQ(status, 0); // the headless event loop returns at once
    EXPECT_NE(output.find("Installing hotKey 0\n"), std::string::npos);
    EXPECT_EQ(backend.systemStatusBar().items().size(), 1u);
    // The program is gone: its timer is stopped and events no longer reach it.
    ASSERT_EQ(backend.timers().all().size(), 1u);
    EXPECT_FALSE(backend.timers().all()[0]->isValid());
    backend.pressKey(u'1');
    EXPECT_EQ(dispatched(), 1u);
    EXPECT_EQ(backend.interfaceObjects()->stack2->stringValue(), "");
}

} // namespace
