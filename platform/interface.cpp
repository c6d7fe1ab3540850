/*
 * Builds the status item's menu by copying each kMenuEntries entry into a menu item, in table
 * order.
 */
#include "platform/interface.h"

#include <string>

namespace platform {

Menu makeMenu() {
    Menu menu;
    for (const MenuEntry& entry : kMenuEntries) {
        menu.addItem(
            MenuItem{std::string(entry.title), std::string(entry.keyEquivalent), entry.action});
    }
    return menu;
}

} // namespace platform
