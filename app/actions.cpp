// The controller's side of the interface description: its outlets, and what
// each control or menu item asks of it.
#include "app/Tallywick.h"

void Tallywick::connect(const platform::Interface& interface) {
    static_cast<platform::Interface&>(*this) = interface;
}

void Tallywick::performAction(platform::Action action, void* sender) {
    using platform::Action;
    switch (action) {
    case Action::convert:
        convert(sender);
        break;
    case Action::changeUnitType:
        changeUnitType(sender);
        break;
    case Action::setHotKey:
        setHotKey(sender);
        break;
    case Action::setRestoreSession:
        setRestoreSession(sender);
        break;
    case Action::clearSession:
        clearSession(sender);
        break;
    case Action::setTrayIcon:
        setTrayIcon(sender);
        break;
    case Action::setStartAtLogin:
        setStartAtLogin(sender);
        break;
    case Action::moveLeft:
        moveLeft(sender);
        break;
    case Action::moveRight:
        moveRight(sender);
        break;
    case Action::toggleBoundsWindow:
        toggleBoundsWindow(sender);
        break;
    case Action::alteredBounds:
        alteredBounds(sender);
        break;
    // The menu offers the command shortcuts to the mouse.
    case Action::showPreferences:
        prefsWindow->makeKeyAndOrderFront();
        break;
    case Action::toggleUnitWindow:
        toggleWindow(unitWindow);
        break;
    case Action::toggleGraphWindow:
        toggleWindow(graphView->window());
        break;
    case Action::toggleTapeWindow:
        toggleWindow(tapeField->window());
        break;
    case Action::toggleTrig:
        toggleTrig();
        break;
    case Action::showShortcuts:
        showShortcuts();
        break;
    case Action::showAbout:
        showAbout();
        break;
    case Action::terminate:
        terminate();
        break;
    }
    saveSession();
}
