#include "platform/tui/backend.h"

#include <algorithm>
#include <poll.h>
#include <unistd.h>

#include <curses.h>

#include "platform/action.h"
#include "platform/drawing.h"
#include "platform/interface.h"
#include "platform/text.h"
#include "platform/tui/screen.h"
#include "platform/window.h"

namespace platform::tui {

namespace {

constexpr std::size_t kPasteLimit = 64 * 1024;              // the command line reads no further
constexpr auto kPasteIdle = std::chrono::milliseconds(500); // a paste whose end never came
constexpr std::size_t kMessages = 4;
constexpr std::size_t kMessageLength = 512;
constexpr std::size_t kFieldLength = 64;
constexpr int kKeysPerBatch = 4096; // then draw, so that a flood of keys still shows

bool plain(const Event& event) {
    return (event.modifierFlags() & (modifier::command | modifier::option)) == 0;
}

} // namespace

Backend::Backend(std::unique_ptr<platform::UserDefaults> defaults)
    : terminal_(std::make_unique<Terminal>()),
      defaults_(defaults ? std::move(defaults) : std::make_unique<MemoryDefaults>()) {}

Backend::~Backend() {
    restoreTerminal();
    platform::Backend* previous = setBackend(nullptr);
    if (previous != this) setBackend(previous);
}

void Backend::restoreTerminal() {
    if (terminal_) terminal_->restore();
}

bool Backend::focusProgram(platform::Window* window) {
    if (!programHasKeyboard_ || !application().isActive()) giveKeyboard(window);
    return true;
}

void Backend::showWindow(platform::Window& window, bool) {
    giveKeyboard(&window);
}

const platform::Interface& Backend::loadInterface(ActionTarget& target, void* windowDelegate) {
    if (!objects_) objects_ = buildInterface(application());
    target_ = &target;
    setWindowDelegates(*objects_, windowDelegate);
    for (const auto& window : objects_->windows)
        window->setKeysToCalculator(window->delegate() != nullptr);
    return objects_->outlets;
}

platform::Timer* Backend::scheduledTimer(double interval, std::function<void()> function) {
    timers_.push_back(std::make_unique<Timer>(interval, std::move(function), Clock::now()));
    return timers_.back().get();
}

Image* Backend::imageNamed(std::string_view name) {
    auto found = images_.find(name);
    if (found == images_.end())
        found =
            images_.emplace(std::string(name), std::make_unique<Image>(std::string(name))).first;
    return found->second.get();
}

void Backend::beep() {
    if (terminal_) ::beep();
}

void Backend::strokePath(const BezierPath& path) {
    if (raster_ == nullptr || objects_ == nullptr) return;
    const platform::Rect frame = objects_->graphView->frame();
    if (!(frame.width > 0) || !(frame.height > 0)) return;
    const double sx = (raster_->dotWidth() - 1) / frame.width;
    const double sy = (raster_->dotHeight() - 1) / frame.height;
    const Layer layer = path.lineWidth() < 1 ? Layer::axis : Layer::curve;
    platform::Point current{};
    for (const BezierPath::Element& element : path.elements()) {
        if (element.kind == BezierPath::Element::Kind::lineTo) {
            raster_->line(current.x * sx, (frame.height - current.y) * sy, element.point.x * sx,
                          (frame.height - element.point.y) * sy, layer);
        }
        current = element.point;
    }
}

void Backend::rasterise(DotGrid& grid) {
    raster_ = &grid;
    objects_->graphView->draw();
    raster_ = nullptr;
}

// The event loop.

int Backend::runEventLoop() {
    stopping_ = false;
    // The terminal the user types in has the keyboard; one that reports
    // focus says so when it changes.
    Event activated = Event::applicationActivated(true);
    application().deliver(activated);
    readOutput();
    draw();
    while (!stopping_) {
        Clock::time_point wake = Clock::now() + std::chrono::seconds(1);
        for (const auto& timer : timers_)
            if (timer->isValid()) wake = std::min(wake, timer->due());
        if (pasting_) wake = std::min(wake, lastInput_ + kPasteIdle);
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now());
        pollfd fds[3] = {{terminal_->inputFd(), POLLIN, 0},
                         {terminal_->outputFd(), POLLIN, 0},
                         {terminal_->signalFd(), POLLIN, 0}};
        poll(fds, 3, static_cast<int>(std::clamp<long long>(wait.count() + 1, 0, 1000)));

        if (fds[2].revents & POLLIN) {
            char signals[64];
            const ssize_t n = read(terminal_->signalFd(), signals, sizeof signals);
            for (ssize_t i = 0; i < n; ++i) {
                if (signals[i] == SIGWINCH) {
                    terminal_->takeNewSize();
                } else if (signals[i] == SIGTSTP) {
                    terminal_->suspend();
                } else {
                    endingSignal_ = signals[i];
                    stopping_ = true;
                }
            }
        }
        if (stopping_) break;
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            // The terminal went away: there is no one left to type.
            endingSignal_ = SIGHUP;
            break;
        }
        if (fds[0].revents & POLLIN) readInput();
        if (pasting_ && Clock::now() - lastInput_ >= kPasteIdle) finishPaste();
        const Clock::time_point now = Clock::now();
        for (std::size_t i = 0; i < timers_.size(); ++i) timers_[i]->fireIfDue(now);
        std::erase_if(timers_, [](const auto& timer) { return !timer->isValid(); });
        readOutput();
        if (!stopping_) draw();
    }
    readOutput();
    terminal_->restore();
    return endingSignal_ == 0 ? 0 : 128 + endingSignal_;
}

