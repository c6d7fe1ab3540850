// Actions: what a control or menu item of the interface asks the controller
// to do. The interface description (interface.h) fixes which control sends
// which action; the controller implements ActionTarget and is told the
// action together with the object that sent it.
#pragma once

#include <optional>
#include <string_view>

namespace platform {

enum class Action {
    // Unit window
    convert,
    changeUnitType,
    // Preferences window
    setHotKey,
    setRestoreSession,
    clearSession,
    setTrayIcon,
    setStartAtLogin,
    // Preferences window and menu
    moveLeft,
    moveRight,
    // Graph window button and menu
    toggleBoundsWindow,
    // Bounds window
    alteredBounds,
    // Menu only
    showPreferences,
    toggleUnitWindow,
    toggleGraphWindow,
    toggleTapeWindow,
    toggleTrig,
    terminate,
};

inline constexpr int kActionCount = static_cast<int>(Action::terminate) + 1;

// The action's selector-style name, "convert:" for Action::convert.
std::string_view actionName(Action action);
// The inverse of actionName; accepts the name with or without the colon.
std::optional<Action> actionNamed(std::string_view name);

class ActionTarget {
  public:
    // sender: the control, menu item or object that sent the action; the
    // program uses it only to tell senders apart, never to reach into them.
    virtual void performAction(Action action, void* sender) = 0;

  protected:
    ~ActionTarget() = default;
};

} // namespace platform
