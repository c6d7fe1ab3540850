/*
 * Implements the terminal's clipboard, status bar, timers and in-memory defaults. The pasteboard
 * stores text only for declared types, keeps the string type as UTF-8 converted from its bytes,
 * and reports each copy to a callback; terminal pastes enter through putText. Status items stay
 * owned by the bar, and the newest one not removed is current. Timers fire at most once per
 * fireIfDue call.
 */
#include "platform/tui/services.h"

#include <algorithm>
#include <cmath>

#include "platform/text.h"

namespace platform::tui {

long Pasteboard::declareTypes(const std::vector<std::string>& types, void*) {
    types_ = types;
    text_.clear();
    return ++changeCount_;
}

bool Pasteboard::setData(std::string_view bytes, std::string_view type) {
    // A type that was not declared is refused, and nothing is stored.
    if (std::find(types_.begin(), types_.end(), type) == types_.end()) return false;
    if (type == kStringPboardType) {
        text_ = stringWithMacRoman(bytes);
        if (copied_) copied_(text_);
    }
    return true;
}

std::string Pasteboard::stringForType(std::string_view type) const {
    return type == kStringPboardType ? text_ : std::string();
}

void Pasteboard::putText(std::string text) {
    types_ = {std::string(kStringPboardType)};
    text_ = std::move(text);
    ++changeCount_;
}

platform::StatusItem* StatusBar::statusItemWithLength(float length, int priority) {
    items_.push_back(std::make_unique<StatusItem>(priority));
    items_.back()->setLength(length);
    return items_.back().get();
}

// Items are only flagged, never erased, so pointers already handed out stay valid.
void StatusBar::removeStatusItem(platform::StatusItem* item) {
    for (auto& own : items_)
        if (own.get() == item) own->removed = true;
}

const StatusItem* StatusBar::current() const {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
        if (!(*it)->removed) return it->get();
    return nullptr;
}

// An interval that is not finite, or is at most 0.001, runs every 1 ms; timeInterval still reports
// the value given.
Timer::Timer(double interval, std::function<void()> function, Clock::time_point now)
    : interval_(interval),
      period_(std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(
          std::isfinite(interval) && interval > 0.001 ? interval : 0.001))),
      function_(std::move(function)), due_(now + period_) {}

void Timer::fire() {
    if (valid_ && function_) function_();
}

void Timer::fireIfDue(Clock::time_point now) {
    if (!valid_ || now < due_) return;
    due_ += period_;
    // A late loop skips missed periods: with a period of 1 s, a due time of 10 and now at 13.5,
    // the next due time becomes 14.5.
    if (due_ <= now) due_ = now + period_;
    fire();
}

long MemoryDefaults::integerForKey(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? 0 : truncatedToLong(found->second);
}

float MemoryDefaults::floatForKey(const std::string& key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? 0 : static_cast<float>(found->second);
}

} // namespace platform::tui
