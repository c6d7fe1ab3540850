/*
 * Turns each Action into its selector-style name through a table indexed by the enumeration, and
 * turns a name back into an Action by a linear search of that table.
 */
#include "platform/action.h"

#include <array>

namespace platform {

namespace {

// Indexed by Action.
constexpr std::array<std::string_view, kActionCount> kNames = {
    "convert:",          "changeUnitType:",     "setHotKey:",        "setRestoreSession:",
    "clearSession:",     "setTrayIcon:",        "setStartAtLogin:",  "moveLeft:",
    "moveRight:",        "toggleBoundsWindow:", "alteredBounds:",    "showPreferences:",
    "toggleUnitWindow:", "toggleGraphWindow:",  "toggleTapeWindow:", "toggleTrig:",
    "terminate:",
};

} // namespace

std::string_view actionName(Action action) {
    return kNames[static_cast<int>(action)];
}

std::optional<Action> actionNamed(std::string_view name) {
    for (int k = 0; k < kActionCount; ++k) {
        const std::string_view full = kNames[k];
        // The second test drops the trailing colon, so "convert" finds Action::convert; an empty
        // name matches nothing.
        if (name == full || name == full.substr(0, full.size() - 1)) return static_cast<Action>(k);
    }
    return std::nullopt;
}

} // namespace platform
