// The interface description: the views, windows and menu the controller works
// with, built by the backend (Backend::loadInterface) and handed over as
// outlets, and the connections of controls to actions.
//
// What each backend builds:
//
//   status item   calcView: stack1 (main line), stack2 (secondary line),
//                 trigIcon and modeIcon beside it (algebraic or RPN), activeIcon;
//                 its frame width is the expanded length
//                 of the status item. smallView: the collapsed item's content,
//                 22 pixels wide, showing the program's icon. Neither belongs
//                 to a window (View::window() is null): their events come
//                 without a window. menu: opened from the item.
//   Preferences   hotKeyPopUp (kHotKeyTitles), buttons Left and Right, the
//                 check boxes restoreSessionBox, trayIconBox, loginStartBox
//                 and the button "Clear the session"
//   Units         unitPopUp, unitFrom, unitTo, button Convert
//   Bounds        text fields xMin, xMax, yMin, yMax, button Apply
//   Graph         graphView (named "graph"), the plot (240 x 180), button Bounds…
//   Tape          tapeField
//
// The Units, Graph and Tape windows have the window delegate given to
// loadInterface as their delegate, so keys typed there reach the
// calculator; the Preferences and Bounds windows have none, so keys reach
// their controls. kConnections lists which control sends which action.
#pragma once

#include <array>
#include <string_view>
#include <utility>

#include "platform/action.h"
#include "platform/geometry.h"
#include "platform/menu.h"
#include "platform/window.h"

namespace platform {

class CheckBox;
class CustomView;
class ImageView;
class Menu;
class PopUpButton;
class TextField;
class TextView;
class View;
class Window;

// The one list of controls: X(type, member, name) for each outlet, type
// being one of the layer's interfaces (views.h, window.h, menu.h), member the
// name the program uses and name the control's name in the description
// (kConnections, tests, the journal). The graph and tape windows are
// graphView->window() and tapeField->window().
#define TALLYWICK_OUTLETS(X)                                                                       \
    X(View, calcView, "calcView")                                                                  \
    X(TextField, stack1, "stack1")                                                                 \
    X(TextField, stack2, "stack2")                                                                 \
    X(ImageView, trigIcon, "trigIcon")                                                             \
    X(ImageView, modeIcon, "modeIcon")                                                             \
    X(ImageView, activeIcon, "activeIcon")                                                         \
    X(View, smallView, "smallView")                                                                \
    X(Menu, menu, "menu")                                                                          \
    X(Window, prefsWindow, "prefsWindow")                                                          \
    X(PopUpButton, hotKeyPopUp, "hotKeyPopUp")                                                     \
    X(CheckBox, restoreSessionBox, "restoreSessionBox")                                            \
    X(CheckBox, trayIconBox, "trayIconBox")                                                        \
    X(CheckBox, loginStartBox, "loginStartBox")                                                    \
    X(Window, unitWindow, "unitWindow")                                                            \
    X(PopUpButton, unitPopUp, "unitPopUp")                                                         \
    X(PopUpButton, unitFrom, "unitFrom")                                                           \
    X(PopUpButton, unitTo, "unitTo")                                                               \
    X(Window, boundsWindow, "boundsWindow")                                                        \
    X(TextField, xMin, "xMin")                                                                     \
    X(TextField, xMax, "xMax")                                                                     \
    X(TextField, yMin, "yMin")                                                                     \
    X(TextField, yMax, "yMax")                                                                     \
    X(CustomView, graphView, "graph")                                                              \
    X(TextView, tapeField, "tapeField")

// The layer's own types; a backend names its concrete types the same way
// (struct Types { using TextField = MyTextField; ... }) for Controls<Types>.
struct PlatformTypes {
    using View = platform::View;
    using TextField = platform::TextField;
    using TextView = platform::TextView;
    using ImageView = platform::ImageView;
    using PopUpButton = platform::PopUpButton;
    using CheckBox = platform::CheckBox;
    using CustomView = platform::CustomView;
    using Window = platform::Window;
    using Menu = platform::Menu;
};

// Every outlet, as a pointer to Types' type of it.
template <class Types> struct Controls {
#define TALLYWICK_DECLARE_OUTLET(type, member, name) typename Types::type* member = nullptr;
    TALLYWICK_OUTLETS(TALLYWICK_DECLARE_OUTLET)
#undef TALLYWICK_DECLARE_OUTLET
};

// The outlets as the program receives them.
using Interface = Controls<PlatformTypes>;

// A backend's controls as the program's outlets.
template <class Types> Interface outletsOf(const Controls<Types>& controls) {
    Interface out;
#define TALLYWICK_COPY_OUTLET(type, member, name) out.member = controls.member;
    TALLYWICK_OUTLETS(TALLYWICK_COPY_OUTLET)
#undef TALLYWICK_COPY_OUTLET
    return out;
}

// Calls visit(name, pointer) for every outlet of controls, in list order.
template <class Types, class Visit>
void forEachOutlet(const Controls<Types>& controls, Visit visit) {
#define TALLYWICK_VISIT_OUTLET(type, member, name) visit(std::string_view(name), controls.member);
    TALLYWICK_OUTLETS(TALLYWICK_VISIT_OUTLET)
#undef TALLYWICK_VISIT_OUTLET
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

// Makes delegate the delegate of the windows whose keys reach the controller
// and clears it on the others, in a backend's interface objects (which name
// the graph and tape windows graphWindow and tapeWindow).
template <class Objects> void setWindowDelegates(const Objects& objects, void* delegate) {
    const std::pair<platform::Window*, WindowDescription> windows[] = {
        {objects.prefsWindow, kPrefsWindow},   {objects.unitWindow, kUnitWindow},
        {objects.boundsWindow, kBoundsWindow}, {objects.graphWindow, kGraphWindow},
        {objects.tapeWindow, kTapeWindow},
    };
    for (const auto& [window, description] : windows)
        window->setDelegate(description.controllerIsDelegate ? delegate : nullptr);
}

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
// when the user chooses an entry, a check box when the user flips it, a bound
// field when Return is pressed in it.
// The sender is the control itself (for a pop-up list or a field, its
// outlet). control is the outlet name for the outlets, else the button's name.
struct Connection {
    std::string_view control;
    std::string_view title; // a button's label; "" for the others
    Action action;
};
inline constexpr std::array<Connection, 15> kConnections = {{
    {"hotKeyPopUp", "", Action::setHotKey},
    {"moveLeftButton", "Left", Action::moveLeft},
    {"moveRightButton", "Right", Action::moveRight},
    {"restoreSessionBox", "Restore the session at start", Action::setRestoreSession},
    {"clearSessionButton", "Clear the session", Action::clearSession},
    {"trayIconBox", "Show in the system tray", Action::setTrayIcon},
    {"loginStartBox", "Start at login", Action::setStartAtLogin},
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
