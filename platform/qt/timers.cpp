/*
 * Adapts a QTimer to the platform's repeating timer: the constructor converts the interval to
 * milliseconds and starts it, each timeout calls fire, and invalidate clears the flag that fire
 * checks before stopping the timer.
 */
#include "platform/qt/timers.h"

#include <cmath>
#include <limits>

namespace platform::qt {

namespace {

int milliseconds(double seconds) {
    if (!(seconds >= 0.001)) return 1; // also NaN
    const double ms = std::round(seconds * 1000);
    // 2.5 seconds gives 2500; very long intervals are capped at the int maximum.
    return ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max()
                                                         : int(ms);
}

} // namespace

Timer::Timer(double interval, std::function<void()> function)
    : interval_(interval), function_(std::move(function)) {
    timer_.setTimerType(Qt::PreciseTimer);
    timer_.setInterval(milliseconds(interval));
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this] { fire(); });
    timer_.start();
}

void Timer::fire() {
    if (!valid_) return;
    if (function_) function_();
}

void Timer::invalidate() {
    valid_ = false;
    timer_.stop();
}

} // namespace platform::qt
