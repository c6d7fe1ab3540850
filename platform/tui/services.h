// The terminal's services: a clipboard of its own (a terminal program sees
// no desktop clipboard; a paste into the terminal arrives as typed text and
// is put here), the status bar whose item is the strip at the top, no
// global hot keys, timers on the event loop's clock, and an in-memory
// defaults store for builds without Qt Core.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/hot_key.h"
#include "platform/services.h"
#include "platform/status_bar.h"

namespace platform::tui {

class Pasteboard final : public platform::Pasteboard {
  public:
    // Called with the text (UTF-8) whenever the program puts text here, so
    // that the terminal's clipboard gets it too.
    void setCopied(std::function<void(const std::string&)> copied) { copied_ = std::move(copied); }
    long declareTypes(const std::vector<std::string>& types, void* owner) override;
    bool setData(std::string_view bytes, std::string_view type) override;
    std::string stringForType(std::string_view type) const override;
    // Text pasted into the terminal (UTF-8, as it came).
    void putText(std::string text);

  private:
    std::vector<std::string> types_;
    std::string text_; // UTF-8
    long changeCount_ = 0;
    std::function<void(const std::string&)> copied_;
};

class StatusItem final : public platform::StatusItem {
  public:
    explicit StatusItem(int priority) : priority_(priority) {}
    float length() const override { return length_; }
    void setLength(float length) override { length_ = length; }
    platform::View* view() const override { return view_; }
    void setView(platform::View* view) override { view_ = view; }
    platform::Menu* menu() const override { return menu_; }
    void setMenu(platform::Menu* menu) override { menu_ = menu; }
    int priority() const override { return priority_; }
    bool removed = false;

  private:
    float length_ = 0;
    platform::View* view_ = nullptr;
    platform::Menu* menu_ = nullptr;
    int priority_;
};

class StatusBar final : public platform::StatusBar {
  public:
    platform::StatusItem* statusItemWithLength(float length, int priority) override;
    void removeStatusItem(platform::StatusItem* item) override;
    // The newest item still on the bar: the strip shows its view.
    const StatusItem* current() const;

  private:
    std::vector<std::unique_ptr<StatusItem>> items_;
};

// A terminal has no global key grabs: every registration answers
// unsupported.
class HotKeys final : public HotKeyService {
  public:
    std::int32_t registerHotKey(std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t,
                                HotKeyRef*) override {
        return hotKeyStatus::unsupported;
    }
    std::int32_t unregisterHotKey(HotKeyRef) override { return hotKeyStatus::invalidReference; }
};

using Clock = std::chrono::steady_clock;

class Timer final : public platform::Timer {
  public:
    Timer(double interval, std::function<void()> function, Clock::time_point now);
    void fire() override;
    void invalidate() override { valid_ = false; }
    bool isValid() const override { return valid_; }
    double timeInterval() const override { return interval_; }
    Clock::time_point due() const { return due_; }
    // Fires when due and schedules the next time (never more than once per
    // call, so that a late loop does not fire a burst).
    void fireIfDue(Clock::time_point now);

  private:
    double interval_;
    Clock::duration period_;
    std::function<void()> function_;
    Clock::time_point due_;
    bool valid_ = true;
};

class MemoryDefaults final : public platform::UserDefaults {
  public:
    long integerForKey(const std::string& key) const override;
    void setInteger(long value, const std::string& key) override { values_[key] = double(value); }
    float floatForKey(const std::string& key) const override;
    void setFloat(float value, const std::string& key) override { values_[key] = value; }

  private:
    std::map<std::string, double> values_;
};

} // namespace platform::tui