void Backend::readInput() {
    lastInput_ = Clock::now();
    for (int count = 0; count < kKeysPerBatch && !stopping_; ++count) {
        wint_t code = 0;
        int status = get_wch(&code);
        if (status == ERR) break;
        bool alt = false;
        if (status == OK && code == 0x1B) {
            // Escape and the key right behind it, already read: Alt.
            wint_t next = 0;
            const int nextStatus = get_wch(&next);
            if (nextStatus == OK && next != 0x1B) {
                alt = true;
                code = next;
            } else if (nextStatus != ERR) {
                // Escape, then a key of its own (or Escape again): two keys.
                handle(decodeKey(false, 0x1B, false));
                status = nextStatus;
                code = next;
            }
        }
        if (pasting_ && status == OK) {
            if (paste_.size() < kPasteLimit)
                paste_ += utf8FromCodePoint(code == '\r' ? U'\n' : code);
            continue;
        }
        handle(decodeKey(status == KEY_CODE_YES, code, alt));
    }
}

void Backend::handle(const KeyInput& input) {
    using Kind = KeyInput::Kind;
    if (menuTakes(input)) return;
    switch (input.kind) {
    case Kind::press:
        press(input);
        break;
    case Kind::navigate:
        navigate(input.navigation);
        break;
    case Kind::nextPanel:
        nextPanel();
        break;
    case Kind::focusIn:
    case Kind::focusOut: {
        const bool in = input.kind == Kind::focusIn;
        if (in == application().isActive()) break;
        if (in) giveKeyboard(keyboardWindow_);
        Event event = Event::applicationActivated(in);
        application().deliver(event);
        break;
    }
    case Kind::pasteBegin:
        pasting_ = true;
        paste_.clear();
        break;
    case Kind::pasteEnd:
        finishPaste();
        break;
    case Kind::menu:
        menuSelection_ = 0;
        break;
    case Kind::resize:
    case Kind::ignore:
        break;
    }
}

