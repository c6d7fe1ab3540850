// The headless interface description: the objects behind platform::Interface
// with their headless types, and the parts the program never sees (window
// contents, buttons, the collapsed item's icon).
//
// Layout, in pixels: calcView is 160 x 22 with stack1 (0, 11, 120, 11) over
// stack2 (0, 0, 120, 11) and the two icons at its right; smallView is 22 x 22;
// the graph view is 240 x 180.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/headless/views.h"
#include "platform/headless/window.h"
#include "platform/interface.h"
#include "platform/menu.h"

namespace platform::headless {

class Canvas;
class Journal;

inline constexpr double kCalcViewWidth = 160;

struct InterfaceObjects {
    View* calcView = nullptr;
    TextField* stack1 = nullptr;
    TextField* stack2 = nullptr;
    ImageView* trigIcon = nullptr;
    ImageView* activeIcon = nullptr;
    View* smallView = nullptr;
    ImageView* smallIcon = nullptr;
    platform::Menu menu;

    Window* prefsWindow = nullptr;
    PopUpButton* hotKeyPopUp = nullptr;
    Button* moveLeftButton = nullptr;
    Button* moveRightButton = nullptr;

    Window* unitWindow = nullptr;
    PopUpButton* unitPopUp = nullptr;
    PopUpButton* unitFrom = nullptr;
    PopUpButton* unitTo = nullptr;
    Button* convertButton = nullptr;

    Window* boundsWindow = nullptr;
    TextField* xMin = nullptr;
    TextField* xMax = nullptr;
    TextField* yMin = nullptr;
    TextField* yMax = nullptr;
    Button* applyButton = nullptr;

    Window* graphWindow = nullptr;
    CustomView* graph = nullptr;
    Button* boundsButton = nullptr;

    Window* tapeWindow = nullptr;
    TextView* tapeField = nullptr;

    // The outlets as the program receives them.
    platform::Interface outlets;

    // The view with that name (outlet or button name), or null.
    ViewRecord* viewNamed(std::string_view name) const;
    // The window with that title, or null.
    Window* windowTitled(std::string_view title) const;

    std::vector<std::unique_ptr<ViewRecord>> views;
    std::vector<std::unique_ptr<Window>> windows;
};

// Builds every object; no delegate is set yet. image answers imageNamed.
std::unique_ptr<InterfaceObjects>
buildInterface(Desktop& desktop, Canvas& canvas, Journal& journal,
               const std::function<Image*(std::string_view)>& image);

} // namespace platform::headless
