/*
 * Runs headless timers by hand: each tick fires every scheduled timer once, and the timers own
 * their callbacks.
 */
#include "platform/headless/timers.h"

namespace platform::headless {

void Timer::fire() {
    // An invalidated timer neither counts the call nor runs its function.
    if (!valid_) return;
    ++fires_;
    if (function_) function_();
}

Timer* Timers::schedule(double interval, std::function<void()> function) {
    timers_.push_back(std::make_unique<Timer>(interval, std::move(function)));
    return timers_.back().get();
}

void Timers::tick() {
    // The size is read once and elements are reached by index, so a callback that schedules a
    // timer (and may reallocate timers_) does not upset the loop.
    const std::size_t count = timers_.size();
    for (std::size_t k = 0; k < count; ++k) timers_[k]->fire();
}

std::vector<Timer*> Timers::all() const {
    std::vector<Timer*> timers;
    for (const auto& timer : timers_) timers.push_back(timer.get());
    return timers;
}

} // namespace platform::headless
