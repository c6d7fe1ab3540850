// The status item with its two faces, its place on the bar, the tool
// windows, the activity icon and copying the main line to the clipboard.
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
    const std::string_view bytes(text.c_str());
    platform::Pasteboard& pasteboard = platform::generalPasteboard();
    const std::string type(platform::kStringPboardType);
    pasteboard.declareTypes({type}, this);
    pasteboard.setData(bytes, type);
}
