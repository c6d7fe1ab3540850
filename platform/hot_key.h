// The global hot-key service: a key combination that reaches the program
// whichever program has the focus. A press of a registered combination
// arrives as a system-defined event of subtype kHotKeyPressedSubtype
// (event.h), through the application's event sink.
#pragma once

#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

// Virtual key codes of the keys the program registers.
namespace keyCode {
inline constexpr std::uint32_t escape = 53;
inline constexpr std::uint32_t one = 18; // the 1 key of the main row
inline constexpr std::uint32_t space = 49;
} // namespace keyCode

// Modifier bits of a hot-key combination (not those of Event). On Linux
// command is Ctrl, option is Alt and control is Super.
namespace hotKeyModifier {
inline constexpr std::uint32_t command = 0x100;
inline constexpr std::uint32_t shift = 0x200;
inline constexpr std::uint32_t option = 0x800;
inline constexpr std::uint32_t control = 0x1000;
} // namespace hotKeyModifier

// Statuses of registerHotKey and unregisterHotKey.
namespace hotKeyStatus {
inline constexpr std::int32_t ok = 0;
// Another program, or an earlier registration of ours, holds the combination.
inline constexpr std::int32_t taken = -1;
// The reference names no current registration.
inline constexpr std::int32_t invalidReference = -2;
// The display server offers no global key grabs (Wayland without X).
inline constexpr std::int32_t unsupported = -3;
} // namespace hotKeyStatus

// A four-character code: the four ASCII letters from the most significant
// byte down, fourCharCode("qxtb") == 0x71787462.
constexpr std::uint32_t fourCharCode(const char (&code)[5]) {
    return (std::uint32_t(std::uint8_t(code[0])) << 24) |
           (std::uint32_t(std::uint8_t(code[1])) << 16) |
           (std::uint32_t(std::uint8_t(code[2])) << 8) | std::uint32_t(std::uint8_t(code[3]));
}

namespace hotKeyStatus {
// The desktop answers later (it may ask the user first): the registration
// is made, and its answer, ok or taken, goes to the late-answer handler.
inline constexpr std::int32_t pending = std::int32_t(fourCharCode("pend"));
} // namespace hotKeyStatus

// A registration; each backend derives its own. References stay valid (and
// distinct) until the backend goes away, also after unregistering.
class HotKeyHandle {
  public:
    virtual ~HotKeyHandle() = default;
};
using HotKeyRef = HotKeyHandle*;

class HotKeyService {
  public:
    virtual ~HotKeyService() = default;

    // Registers keyCode with modifiers (hotKeyModifier bits) under the
    // identity (signature, id). On success writes a fresh non-null reference
    // to *outRef and answers hotKeyStatus::ok; on failure leaves *outRef as
    // it was and answers a non-zero status.
    virtual std::int32_t registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                        std::uint32_t signature, std::uint32_t id,
                                        HotKeyRef* outRef) = 0;
    // Ends the registration; hotKeyStatus::invalidReference for a reference
    // that is not registered (null, or already unregistered).
    virtual std::int32_t unregisterHotKey(HotKeyRef ref) = 0;

    // Where the answer to a pending registration goes, from the event loop.
    // A registration ended before its answer came gets none.
    void onLateAnswer(std::function<void(std::int32_t)> handler) {
        lateAnswer_ = std::move(handler);
    }

  protected:
    void answerLate(std::int32_t status) {
        if (lateAnswer_) lateAnswer_(status);
    }

  private:
    std::function<void(std::int32_t)> lateAnswer_;
};

} // namespace platform
