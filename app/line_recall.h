// The command lines typed in this and earlier sessions, walked by Up and
// Down the way a shell walks its history.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>

class LineRecall {
  public:
    // The oldest lines go once there are more than this.
    static constexpr std::size_t kCapacity = 10000;

    // A line carried out: the newest, and the walk starts over below it.
    void add(std::string line);
    // The line before the one shown; the first step keeps current, the text
    // being typed, to come back to. Nothing at the oldest line or with none.
    std::optional<std::string> older(const std::string& current);
    // The line after the one shown; past the newest, the text that was being
    // typed. Nothing when no walk is under way.
    std::optional<std::string> newer();
    void clear();

  private:
    std::deque<std::string> lines_;
    std::size_t shown_ = 0; // lines_.size() while not walking
    std::string draft_;
};
