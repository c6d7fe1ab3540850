// The status item's menu. Plain data: the interface description fills it and
// each backend shows it its own way (the desktop strip opens it on a right
// click).
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "platform/action.h"

namespace platform {

struct MenuItem {
    std::string title;
    // The character shown as the item's shortcut with the command modifier;
    // "" for none. Showing it does not make it work: the key routing does.
    std::string keyEquivalent;
    Action action;
};

class Menu {
  public:
    void addItem(MenuItem item) { items_.push_back(std::move(item)); }
    int numberOfItems() const { return static_cast<int>(items_.size()); }
    // index must lie in 0 .. numberOfItems() - 1.
    MenuItem& itemAtIndex(int index) { return items_.at(static_cast<std::size_t>(index)); }
    const MenuItem& itemAtIndex(int index) const {
        return items_.at(static_cast<std::size_t>(index));
    }
    // Index of the first item with that title, -1 when there is none.
    int indexOfItemWithTitle(const std::string& title) const {
        for (std::size_t k = 0; k < items_.size(); ++k) {
            if (items_[k].title == title) return static_cast<int>(k);
        }
        return -1;
    }

  private:
    std::vector<MenuItem> items_;
};

} // namespace platform
