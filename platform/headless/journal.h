// The headless backend's journal: one line per call that changes the
// simulated desktop (status items, windows, activity, hot keys, clipboard,
// defaults, images, beeps, log lines) and per event delivered, in the order
// they happened. Tests read it to check the order of calls across objects;
// the script runner prints it. Texts and colours of fields are state, read
// from the views, not journal lines.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {
class Event;
}

namespace platform::headless {

class Journal {
  public:
    void add(std::string line) { lines_.push_back(std::move(line)); }
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }

  private:
    std::vector<std::string> lines_;
};

// Text between double quotes with control characters, '"' and '\' escaped
// (\n, \r, \t, \", \\, \xNN), so that every journal entry is one line.
std::string quoted(std::string_view text);
// "keyDown \"a\" modifiers 0x100000 repeat window Tape", "leftMouseDown window none".
std::string describe(const Event& event);

} // namespace platform::headless
