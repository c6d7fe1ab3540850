// The interface description on Qt: the controls of platform::Interface with
// their Qt types (the one list in platform/interface.h), and the parts the
// program never sees (window contents, buttons, captions, the collapsed
// item's icon).
//
// Layout, in pixels, origin at the bottom-left corner:
//   calcView (StripLayout, from the application's font): stack1 over
//     stack2, each as wide as the widest number "%.12g" writes and as high
//     as a line of text; the command line (stack2) keeps its end in that
//     width (the program shifts it); the main line (stack1) elides what
//     does not fit. Right of them trigIcon over activeIcon, 14 x 14 each,
//     each centred on its line, and modeIcon right of trigIcon. At 9-point
//     DejaVu Sans: 183 x 30.
//   smallView 22 wide, as high as calcView: one 14 x 14 icon showing what
//     activeIcon shows
//   Preferences 300 x 110, Units 300 x 160, Bounds 270 x 140,
//   Graph 240 x 222 with the plot 240 x 180 above a Bounds… button,
//   Tape 320 x 240, resizable, the tape filling it.
//   Keyboard Shortcuts 600 x 420 and About Tallywick 380 x 150, resizable,
//     each a read-only text filling it.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/interface.h"
#include "platform/menu.h"
#include "platform/qt/tape_view.h"
#include "platform/qt/views.h"
#include "platform/qt/windows.h"

namespace platform {
class Application;
}

namespace platform::qt {

inline constexpr double kSmallViewWidth = 22;
inline constexpr int kIconSide = 14;

// The status views' geometry for a font, in pixels.
struct StripLayout {
    int lineWidth = 0;  // both display lines: the margins and the widest number
    int lineHeight = 0; // a line of text, at least an icon and a pixel high
    int stack2Y = 0;    // the lower line's bottom; stack1 lies right above it
    int iconX = 0;      // the icons' column, right of the lines
    int modeIconX = 0;  // the mode icon, right of the angle icon
    int viewWidth = 0;  // calcView
    int viewHeight = 0; // calcView and smallView: two lines, at least kStripHeight
};
StripLayout stripLayout(const QFont& font);

// The Qt type of each kind of outlet. The text fields come in two kinds, the
// display lines (DisplayLine) and the bounds the user edits (EditField), so
// they stay platform::TextField.
struct QtTypes {
    using View = ContainerView;
    using TextField = platform::TextField;
    using TextView = TapeView;
    using ImageView = qt::ImageView;
    using PopUpButton = PopUp;
    using CheckBox = qt::CheckBox;
    using CustomView = DrawnView;
    using Window = qt::Window;
    using Menu = platform::Menu;
};

struct InterfaceObjects : platform::Controls<QtTypes> {
    ImageView* smallIcon = nullptr;
    Button* moveLeftButton = nullptr;
    Button* moveRightButton = nullptr;
    Button* clearSessionButton = nullptr;
    Button* convertButton = nullptr;
    Button* applyButton = nullptr;
    Button* boundsButton = nullptr;
    Window* graphWindow = nullptr;     // graphView->window()
    Window* tapeWindow = nullptr;      // tapeField->window()
    Window* shortcutsWindow = nullptr; // shortcutsField->window()
    Window* aboutWindow = nullptr;     // aboutField->window()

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
    std::array<std::pair<std::string_view, QWidget*>, 7> extraControls() const;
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
