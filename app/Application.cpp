// The application object and the program's frame: every event passes
// through sendEvent first.
#include "app/Application.h"

#include "app/state.h"
#include "graph/Graph.h"

namespace {

// Keys typed outside any window (at the status item), or in a window that
// the controller is the delegate of, belong to the calculator.
bool belongsTo(const platform::Event& event, const Tallywick* controller) {
    return !event.window() || event.window()->delegate() == static_cast<const void*>(controller);
}

// Escape and command-w close the window they are typed in (the key window):
// a window on screen without a delegate (preferences, bounds) hands them to
// the calculator, which closes it, and its fields keep every other key.
bool closesWindow(const platform::Event& event) {
    const platform::Window* window = event.window();
    if (!window || window->delegate() != nullptr || !window->isVisible() ||
        event.characters().empty())
        return false;
    const bool command = (event.modifierFlags() & platform::modifier::command) != 0;
    const char16_t character = event.characters()[0];
    return command ? character == u'w' : character == platform::key::escape;
}

} // namespace

void Application::sendEvent(platform::Event& event) {
    if (shell::initialized == 0) {
        initialize();
        shell::initialized = 1;
    }
    platform::Application& application = platform::application();
    switch (event.type()) {
    case platform::EventType::keyDown:
        if (belongsTo(event, controller_) || closesWindow(event)) {
            // Handed over whole: no window or field sees the key.
            controller_->keyDown(event);
            return;
        }
        break;
    case platform::EventType::systemDefined:
        if (event.subtype() == platform::kHotKeyPressedSubtype) {
            if (application.isActive()) {
                application.hide();
            } else {
                application.activateIgnoringOtherApps(true);
                controller_->open();
            }
            return;
        }
        break;
    case platform::EventType::leftMouseDown:
        // A click while another program is active only brings this one
        // forward; the click itself is not delivered.
        if (!event.window() || !application.isActive()) {
            controller_->mouseDown(event);
            return;
        }
        break;
    default:
        break;
    }
    application.defaultDispatch(event);
}

void Application::initialize() {
    platform::NotificationCenter& center = platform::defaultCenter();
    center.addObserver(platform::kApplicationDidBecomeActive,
                       [this](const platform::Notification&) { wasActivated(); });
    center.addObserver(platform::kApplicationDidResignActive,
                       [this](const platform::Notification&) { wasDeactivated(); });
}

void Application::wasActivated() {
    controller_->setActive(1);
    controller_->open();
}

void Application::wasDeactivated() {
    controller_->setActive(0);
}

Program::Program() = default;

Program::~Program() {
    // Once started, the backend holds the timer and the event sink; neither
    // may reach this program after it is gone. A program must not outlive
    // its backend.
    if (controller.displayTimer) {
        controller.displayTimer->invalidate();
        platform::application().setEventSink(nullptr);
    }
}

void Program::start() {
    controller.connect(platform::loadInterface(controller, &controller));
    // The plot asks the application object for the controller's record on
    // every redraw.
    graph = std::make_unique<graphing::Graph>(
        *controller.graphView, [this] { return application.controller()->graphData(); });
    controller.awakeFromNib();
    platform::application().setEventSink(&application);
}

int applicationMain() {
    Program program;
    program.start();
    return platform::application().run();
}
