// Repeating timers on Qt's event loop, precise to the millisecond (a coarse
// Qt timer drifts by up to 5 %).
#pragma once

#include <functional>

#include <QTimer>

#include "platform/services.h"

namespace platform::qt {

class Timer final : public platform::Timer {
  public:
    // interval in seconds; below a millisecond (or not a number) the timer
    // runs every millisecond.
    Timer(double interval, std::function<void()> function);

    void fire() override;
    void invalidate() override;
    bool isValid() const override { return valid_; }
    double timeInterval() const override { return interval_; }

    const QTimer& qtTimer() const { return timer_; }

  private:
    double interval_;
    std::function<void()> function_;
    bool valid_ = true;
    QTimer timer_;
};

} // namespace platform::qt
