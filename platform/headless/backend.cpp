/*
 * Carries out the platform hooks at once against an in-memory desktop, writing one journal line
 * per call and keeping copies of delivered and dispatched events, log lines and beeps for tests to
 * read. Keyboard state lives in two fields, programHasKeyboard_ and keyboardWindow_, which the
 * focus hooks, showWindow, activate and deactivate change. Test-facing methods either build an
 * Event and pass it through sendEvent to the application, or find a view in objects_ and send its
 * action to target_ through performAction. The control methods answer false until loadInterface
 * has built the interface objects and set the target.
 */
#include "platform/headless/backend.h"

#include <cstdio>
#include <utility>

#include "platform/action.h"
#include "platform/interface.h"
#include "platform/text.h"
#include "platform/window.h"

namespace platform::headless {

// The journal's texts.
std::string quoted(std::string_view text) {
    // Escapes each byte on its own, so bytes from 0x80 up pass through unchanged and UTF-8 text
    // stays readable; a tab becomes backslash-t and byte 0x01 becomes \x01.
    std::string out = "\"";
    for (char c : text) {
        // Comparing the unsigned value keeps UTF-8 bytes, which are negative where char is signed,
        // out of the control-character branch below.
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20 || byte == 0x7F) {
            // Eight bytes hold the four characters of \xNN and the terminator.
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\x%02X", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

namespace {

std::string typeName(EventType type) {
    switch (type) {
    case EventType::leftMouseDown:
        return "leftMouseDown";
    case EventType::leftMouseUp:
        return "leftMouseUp";
    case EventType::rightMouseDown:
        return "rightMouseDown";
    case EventType::rightMouseUp:
        return "rightMouseUp";
    case EventType::keyDown:
        return "keyDown";
    case EventType::keyUp:
        return "keyUp";
    case EventType::appKitDefined:
        return "appKitDefined";
    case EventType::systemDefined:
        return "systemDefined";
    }
    // A type without a case here is shown by its number, as "type N", so the journal still gets a
    // line.
    return "type " + std::to_string(static_cast<int>(type));
}

} // namespace

std::string describe(const Event& event) {
    std::string text = typeName(event.type());
    // Only the two system-style types carry a subtype worth showing.
    if (event.type() == EventType::systemDefined || event.type() == EventType::appKitDefined) {
        text += " subtype " + std::to_string(event.subtype());
    }
    if (event.type() == EventType::keyDown || event.type() == EventType::keyUp) {
        // Function keys such as Clear lie in the private use area: show the
        // code so that a reader can tell them apart.
        text += ' ' + quoted(utf8FromUtf16(event.characters()));
        // A first unit between 0xE000 and 0xF8FF also gets its decimal code; 0xF739, for example,
        // appends " (63289)".
        if (!event.characters().empty() && event.characters()[0] >= 0xE000 &&
            event.characters()[0] <= 0xF8FF) {
            text += " (" + std::to_string(event.characters()[0]) + ")";
        }
        char flags[32];
        // 32 bytes hold the prefix and up to eight hex digits of a 32-bit flag set.
        std::snprintf(flags, sizeof flags, " modifiers 0x%X", event.modifierFlags());
        text += flags;
        if (event.isARepeat()) text += " repeat";
    }
    text += " window ";
    // An event with no window is written as "window none".
    text += event.window() ? event.window()->title() : "none";
    return text;
}

Backend::Backend() = default;

// setBackend returns the backend that was current; clearing it and putting it back when it was
// another one leaves that one current and only removes this one.
Backend::~Backend() {
    // Do not leave a dangling current backend behind.
    platform::Backend* previous = setBackend(nullptr);
    if (previous != this) setBackend(previous);
}

// The desktop's hooks.

void Backend::willActivate(bool flag) {
    journal_.add(std::string("activateIgnoringOtherApps ") + (flag ? "1" : "0"));
}

bool Backend::focusProgram(platform::Window* window) {
    // With the keyboard already in the program and the application active, the keyboard stays
    // where it is and window is ignored; the hook always answers true.
    if (!programHasKeyboard_ || !application().isActive()) giveKeyboard(window);
    return true;
}

void Backend::giveFocusBack() {
    // keyboardWindow_ is kept so that activate can return the keyboard to that window.
    programHasKeyboard_ = false;
    journal_.add("hide");
}

void Backend::eventDelivered(const Event& event) {
    journal_.add("event " + describe(event));
    // The copies stay until forgetRecordings.
    delivered_.push_back(event);
}

void Backend::eventDispatched(const Event& event) {
    journal_.add("defaultDispatch " + describe(event));
    dispatched_.push_back(event);
}

void Backend::showWindow(platform::Window& window, bool appearing) {
    journal_.add(window.title() + " makeKeyAndOrderFront");
    // The window takes the keyboard even when it is not newly appearing; only a newly appearing
    // headless Window draws its views.
    giveKeyboard(&window);
    if (auto* own = dynamic_cast<Window*>(&window); own && appearing) own->didAppear();
}

void Backend::revealWindows(const std::vector<platform::Window*>& frontToBack) {
    for (platform::Window* window : frontToBack) {
        // Only the headless Window type is told it appeared; the journal and the keyboard are left
        // as they are.
        if (auto* own = dynamic_cast<Window*>(window)) own->didAppear();
    }
}

void Backend::closeWindow(platform::Window& window) {
    journal_.add(window.title() + " performClose");
}

// The interface and the services.

const platform::Interface& Backend::loadInterface(ActionTarget& target, void* windowDelegate) {
    // The objects are built once; later calls reuse them and only rebind the target and the window
    // delegates. The image lambda captures this, which stays valid because objects_ is a member of
    // this backend.
    if (!objects_) {
        objects_ = buildInterface(application(), canvas_, journal_,
                                  [this](std::string_view name) { return imageNamed(name); });
    }
    target_ = &target;
    setWindowDelegates(*objects_, windowDelegate);
    journal_.add("loadInterface");
    return objects_->outlets;
}

platform::Timer* Backend::scheduledTimer(double interval, std::function<void()> function) {
    journal_.add("scheduledTimer " + stringWithDouble(interval));
    // The timer runs only when tick is called.
    return timers_.schedule(interval, std::move(function));
}

Image* Backend::imageNamed(std::string_view name) {
    // The std::less<> comparator lets a string_view look up the map without building a string; the
    // first request for a name makes the image, and later ones return the same pointer.
    auto found = images_.find(name);
    if (found == images_.end()) {
        found =
            images_.emplace(std::string(name), std::make_unique<Image>(std::string(name))).first;
    }
    return found->second.get();
}

void Backend::beep() {
    ++beeps_;
    journal_.add("beep");
}

void Backend::log(std::string_view message) {
    logLines_.emplace_back(message);
    // Quoting keeps a message with line breaks to one journal line.
    journal_.add("log " + quoted(message));
    if (logEcho_) logEcho_(message);
}

// Beeps, images, interface objects, timers and keyboard state are left untouched.
void Backend::forgetRecordings() {
    journal_.clear();
    logLines_.clear();
    delivered_.clear();
    dispatched_.clear();
    statusBar_.forgetRemovedItems();
    hotKeys_.forgetPast();
}

// Standing in for the user and the desktop.

void Backend::sendEvent(Event& event) {
    application().deliver(event);
}

void Backend::pressKey(std::u16string characters, std::uint32_t modifierFlags, bool isARepeat,
                       platform::Window* window) {
    Event event = Event::keyDown(std::move(characters), modifierFlags, isARepeat, window);
    sendEvent(event);
}

void Backend::pressKey(char16_t character, std::uint32_t modifierFlags, bool isARepeat,
                       platform::Window* window) {
    pressKey(std::u16string(1, character), modifierFlags, isARepeat, window);
}

void Backend::typeText(std::string_view text, platform::Window* window) {
    const std::u16string units = utf16FromUtf8(text);
    for (std::size_t k = 0; k < units.size(); ++k) {
        // A character beyond the first plane is one key giving two units.
        const bool pair = units[k] >= 0xD800 && units[k] <= 0xDBFF && k + 1 < units.size();
        pressKey(units.substr(k, pair ? 2 : 1), 0, false, window);
        if (pair) ++k;
    }
}

void Backend::clickMouse(platform::Window* window) {
    Event event = Event::leftMouseDown(window);
    sendEvent(event);
}

bool Backend::pressHotKey(std::uint32_t keyCode, std::uint32_t modifiers) {
    // A combination not in force sends nothing.
    if (!hotKeys_.find(keyCode, modifiers)) return false;
    Event event = Event::hotKeyPressed();
    sendEvent(event);
    return true;
}

bool Backend::pressHotKey() {
    const auto current = hotKeys_.current();
    if (current.empty()) return false;
    // current() lists registrations in the order they were made, so back() is the newest.
    return pressHotKey(current.back()->keyCode, current.back()->modifiers);
}

void Backend::activate() {
    journal_.add("desktop activates the program");
    // The application hears of the activation while programHasKeyboard_ is still false.
    application().desktopDidActivate();
    // Back in the window that had it, unless that one is gone.
    if (keyboardWindow_ && !keyboardWindow_->isVisible()) keyboardWindow_ = nullptr;
    programHasKeyboard_ = true;
}

void Backend::deactivate() {
    journal_.add("desktop gives the focus to another program");
    // Here the keyboard is dropped before the application is told, the opposite order to activate.
    programHasKeyboard_ = false;
    application().desktopDidDeactivate();
}

void Backend::tick() {
    journal_.add("tick");
    timers_.tick();
}

void Backend::performAction(Action action, void* sender, const std::string& senderName) {
    journal_.add("performAction " + std::string(actionName(action)) + " sender " + senderName);
    // target_ must be set; every caller checks it first.
    target_->performAction(action, sender);
}

bool Backend::trigger(std::string_view control) {
    if (!objects_ || !target_) return false;
    // The first connection naming the control decides; a control listed there whose view is not
    // among the objects answers false.
    for (const Connection& connection : kConnections) {
        if (connection.control != control) continue;
        ViewRecord* view = objects_->viewNamed(control);
        if (!view) return false;
        performAction(connection.action, &view->asView(), view->name());
        return true;
    }
    return false;
}

bool Backend::chooseItemAtIndex(std::string_view popUp, int index) {
    if (!objects_) return false;
    auto* list = dynamic_cast<PopUpButton*>(objects_->viewNamed(popUp));
    // A negative index, as a failed title lookup in chooseItemWithTitle may give, is rejected
    // here.
    if (!list || index < 0 || index >= list->numberOfItems()) return false;
    list->choose(index);
    // The selection has changed whether or not trigger finds a connection, so the answer is true
    // either way.
    trigger(popUp); // a list without an action only changes its selection
    return true;
}

bool Backend::chooseItemWithTitle(std::string_view popUp, const std::string& title) {
    if (!objects_) return false;
    auto* list = dynamic_cast<PopUpButton*>(objects_->viewNamed(popUp));
    return list && chooseItemAtIndex(popUp, list->indexOfItemWithTitle(title));
}

bool Backend::toggleCheckBox(std::string_view box) {
    if (!objects_) return false;
    auto* checkBox = dynamic_cast<CheckBox*>(objects_->viewNamed(box));
    if (!checkBox) return false;
    // The state flips before the action is sent, so the target reads the new state.
    checkBox->setState(!checkBox->state());
    trigger(box);
    return true;
}

bool Backend::chooseMenuItem(const std::string& title) {
    if (!objects_ || !target_) return false;
    // The sender passed on is the menu item itself, and the journal names it by its quoted title.
    const int index = objects_->menu->indexOfItemWithTitle(title);
    if (index < 0) return false;
    MenuItem& item = objects_->menu->itemAtIndex(index);
    performAction(item.action, &item, "menu item " + quoted(title));
    return true;
}

} // namespace platform::headless
