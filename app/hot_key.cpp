// The global hot key: the seven combinations the preferences offer, their
// registration with the desktop's hot-key service, and the orderly end of the
// program, which gives the registration back first.
#include <array>
#include <cstdint>
#include <cstdio>

#include "app/Tallywick.h"
#include "app/state.h"

using shell::hotKey;

namespace {

struct HotKeyCombination {
    std::uint32_t keyCode;
    std::uint32_t modifiers;
};

namespace key = platform::keyCode;
namespace mod = platform::hotKeyModifier;

// In the order of the entries of hotKeyPopUp: the entry's index is hotKey.
constexpr std::array<HotKeyCombination, 7> kCombinations{{
    {key::escape, mod::command},                // 0x100
    {key::escape, mod::command | mod::shift},   // 0x300
    {key::escape, mod::command | mod::control}, // 0x1100
    {key::one, mod::command},                   // 0x100
    {key::one, mod::command | mod::shift},      // 0x300
    {key::space, mod::command},                 // 0x100
    {key::space, mod::command | mod::option},   // 0x900
}};
static_assert(kCombinations[2].modifiers == 0x1100 && kCombinations[6].modifiers == 0x900);

// Every registration carries the same identity.
constexpr std::uint32_t kSignature = platform::fourCharCode("qxtb");
constexpr std::uint32_t kId = 0;

// The status printed when no combination could be registered because the
// index names none: the desktop's "bad parameter".
constexpr long kBadParameter = -50;

// Stands in outRef from the moment a registration is attempted until the
// service writes a real reference there, so that "outRef not null" keeps
// meaning "remove the registration first". It is never handed to the service.
class Placeholder final : public platform::HotKeyHandle {};
Placeholder placeholder;

bool isRealReference(platform::HotKeyRef ref) {
    return ref != nullptr && ref != &placeholder;
}

void printStatus(long status) {
    std::printf("HotKey created with OSStatus: %ld\n", status);
}

} // namespace

void Tallywick::installHotKey() {
    std::printf("Installing hotKey %d\n", hotKey);
    // Unsigned, so that a negative index is out of range like 7 and above.
    const bool known = static_cast<std::uint32_t>(hotKey) < kCombinations.size();
    if (!known) std::puts("!!! Undefined HotKey Type!");

    if (outRef != nullptr) uninstallHotKey();

    if (!known) {
        // Nothing sensible to register: leave the hot key unset.
        printStatus(kBadParameter);
        return;
    }

    const HotKeyCombination& combination = kCombinations[static_cast<std::size_t>(hotKey)];
    outRef = &placeholder;
    // A desktop that asks the user first answers later; the line is printed then.
    platform::hotKeyService().onLateAnswer(
        [](std::int32_t status) { printStatus(static_cast<long>(status)); });
    const std::int32_t status = platform::registerHotKey(combination.keyCode, combination.modifiers,
                                                         kSignature, kId, &outRef);
    if (status == platform::hotKeyStatus::pending) return;
    // A failed registration returns no reference, whatever the service left.
    if (status != platform::hotKeyStatus::ok) outRef = &placeholder;
    printStatus(static_cast<long>(status));
}

void Tallywick::uninstallHotKey() {
    // Only a reference that a registration returned goes back to the service;
    // its status is of no interest.
    if (isRealReference(outRef)) platform::unregisterHotKey(outRef);
    outRef = nullptr;
}

void Tallywick::setHotKey(void* /*sender*/) {
    hotKey = hotKeyPopUp->indexOfSelectedItem();
    userDefaults->setInteger(hotKey, "hotKey");
    installHotKey();
}

void Tallywick::terminate() {
    saveSession();
    uninstallHotKey();
    platform::application().terminate();
}
