// The interface description on Qt: the controls of platform::Interface with
// their Qt types (the one list in platform/interface.h), and the parts the
// program never sees (window contents, buttons, captions, the collapsed
// item's icon).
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

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/interface.h"
#include "platform/menu.h"
#include "platform/qt/views.h"
#include "platform/qt/windows.h"

namespace platform {
class Application;
}

namespace platform::qt {

inline constexpr double kCalcViewWidth = 160;
inline constexpr double kSmallViewWidth = 22;
inline constexpr int kStack1PixelSize = 13;
inline constexpr int kStack2PixelSize = 12;

// The Qt type of each kind of outlet. The text fields come in two kinds, the
// display lines (DisplayLine) and the bounds the user edits (EditField), so
// they stay platform::TextField.
struct QtTypes {
    using View = ContainerView;
    using TextField = platform::TextField;
    using TextView = TapeView;
    using ImageView = qt::ImageView;
    using PopUpButton = PopUp;
    using CustomView = DrawnView;
    using Window = qt::Window;
    using Menu = platform::Menu;
};

struct InterfaceObjects : platform::Controls<QtTypes> {
    ImageView* smallIcon = nullptr;
    Button* moveLeftButton = nullptr;
    Button* moveRightButton = nullptr;
    Button* convertButton = nullptr;
    Button* applyButton = nullptr;
    Button* boundsButton = nullptr;
    Window* graphWindow = nullptr; // graphView->window()
    Window* tapeWindow = nullptr;  // tapeField->window()

    // Owners: the windows own their widgets; the status views have no parent
    // until a strip shows them.
    std::unique_ptr<ContainerView> calcViewOwner;
    std::unique_ptr<ContainerView> smallViewOwner;
    platform::Menu menuOwner;
    std::vector<std::unique_ptr<Window>> windows;

    // The control with that name (an outlet's or a button's, interface.h),
    // or null; windows and the menu are no controls.
    QWidget* controlNamed(std::string_view name) const;

  private:
    std::array<std::pair<std::string_view, QWidget*>, 6> extraControls() const;
};

// Builds every object; no delegate is set and no action connected yet.
// image answers imageNamed.
std::unique_ptr<InterfaceObjects>
buildInterface(platform::Application& application, Drawing& drawing,
               const std::function<platform::Image*(std::string_view)>& image);

// Connects each control of kConnections to send: a button when clicked, a
// pop-up list when the user chooses an entry, a field when Return is pressed
// in it. The sender is the control as a platform::View.
void connectControls(const InterfaceObjects& objects,
                     const std::function<void(Action action, void* sender)>& send);

} // namespace platform::qt
