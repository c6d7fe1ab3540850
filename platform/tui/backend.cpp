/*
 * Runs the program in a terminal through curses: it owns the terminal, the defaults store, timers,
 * images and the interface objects built once by loadInterface. runEventLoop polls three
 * descriptors (keyboard input, an output descriptor, signals), fires due timers, turns lines read
 * from the output descriptor into on-screen messages and repaints. Graph drawing reaches the
 * screen only during rasterise, when strokePath has a dot grid to draw into. The terminal is
 * restored when the loop ends and again on destruction.
 */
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

// While a paste is open the loop wakes this long after the last input and ends the paste itself.
constexpr auto kPasteIdle = std::chrono::milliseconds(500); // a paste whose end never came
// Only the newest four message lines are kept; older ones are dropped from the front.
constexpr std::size_t kMessages = 4;
constexpr std::size_t kMessageLength = 512;

} // namespace

// A null store falls back to one kept in memory.
Backend::Backend(std::unique_ptr<platform::UserDefaults> defaults)
    : terminal_(std::make_unique<Terminal>()),
      defaults_(defaults ? std::move(defaults) : std::make_unique<MemoryDefaults>()) {
    // Text copied inside the program is also offered to the terminal's clipboard.
    pasteboard_.setCopied([this](const std::string& text) { terminal_->offerToClipboard(text); });
}

Backend::~Backend() {
    restoreTerminal();
    // setBackend answers the backend it replaced; if that was another one, it is put back, so only
    // this backend's own registration is cleared.
    platform::Backend* previous = setBackend(nullptr);
    if (previous != this) setBackend(previous);
}

void Backend::restoreTerminal() {
    if (terminal_) terminal_->restore();
}

bool Backend::focusProgram(platform::Window* window) {
    // The keyboard is taken only when the program lacks it or is inactive; the request always
    // answers true.
    if (!programHasKeyboard_ || !application().isActive()) giveKeyboard(window);
    return true;
}

void Backend::showWindow(platform::Window& window, bool) {
    giveKeyboard(&window);
}

const platform::Interface& Backend::loadInterface(ActionTarget& target, void* windowDelegate) {
    // Built on the first call only; later calls reuse the objects but change target and delegates.
    if (!objects_) objects_ = buildInterface(application());
    target_ = &target;
    setWindowDelegates(*objects_, windowDelegate);
    for (const auto& window : objects_->windows)
        window->setKeysToCalculator(window->delegate() != nullptr);
    return objects_->outlets;
}

platform::Timer* Backend::scheduledTimer(double interval, std::function<void()> function) {
    // The backend owns the timer; the loop erases it once it is no longer valid.
    timers_.push_back(std::make_unique<Timer>(interval, std::move(function), Clock::now()));
    return timers_.back().get();
}

Image* Backend::imageNamed(std::string_view name) {
    // Cached by name: the same name answers the same Image each time.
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
    // Draws only inside rasterise, which sets raster_, and after loadInterface has built the
    // objects.
    if (raster_ == nullptr || objects_ == nullptr) return;
    const platform::Rect frame = objects_->graphView->frame();
    if (!(frame.width > 0) || !(frame.height > 0)) return;
    // Maps view coordinates onto dot indices 0 to dotWidth-1: with frame width 100 and 201 dots,
    // sx is 2 and x = 100 lands on dot 200.
    const double sx = (raster_->dotWidth() - 1) / frame.width;
    const double sy = (raster_->dotHeight() - 1) / frame.height;
    // Thin lines go to the axis layer, the rest to the curve layer.
    const Layer layer = path.lineWidth() < 1 ? Layer::axis : Layer::curve;
    platform::Point current{};
    for (const BezierPath::Element& element : path.elements()) {
        if (element.kind == BezierPath::Element::Kind::lineTo) {
            // View y grows upward and dot rows downward, so y is flipped: y = 0 maps to the last
            // row.
            raster_->line(current.x * sx, (frame.height - current.y) * sy, element.point.x * sx,
                          (frame.height - element.point.y) * sy, layer);
        }
        // Every element moves the current point, but only line segments are drawn; other elements
        // just jump.
        current = element.point;
    }
}

