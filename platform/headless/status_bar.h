// The headless status bar: items with their length, view, menu and
// priority, kept after removal so that tests can look at what was removed.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/status_bar.h"

namespace platform::headless {

class Journal;

class StatusItem final : public platform::StatusItem {
  public:
    StatusItem(int number, float length, int priority, Journal& journal)
        : number_(number), length_(length), priority_(priority), journal_(journal) {}

    float length() const override { return length_; }
    void setLength(float length) override;
    platform::View* view() const override { return view_; }
    void setView(platform::View* view) override;
    platform::Menu* menu() const override { return menu_; }
    void setMenu(platform::Menu* menu) override;
    int priority() const override { return priority_; }

    // 1 for the first item made, 2 for the next, ...
    int number() const { return number_; }
    bool isRemoved() const { return removed_; }
    void markRemoved() { removed_ = true; }

  private:
    std::string label() const { return "item " + std::to_string(number_); }

    int number_;
    float length_;
    int priority_;
    Journal& journal_;
    platform::View* view_ = nullptr;
    platform::Menu* menu_ = nullptr;
    bool removed_ = false;
};

class StatusBar final : public platform::StatusBar {
  public:
    explicit StatusBar(Journal& journal) : journal_(journal) {}

    platform::StatusItem* statusItemWithLength(float length, int priority) override;
    void removeStatusItem(platform::StatusItem* item) override;

    // Items on the bar from left to right: by priority, lowest first, then
    // in the order they were made.
    std::vector<StatusItem*> items() const;
    // Every item ever made, removed ones included, in the order made.
    std::vector<StatusItem*> allItems() const;
    // Destroys the removed items (Backend::forgetRecordings).
    void forgetRemovedItems();

  private:
    Journal& journal_;
    std::vector<std::unique_ptr<StatusItem>> items_;
    int made_ = 0;
};

} // namespace platform::headless