bool Backend::menuTakes(const KeyInput& input) {
    using Kind = KeyInput::Kind;
    if (menuSelection_ < 0) return false;
    const StatusItem* item = statusBar_.current();
    platform::Menu* menu = item ? item->menu() : nullptr;
    const int count = menu ? menu->numberOfItems() : 0;
    if (count == 0) {
        menuSelection_ = -1;
        return false;
    }
    switch (input.kind) {
    case Kind::navigate:
        if (input.navigation == Navigation::up || input.navigation == Navigation::previous)
            menuSelection_ = (menuSelection_ + count - 1) % count;
        else if (input.navigation == Navigation::home || input.navigation == Navigation::pageUp)
            menuSelection_ = 0;
        else if (input.navigation == Navigation::end || input.navigation == Navigation::pageDown)
            menuSelection_ = count - 1;
        else
            menuSelection_ = (menuSelection_ + 1) % count;
        return true;
    case Kind::press: {
        const char16_t character = input.characters.empty() ? 0 : input.characters[0];
        const bool choose =
            input.modifierFlags == 0 &&
            (character == key::returnKey || character == key::enter || character == u' ');
        const int chosen = std::min(menuSelection_, count - 1);
        menuSelection_ = -1;
        // Any other key closes the menu, as a click elsewhere would.
        if (choose && target_) {
            MenuItem& entry = menu->itemAtIndex(chosen);
            target_->performAction(entry.action, &entry);
        }
        return true;
    }
    case Kind::menu:
        menuSelection_ = -1;
        return true;
    default:
        return false; // the terminal's reports go on
    }
}

Window* Backend::keyWindowForKeys() const {
    if (!programHasKeyboard_ || keyboardWindow_ == nullptr || !keyboardWindow_->isVisible())
        return nullptr;
    return dynamic_cast<Window*>(keyboardWindow_);
}

void Backend::press(const KeyInput& input) {
    // Typing at a terminal whose program hid brings it back, as a click on
    // the strip would.
    if (!application().isActive()) {
        Event activated = Event::applicationActivated(true);
        application().deliver(activated);
    }
    Window* window = keyWindowForKeys();
    const char16_t character = input.characters.empty() ? 0 : input.characters[0];
    // A focused button takes Return and Space, as on a desktop.
    if (window != nullptr && input.modifierFlags == 0 &&
        (character == key::returnKey || character == key::enter || character == u' ')) {
        if (Control* control = window->focusedControl();
            control && control->kind == Control::Kind::button && target_) {
            target_->performAction(control->action, &control->view->asView());
            return;
        }
    }
    Event event = Event::keyDown(input.characters, input.modifierFlags, false, window);
    event.setNative(&event);
    const bool goOn = application().deliver(event);
    if (goOn && window != nullptr) typeIntoControl(*window, event);
}

void Backend::typeIntoControl(Window& window, const Event& event) {
    Control* control = window.focusedControl();
    if (control == nullptr || event.characters().empty()) return;
    const char16_t character = event.characters()[0];
    if (control->kind == Control::Kind::popUp && plain(event) && character == u' ') {
        auto* list = static_cast<PopUpButton*>(control->view);
        if (!list->step(1)) list->selectItemAtIndex(0);
        if (control->sends && target_) target_->performAction(control->action, &list->asView());
        return;
    }
    if (control->kind == Control::Kind::check && plain(event) &&
        (character == u' ' || character == key::returnKey || character == key::enter)) {
        // The user's click flips it and sends its action.
        auto* box = static_cast<CheckBox*>(control->view);
        box->setState(!box->state());
        if (control->sends && target_) target_->performAction(control->action, &box->asView());
        return;
    }
    if (control->kind != Control::Kind::field) return;
    auto* field = static_cast<TextField*>(control->view);
    std::string text = field->stringValue();
    if (character == key::returnKey || character == key::enter) {
        if (control->sends && target_) target_->performAction(control->action, &field->asView());
    } else if (character == key::deleteKey) {
        if (!text.empty()) field->setStringValue(substringToIndex(text, length(text) - 1));
    } else if ((event.modifierFlags() & modifier::command) && character == u'v') {
        std::string line = pasteboard_.stringForType(kStringPboardType);
        line = line.substr(0, line.find_first_of("\r\n"));
        for (char c : line)
            if (static_cast<unsigned char>(c) >= 0x20 && text.size() < kFieldLength) text += c;
        field->setStringValue(text);
    } else if (plain(event) && character >= 0x20 && character != 0x7F &&
               !(character >= 0xE000 && character <= 0xF8FF) &&
               codePointCount(text) < kFieldLength) {
        field->setStringValue(text + utf8FromUtf16(std::u16string(1, character)));
    }
}