void Backend::rasterise(DotGrid& grid) {
    // raster_ is reset after drawing so strokes outside rasterise do nothing.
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
        // The loop wakes at least once a second, earlier for a due timer or a pending paste end.
        Clock::time_point wake = Clock::now() + std::chrono::seconds(1);
        for (const auto& timer : timers_)
            if (timer->isValid()) wake = std::min(wake, timer->due());
        if (pasting_) wake = std::min(wake, lastInput_ + kPasteIdle);
        const auto wait =
            std::chrono::duration_cast<std::chrono::milliseconds>(wake - Clock::now());
        pollfd fds[3] = {{terminal_->inputFd(), POLLIN, 0},
                         {terminal_->outputFd(), POLLIN, 0},
                         {terminal_->signalFd(), POLLIN, 0}};
        // One extra millisecond keeps poll from waking just before a deadline; a deadline already
        // past gives 0, for example -5 ms becomes 0.
        poll(fds, 3, static_cast<int>(std::clamp<long long>(wait.count() + 1, 0, 1000)));

        // The signal descriptor carries one byte per signal, holding the signal number.
        if (fds[2].revents & POLLIN) {
            char signals[64];
            const ssize_t n = read(terminal_->signalFd(), signals, sizeof signals);
            for (ssize_t i = 0; i < n; ++i) {
                if (signals[i] == SIGWINCH) {
                    terminal_->takeNewSize();
                } else if (signals[i] == SIGTSTP) {
                    terminal_->suspend();
                } else {
                    // Any other signal ends the loop, and its number sets the exit status.
                    endingSignal_ = signals[i];
                    stopping_ = true;
                }
            }
        }
        // A stop takes effect before any more input or timers are handled.
        if (stopping_) break;
        if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL)) {
            // The terminal went away: there is no one left to type.
            endingSignal_ = SIGHUP;
            break;
        }
        if (fds[0].revents & POLLIN) readInput();
        if (pasting_ && Clock::now() - lastInput_ >= kPasteIdle) finishPaste();
        const Clock::time_point now = Clock::now();
        // An index loop, since a timer's function may schedule a new timer and grow the vector.
        for (std::size_t i = 0; i < timers_.size(); ++i) timers_[i]->fireIfDue(now);
        std::erase_if(timers_, [](const auto& timer) { return !timer->isValid(); });
        readOutput();
        if (!stopping_) draw();
    }
    readOutput();
    terminal_->restore();
    // A signal ending gives 128 plus its number: SIGTERM (15) gives 143, a lost terminal (SIGHUP)
    // 129.
    return endingSignal_ == 0 ? 0 : 128 + endingSignal_;
}

void Backend::readOutput() {
    if (!terminal_ || terminal_->outputFd() < 0) return;
    // Flushed first so text still buffered in stdio reaches the descriptor before it is read.
    std::fflush(stdout);
    std::fflush(stderr);
    char chunk[4096];
    for (;;) {
        const ssize_t n = read(terminal_->outputFd(), chunk, sizeof chunk);
        // Stops at end of data or when read reports nothing more to read.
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
    // The strip shows the current status item's view, or the calculator when no item is current.
    state.stripView = item ? item->view() : objects_->calcView;
    state.windows = application().windows();
    state.keyboardWindow = keyWindowForKeys();
    state.messages = messages_;
    state.unicode = terminal_->unicode();
    state.rasterise = [this](DotGrid& grid) { rasterise(grid); };
    // A menu is drawn only while a selection is open and the current item has a menu.
    if (menuSelection_ >= 0 && item != nullptr && item->menu() != nullptr) {
        state.menu = item->menu();
        state.menuSelection = menuSelection_;
    }
    paintScreen(state);
}

} // namespace platform::tui
