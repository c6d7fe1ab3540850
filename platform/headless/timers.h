// Headless timers: nothing runs by itself; tick() stands for one interval
// of time passing for every timer.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/services.h"

namespace platform::headless {

class Timer final : public platform::Timer {
  public:
    Timer(double interval, std::function<void()> function)
        : interval_(interval), function_(std::move(function)) {}

    void fire() override;
    void invalidate() override { valid_ = false; }
    bool isValid() const override { return valid_; }
    double timeInterval() const override { return interval_; }

    // Calls so far, by fire() or by tick().
    int fireCount() const { return fires_; }

  private:
    double interval_;
    std::function<void()> function_;
    bool valid_ = true;
    int fires_ = 0;
};

class Timers {
  public:
    Timer* schedule(double interval, std::function<void()> function);
    // Fires every valid timer once, oldest first; timers made meanwhile wait
    // for the next tick.
    void tick();
    std::vector<Timer*> all() const;

  private:
    std::vector<std::unique_ptr<Timer>> timers_;
};

} // namespace platform::headless
