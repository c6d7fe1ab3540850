// The status item with its two faces, its place on the bar, the tool
// windows, the activity icon, and the clipboard: copying the main line or the
// tape's selection, pasting into the current mode.
#include <cstdio>
#include <string>
#include <string_view>

#include "app/Tallywick.h"
#include "app/state.h"

using shell::active;
using shell::collapsed;
using shell::left;

namespace {

constexpr float kCollapsedLength = 22;
constexpr int kLeftPriority = 0;
constexpr int kUsualPriority = 0xbfff; // 49151: right of the items at priority 0

// The clipboard holds exactly the program's plain text, these Mac OS Roman
// bytes.
void putOnClipboard(std::string_view bytes, void* owner) {
    platform::Pasteboard& pasteboard = platform::generalPasteboard();
    const std::string type(platform::kStringPboardType);
    pasteboard.declareTypes({type}, owner);
    pasteboard.setData(bytes, type);
}

} // namespace

void Tallywick::createStatusBar() {
    platform::StatusBar& bar = platform::systemStatusBar();
    if (menuStatusItem != nullptr) {
        menuStatusItem->setLength(0);
        bar.removeStatusItem(menuStatusItem);
    }
    const int priority = left == 1 ? kLeftPriority : kUsualPriority;
    menuStatusItem = bar.statusItemWithLength(0, priority);
    menuStatusItem->setView(calcView);
    menuStatusItem->setMenu(menu);
    collapse(); // gives the new item the state the old one had
}

void Tallywick::collapse() {
    if (collapsed == 0) {
        menuStatusItem->setLength(fullLength);
        menuStatusItem->setView(calcView);
    } else {
        menuStatusItem->setLength(kCollapsedLength);
        menuStatusItem->setView(smallView);
    }
}

void Tallywick::open() {
    collapsed = 0;
    collapse();
}

void Tallywick::close() {
    collapsed = 1;
    collapse();
    platform::application().hide();
}

void Tallywick::toggleWindow(platform::Window* window) {
    if (window == nullptr) return; // a view outside any window has nothing to toggle
    if (window->isVisible())
        window->performClose();
    else
        window->makeKeyAndOrderFront();
}

void Tallywick::toggleBoundsWindow(void* /*sender*/) {
    toggleWindow(boundsWindow);
}

void Tallywick::moveLeft(void* /*sender*/) {
    if (left == 1) return;
    left = 1;
    userDefaults->setInteger(1, "left");
    createStatusBar();
}

void Tallywick::moveRight(void* /*sender*/) {
    if (left == 0) return;
    left = 0;
    userDefaults->setInteger(0, "left");
    createStatusBar();
}

void Tallywick::setActive(std::int8_t flag) {
    std::printf("%d\n", flag);
    if (flag == active) return;
    active = flag;
    activeIcon->setImage(platform::imageNamed(flag != 0 ? "active.png" : "inactive.png"));
}

void Tallywick::mouseDown(platform::Event& /*event*/) {
    platform::application().activateIgnoringOtherApps(true);
}

void Tallywick::copyStack() {
    view();
    if (underflow(1)) return;
    const std::string text = platform::cString(stack1->stringValue());
    // The main line as a C string: its bytes up to the first NUL.
    putOnClipboard(text.c_str(), this);
}

bool Tallywick::copyTapeSelection() {
    const std::string selection = tapeField->selectedText();
    if (selection.empty()) return false;
    putOnClipboard(platform::cString(selection), this);
    return true;
}

void Tallywick::paste() {
    const std::string text =
        platform::generalPasteboard().stringForType(platform::kStringPboardType);
    if (calc::mode == 0)
        pasteOnCommandLine(text);
    else
        pasteIntoEntry(text);
}
