// The interface description: the views, windows and menu the controller works
// with, built by the backend (Backend::loadInterface) and handed over as
// outlets, and the connections of controls to actions.
//
// What each backend builds:
//
//   status item   calcView: stack1 (main line), stack2 (secondary line),
//                 trigIcon, activeIcon; its frame width is the expanded length
//                 of the status item. smallView: the collapsed item's content,
//                 22 pixels wide, showing the program's icon. Neither belongs
//                 to a window (View::window() is null): their events come
//                 without a window. menu: opened from the item.
//   Preferences   hotKeyPopUp (kHotKeyTitles), buttons Left and Right
//   Units         unitPopUp, unitFrom, unitTo, button Convert
//   Bounds        text fields xMin, xMax, yMin, yMax, button Apply
//   Graph         graph, the plot (240 x 180), button Bounds…
//   Tape          tapeField
//
// The Units, Graph and Tape windows have the window delegate given to
// loadInterface as their delegate, so keys typed there reach the
// calculator; the Preferences and Bounds windows have none, so keys reach
// their controls. kConnections lists which control sends which action.
#pragma once

#include <array>
#include <string_view>

#include "platform/action.h"
#include "platform/geometry.h"
#include "platform/menu.h"

namespace platform {

class CustomView;
class ImageView;
class PopUpButton;
class TextField;
class TextView;
class View;
class Window;

struct Interface {
    View* calcView = nullptr;
    TextField* stack1 = nullptr;
    TextField* stack2 = nullptr;
    ImageView* trigIcon = nullptr;
    ImageView* activeIcon = nullptr;
    View* smallView = nullptr;
    Menu* menu = nullptr;

    Window* prefsWindow = nullptr;
    PopUpButton* hotKeyPopUp = nullptr;

    Window* unitWindow = nullptr;
    PopUpButton* unitPopUp = nullptr;
    PopUpButton* unitFrom = nullptr;
    PopUpButton* unitTo = nullptr;

    Window* boundsWindow = nullptr;
    TextField* xMin = nullptr;
    TextField* xMax = nullptr;
    TextField* yMin = nullptr;
    TextField* yMax = nullptr;

    // The graph and tape windows are graph->window() and tapeField->window().
    CustomView* graph = nullptr;
    TextView* tapeField = nullptr;
};

// Points the outlets at a backend's own objects, which carry the outlets'
// names (each backend keeps its concrete types beside the interface).
template <class Objects> void fillOutlets(Interface& out, Objects& o) {
    out.calcView = o.calcView;
    out.stack1 = o.stack1;
    out.stack2 = o.stack2;
    out.trigIcon = o.trigIcon;
    out.activeIcon = o.activeIcon;
    out.smallView = o.smallView;
    out.menu = &o.menu;
    out.prefsWindow = o.prefsWindow;
    out.hotKeyPopUp = o.hotKeyPopUp;
    out.unitWindow = o.unitWindow;
    out.unitPopUp = o.unitPopUp;
    out.unitFrom = o.unitFrom;
    out.unitTo = o.unitTo;
    out.boundsWindow = o.boundsWindow;
    out.xMin = o.xMin;
    out.xMax = o.xMax;
    out.yMin = o.yMin;
    out.yMax = o.yMax;
    out.graph = o.graph;
    out.tapeField = o.tapeField;
}

// What every backend puts into the description, so that the desktops agree.

struct WindowDescription {
    std::string_view title;
    bool controllerIsDelegate;
};
inline constexpr WindowDescription kPrefsWindow{"Preferences", false};
inline constexpr WindowDescription kUnitWindow{"Units", true};
inline constexpr WindowDescription kBoundsWindow{"Bounds", false};
inline constexpr WindowDescription kGraphWindow{"Graph", true};
inline constexpr WindowDescription kTapeWindow{"Tape", true};

// Entries of hotKeyPopUp, in the order of the program's hot-key table.
inline constexpr std::array<std::string_view, 7> kHotKeyTitles = {
    "Ctrl+Escape",  "Ctrl+Shift+Escape", "Ctrl+Super+Escape", "Ctrl+1",
    "Ctrl+Shift+1", "Ctrl+Space",        "Ctrl+Alt+Space",
};

// The texts and colours of the display lines until the program first writes
// them: the empty-stack display of algebraic mode.
inline constexpr std::string_view kInitialStack1 = "-";
inline constexpr std::string_view kInitialStack2 = "";
inline constexpr Color kInitialStack1Color{0, 0, 0.5, 1}; // dark blue
inline constexpr Color kInitialStack2Color{0, 0, 0, 1};   // black

struct MenuEntry {
    std::string_view title;
    std::string_view keyEquivalent;
    Action action;
};
inline constexpr std::array<MenuEntry, 9> kMenuEntries = {{
    {"Preferences…", ";", Action::showPreferences},
    {"Units", "k", Action::toggleUnitWindow},
    {"Bounds", "", Action::toggleBoundsWindow},
    {"Graph", "g", Action::toggleGraphWindow},
    {"Tape", "r", Action::toggleTapeWindow},
    {"Degrees/Radians", "t", Action::toggleTrig},
    {"Move Left", "", Action::moveLeft},
    {"Move Right", "", Action::moveRight},
    {"Quit", "q", Action::terminate},
}};

// The status item's menu, filled from kMenuEntries.
Menu makeMenu();

// A control and the action it sends: a button when clicked, a pop-up list
// when the user chooses an entry, a bound field when Return is pressed in it.
// The sender is the control itself (for a pop-up list or a field, its
// outlet). control is the outlet name for the outlets, else the button's name.
struct Connection {
    std::string_view control;
    std::string_view title; // a button's label; "" for the others
    Action action;
};
inline constexpr std::array<Connection, 11> kConnections = {{
    {"hotKeyPopUp", "", Action::setHotKey},
    {"moveLeftButton", "Left", Action::moveLeft},
    {"moveRightButton", "Right", Action::moveRight},
    {"unitPopUp", "", Action::changeUnitType},
    {"convertButton", "Convert", Action::convert},
    {"xMin", "", Action::alteredBounds},
    {"xMax", "", Action::alteredBounds},
    {"yMin", "", Action::alteredBounds},
    {"yMax", "", Action::alteredBounds},
    {"applyButton", "Apply", Action::alteredBounds},
    {"boundsButton", "Bounds…", Action::toggleBoundsWindow},
}};

} // namespace platform
