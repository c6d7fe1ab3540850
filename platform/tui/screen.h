// Draws the whole screen from the views' state (layout.h says where): the
// strip, the panels of the windows on screen, the message and help lines.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/tui/braille.h"
#include "platform/tui/views.h"

namespace platform::tui {

struct ScreenState {
    const InterfaceObjects* objects = nullptr;
    // The view the status item shows (calcView, or smallView when collapsed).
    const platform::View* stripView = nullptr;
    std::vector<platform::Window*> windows;           // on screen, front first
    const platform::Window* keyboardWindow = nullptr; // null: the strip
    std::deque<std::string> messages;                 // oldest first
    bool unicode = false;
    // Draws the plot into the raster.
    std::function<void(DotGrid&)> rasterise;
    // The status item's menu while it is open, over everything else.
    const platform::Menu* menu = nullptr;
    int menuSelection = -1;
};

// The panel's height as the layout asks for it.
int preferredPanelHeight(const Window& window);

void paintScreen(const ScreenState& state);

// The help line's text.
extern const char* const kHelpLine;

} // namespace platform::tui
