// The global hot key on X11: passive key grabs on the root window (x11.h).
//
// Statuses (hot_key.h): ok; taken when another program (or a registration of
// ours) holds the combination; unsupported when the display server offers no
// global grabs (Wayland without X, the offscreen platform) or the keyboard
// has no key for the combination.
//
// Key codes and modifiers are the program's (hot_key.h); on Linux command is
// Ctrl, option is Alt and control is Super:
//
//   53 Escape, 18 the 1 key, 49 Space
//
// A press reaches the program through Qt's native event filter, once per
// press however long the key is held, and is delivered queued: handling it
// inside the X event it came with would ask for the focus with that event's
// time, which the server may already find stale.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include <QAbstractNativeEventFilter>
#include <QObject>

#include "platform/hot_key.h"
#include "platform/qt/x11.h"

namespace platform::qt {

class HotKeys final : public HotKeyService, private QAbstractNativeEventFilter {
  public:
    // pressed: called, from the event loop, for each press of a registered
    // combination.
    explicit HotKeys(std::function<void()> pressed);
    ~HotKeys() override;
    HotKeys(const HotKeys&) = delete;
    HotKeys& operator=(const HotKeys&) = delete;

    std::int32_t registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                std::uint32_t signature, std::uint32_t id,
                                HotKeyRef* outRef) override;
    std::int32_t unregisterHotKey(HotKeyRef ref) override;

    // The combination in the desktop's terms; nothing for a key code this
    // service does not know.
    static std::optional<x11::KeyCombination> combination(std::uint32_t keyCode,
                                                          std::uint32_t modifiers);

  private:
    struct Registration final : HotKeyHandle {
        std::uint32_t keyCode = 0;
        std::uint32_t modifiers = 0;
        std::vector<x11::Grab> grabs;
        bool registered = true;
        bool down = false; // pressed and not yet released
    };

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    Registration* find(HotKeyRef ref) const;

    std::function<void()> pressed_;
    std::vector<std::unique_ptr<Registration>> registrations_;
    bool filterInstalled_ = false;
    // Queued presses die with the service.
    QObject context_;
};

} // namespace platform::qt
