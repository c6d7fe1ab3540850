// The interface description on Qt: the views and windows behind
// platform::Interface, with the parts the program never sees (window
// contents, buttons, captions, the collapsed item's icon).
//
// Layout, in pixels, origin at the bottom-left corner:
//   calcView 160 x 30: stack1 (0, 15, 142, 15) over stack2 (0, 0, 142, 15);
//     the command line keeps its end 120 pixels from the left (the program
//     shifts it); trigIcon (145, 15, 14, 14) over activeIcon (145, 1, 14, 14)
//   smallView 22 x 30: one 14 x 14 icon showing what activeIcon shows
//   Preferences 300 x 110, Units 300 x 160, Bounds 270 x 140,
//   Graph 240 x 222 with the plot 240 x 180 above a Bounds… button,
//   Tape 320 x 240, resizable, the tape filling it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/interface.h"
#include "platform/menu.h"
#include "platform/qt/views.h"
#include "platform/qt/window.h"

namespace platform::qt {

class Drawing;

inline constexpr double kCalcViewWidth = 160;
inline constexpr double kSmallViewWidth = 22;
inline constexpr int kStack1PixelSize = 13;
inline constexpr int kStack2PixelSize = 12;

struct InterfaceObjects {
    // Owners: the windows own their widgets; the status views have no parent
    // until a strip shows them.
    std::unique_ptr<ContainerView> calcViewOwner;
    std::unique_ptr<ContainerView> smallViewOwner;
    std::vector<std::unique_ptr<Window>> windows;

    ContainerView* calcView = nullptr;
    DisplayLine* stack1 = nullptr;
    DisplayLine* stack2 = nullptr;
    ImageWidget* trigIcon = nullptr;
    ImageWidget* activeIcon = nullptr;
    ContainerView* smallView = nullptr;
    ImageWidget* smallIcon = nullptr;
    platform::Menu menu;

    Window* prefsWindow = nullptr;
    PopUp* hotKeyPopUp = nullptr;
    Button* moveLeftButton = nullptr;
    Button* moveRightButton = nullptr;

    Window* unitWindow = nullptr;
    PopUp* unitPopUp = nullptr;
    PopUp* unitFrom = nullptr;
    PopUp* unitTo = nullptr;
    Button* convertButton = nullptr;

    Window* boundsWindow = nullptr;
    EditField* xMin = nullptr;
    EditField* xMax = nullptr;
    EditField* yMin = nullptr;
    EditField* yMax = nullptr;
    Button* applyButton = nullptr;

    Window* graphWindow = nullptr;
    DrawnView* graph = nullptr;
    Button* boundsButton = nullptr;

    Window* tapeWindow = nullptr;
    TapeView* tapeField = nullptr;

    // The outlets as the program receives them.
    platform::Interface outlets;

    // The control with that name (outlet or button name, interface.h), or
    // null.
    QWidget* controlNamed(std::string_view name) const;
    std::vector<std::pair<std::string, QWidget*>> controls;
};

// Builds every object; no delegate is set and no action connected yet.
// image answers imageNamed.
std::unique_ptr<InterfaceObjects>
buildInterface(WindowList& windows, Drawing& drawing,
               const std::function<platform::Image*(std::string_view)>& image);

// Connects each control of kConnections to send: a button when clicked, a
// pop-up list when the user chooses an entry, a field when Return is pressed
// in it. The sender is the control as a platform::View.
void connectControls(InterfaceObjects& objects,
                     const std::function<void(Action action, void* sender)>& send);

} // namespace platform::qt
