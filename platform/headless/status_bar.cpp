/*
 * Records a headless status bar in memory: every item setter and bar call stores its new state and
 * adds one line to the shared journal. The bar owns each item it makes. Removing an item only
 * flags it, so its pointer stays usable until forgetRemovedItems destroys it. items() skips
 * flagged items and orders the rest by priority, while allItems() returns every item in the order
 * made.
 */
#include "platform/headless/status_bar.h"

#include <algorithm>

#include "platform/headless/journal.h"
#include "platform/headless/views.h"
#include "platform/text.h"

namespace platform::headless {

namespace {

// A null view is journaled as "none", and a view that is not a ViewRecord as "unnamed view".
std::string viewName(platform::View* view) {
    if (!view) return "none";
    const auto* record = dynamic_cast<const ViewRecord*>(view);
    return record ? record->name() : "unnamed view";
}

} // namespace

void StatusItem::setLength(float length) {
    length_ = length;
    journal_.add(label() + " setLength " + stringWithDouble(length));
}

void StatusItem::setView(platform::View* view) {
    view_ = view;
    journal_.add(label() + " setView " + viewName(view));
}

void StatusItem::setMenu(platform::Menu* menu) {
    menu_ = menu;
    journal_.add(label() + " setMenu " + (menu ? "menu" : "none"));
}

platform::StatusItem* StatusBar::statusItemWithLength(float length, int priority) {
    // The counter is incremented first, so the first item is 1. forgetRemovedItems leaves the
    // counter alone, so a number is never given twice.
    const int number = ++made_;
    items_.push_back(std::make_unique<StatusItem>(number, length, priority, journal_));
    journal_.add("statusItemWithLength " + stringWithDouble(length) + " priority " +
                 std::to_string(priority) + " -> item " + std::to_string(number));
    return items_.back().get();
}

void StatusBar::removeStatusItem(platform::StatusItem* item) {
    for (const auto& own : items_) {
        if (own.get() == item) {
            own->markRemoved();
            journal_.add("removeStatusItem item " + std::to_string(own->number()));
            return;
        }
    }
    // A null pointer, or an item owned by another bar, changes nothing but still leaves this
    // journal line.
    journal_.add("removeStatusItem of an item not on this bar");
}

std::vector<StatusItem*> StatusBar::items() const {
    std::vector<StatusItem*> onBar;
    for (const auto& item : items_) {
        if (!item->isRemoved()) onBar.push_back(item.get());
    }
    // A stable sort keeps the order made among equal priorities: items made at priorities 0, 5 and
    // 0 come out as the first, the third, then the second.
    std::stable_sort(onBar.begin(), onBar.end(), [](const StatusItem* a, const StatusItem* b) {
        return a->priority() < b->priority();
    });
    return onBar;
}

void StatusBar::forgetRemovedItems() {
    std::erase_if(items_, [](const auto& item) { return item->isRemoved(); });
}

std::vector<StatusItem*> StatusBar::allItems() const {
    std::vector<StatusItem*> all;
    for (const auto& item : items_) all.push_back(item.get());
    return all;
}

} // namespace platform::headless
