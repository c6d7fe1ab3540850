// The status bar and its items. On Linux the bar is the top edge of the
// screen; an item is a strip window there, placed by priority: 0 at the left
// corner, higher priorities further right.
#pragma once

#include <algorithm>
#include <vector>

namespace platform {

class Menu;
class View;

class StatusItem {
  public:
    virtual ~StatusItem() = default;

    // Width in pixels.
    virtual float length() const = 0;
    virtual void setLength(float length) = 0;
    // The view shown in the item (null for none). A view shows in at most
    // one item; the backend does not move it out of an item removed earlier.
    virtual View* view() const = 0;
    virtual void setView(View* view) = 0;
    // The menu opened from the item (null for none).
    virtual Menu* menu() const = 0;
    virtual void setMenu(Menu* menu) = 0;
    virtual int priority() const = 0;
};

class StatusBar {
  public:
    virtual ~StatusBar() = default;

    // A new item on the bar. The bar owns it; after removeStatusItem it is
    // off the bar but its object stays valid until the backend goes away.
    virtual StatusItem* statusItemWithLength(float length, int priority) = 0;
    virtual void removeStatusItem(StatusItem* item) = 0;
};

// Puts items in their order on the bar, left to right: by priority, lowest
// first, then in the order they were made (items come in that order).
template <class Item> void orderByPriority(std::vector<Item*>& items) {
    std::stable_sort(items.begin(), items.end(),
                     [](const Item* a, const Item* b) { return a->priority() < b->priority(); });
}

} // namespace platform