void Backend::navigate(Navigation navigation) {
    Window* window = keyWindowForKeys();
    // With the keyboard at the strip, the arrows work the panel in front.
    if (window == nullptr && !application().windows().empty())
        window = dynamic_cast<Window*>(application().windows().front());
    if (window == nullptr) return;
    if (window->content() == Window::Content::tape) {
        const std::size_t page = 8;
        TextView& tape = *objects_->tapeField;
        switch (navigation) {
        case Navigation::up:
            tape.scrollBy(-1, page);
            break;
        case Navigation::down:
            tape.scrollBy(1, page);
            break;
        case Navigation::pageUp:
            tape.scrollBy(-static_cast<long>(page - 1), page);
            break;
        case Navigation::pageDown:
            tape.scrollBy(static_cast<long>(page - 1), page);
            break;
        case Navigation::home:
            tape.scrollToStart();
            break;
        case Navigation::end:
        case Navigation::next:
        case Navigation::previous:
            tape.scrollToEnd();
            break;
        }
        return;
    }
    if (navigation == Navigation::next || navigation == Navigation::previous) {
        window->moveFocus(navigation == Navigation::next ? 1 : -1);
        return;
    }
    Control* control = window->focusedControl();
    if (control == nullptr || control->kind != Control::Kind::popUp) return;
    auto* list = static_cast<PopUpButton*>(control->view);
    const int delta = navigation == Navigation::up         ? -1
                      : navigation == Navigation::down     ? 1
                      : navigation == Navigation::pageUp   ? -10
                      : navigation == Navigation::pageDown ? 10
                      : navigation == Navigation::home     ? -list->numberOfItems()
                                                           : list->numberOfItems();
    if (list->step(delta) && control->sends && target_)
        target_->performAction(control->action, &list->asView());
}

void Backend::nextPanel() {
    const std::vector<platform::Window*>& windows = application().windows();
    if (windows.empty()) {
        giveKeyboard(nullptr);
        return;
    }
    // The strip, then each panel from the front.
    platform::Window* current = keyWindowForKeys();
    auto at = std::find(windows.begin(), windows.end(), current);
    platform::Window* next = current == nullptr                               ? windows.front()
                             : at == windows.end() || at + 1 == windows.end() ? nullptr
                                                                              : *(at + 1);
    giveKeyboard(next);
}

void Backend::finishPaste() {
    pasting_ = false;
    pasteboard_.putText(std::move(paste_));
    paste_.clear();
    // The paste is the clipboard's text now; the program pastes it as Ctrl+v.
    KeyInput input;
    input.kind = KeyInput::Kind::press;
    input.characters = u"v";
    input.modifierFlags = modifier::command;
    press(input);
}

void Backend::readOutput() {
    if (!terminal_ || terminal_->outputFd() < 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(terminal_->outputFd(), chunk, sizeof chunk);
        if (n <= 0) break;
        for (ssize_t i = 0; i < n; ++i) {
            if (chunk[i] == '\n') {
                addMessage(std::move(partialOutput_));
                partialOutput_.clear();
            } else if (partialOutput_.size() < kMessageLength) {
                partialOutput_ += chunk[i];
            }
        }
    }
}

void Backend::addMessage(std::string line) {
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.pop_back();
    if (line.size() > kMessageLength) line.resize(kMessageLength);
    messages_.push_back(std::move(line));
    while (messages_.size() > kMessages) messages_.pop_front();
}

void Backend::draw() {
    if (!terminal_ || !objects_) return;
    ScreenState state;
    state.objects = objects_.get();
    const StatusItem* item = statusBar_.current();
    state.stripView = item ? item->view() : objects_->calcView;
    state.windows = application().windows();
    state.keyboardWindow = keyWindowForKeys();
    state.messages = messages_;
    state.unicode = terminal_->unicode();
    state.rasterise = [this](DotGrid& grid) { rasterise(grid); };
    if (menuSelection_ >= 0 && item != nullptr && item->menu() != nullptr) {
        state.menu = item->menu();
        state.menuSelection = menuSelection_;
    }
    paintScreen(state);
}

} // namespace platform::tui
