/*
 * Keeps every backend's pop-up items and selection in one place. Each operation first updates
 * items_ and selected_ and then calls the backend's hook, so the hook sees the new state.
 */
#include <algorithm>

#include "platform/views.h"

namespace platform {

// PopUpButton: the selection rules of every desktop.

void PopUpButton::removeAllItems() {
    items_.clear();
    selected_ = -1;
    didRemoveAllItems();
}

void PopUpButton::addItemWithTitle(const std::string& title) {
    items_.push_back(title);
    didAddItem(title);
    // Only the first item added to an empty list selects itself; later additions keep the current
    // selection.
    if (items_.size() == 1) {
        selected_ = 0;
        didSelectItem(0);
    }
}

std::string PopUpButton::itemTitleAtIndex(int index) const {
    if (index < 0 || index >= numberOfItems()) return {};
    return items_[static_cast<std::size_t>(index)];
}

void PopUpButton::selectItemAtIndex(int index) {
    // Any index outside the list, -1 included, clears the selection, and the hook then receives
    // -1.
    selected_ = (index >= 0 && index < numberOfItems()) ? index : -1;
    didSelectItem(selected_);
}

int PopUpButton::indexOfItemWithTitle(const std::string& title) const {
    const auto found = std::find(items_.begin(), items_.end(), title);
    return found == items_.end() ? -1 : static_cast<int>(found - items_.begin());
}

} // namespace platform
