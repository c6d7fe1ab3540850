/*
 * Keeps the newest kCapacity non-empty lines; shown_ is the walk's cursor and draft_ the text
 * typed before the walk began.
 */
#include "app/line_recall.h"

#include <utility>

void LineRecall::add(std::string line) {
    if (!line.empty()) {
        lines_.push_back(std::move(line));
        if (lines_.size() > kCapacity) lines_.pop_front();
    }
    shown_ = lines_.size();
    draft_.clear();
}

std::optional<std::string> LineRecall::older(const std::string& current) {
    if (shown_ == 0) return std::nullopt;
    // Only the first step back saves current; later steps leave the draft alone.
    if (shown_ == lines_.size()) draft_ = current;
    return lines_[--shown_];
}

std::optional<std::string> LineRecall::newer() {
    if (shown_ >= lines_.size()) return std::nullopt;
    if (++shown_ == lines_.size()) return std::exchange(draft_, {});
    return lines_[shown_];
}

void LineRecall::clear() {
    lines_.clear();
    shown_ = 0;
    draft_.clear();
}
