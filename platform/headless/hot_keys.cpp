/*
 * Simulates a hot-key service: registerHotKey and unregisterHotKey each journal a line, record a
 * HotKeyCall and answer a status. Registrations are owned in a vector in the order made and are
 * only marked unregistered, so references stay comparable until forgetPast erases them. find and
 * current look only at registrations still in force, and a one-shot injected failure in
 * nextFailure_ overrides the next registration.
 */
#include "platform/headless/hot_keys.h"

#include <cstdio>
#include <string>

#include "platform/headless/journal.h"

namespace platform::headless {

namespace {

std::string signatureText(std::uint32_t signature) {
    std::string text;
    // The four bytes are read from the high end, so 0x41424344 gives 'ABCD'; any byte outside
    // printable ASCII turns the whole signature into eight hex digits instead.
    for (int shift = 24; shift >= 0; shift -= 8) {
        const char c = static_cast<char>((signature >> shift) & 0xFF);
        if (c < 0x20 || c > 0x7E) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "0x%08X", signature);
            return hex;
        }
        text += c;
    }
    return "'" + text + "'";
}

std::string refText(const HotKeyRegistration* registration) {
    return registration ? "ref " + std::to_string(registration->number) : "unknown ref";
}

} // namespace

std::int32_t HotKeys::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                     std::uint32_t signature, std::uint32_t id, HotKeyRef* outRef) {
    HotKeyCall call{HotKeyCall::Kind::registration, keyCode, modifiers, signature, id};
    const HotKeyRegistration* made = nullptr;
    // An injected failure is used once and wins over the duplicate check.
    if (nextFailure_) {
        call.status = *nextFailure_;
        nextFailure_.reset();
    } else if (find(keyCode, modifiers)) {
        call.status = hotKeyStatus::taken;
    } else {
        auto registration = std::make_unique<HotKeyRegistration>();
        // Numbers start at 1 and are not reused, so journal lines can name a registration after it
        // is gone.
        registration->number = ++made_;
        registration->keyCode = keyCode;
        registration->modifiers = modifiers;
        registration->signature = signature;
        registration->id = id;
        call.ref = registration.get();
        call.status = hotKeyStatus::ok;
        made = registration.get();
        // outRef is written only when a registration is made.
        if (outRef) *outRef = registration.get();
        registrations_.push_back(std::move(registration));
    }
    char line[160];
    std::snprintf(line, sizeof line, "registerHotKey %u 0x%X %s %u -> status %d", keyCode,
                  modifiers, signatureText(signature).c_str(), id, call.status);
    journal_.add(std::string(line) + (made ? ' ' + refText(made) : std::string()));
    calls_.push_back(call);
    return call.status;
}

std::int32_t HotKeys::unregisterHotKey(HotKeyRef ref) {
    HotKeyCall call{HotKeyCall::Kind::unregistration};
    call.ref = ref;
    // Known by identity only: a stale or foreign reference is never read.
    HotKeyRegistration* registration = nullptr;
    for (const auto& own : registrations_) {
        // Every owned registration is compared by address, including unregistered ones, so a
        // second unregister of the same reference fails as invalidReference.
        if (static_cast<HotKeyHandle*>(own.get()) == ref) registration = own.get();
    }
    if (registration && registration->registered) {
        registration->registered = false;
        call.status = hotKeyStatus::ok;
    } else {
        call.status = hotKeyStatus::invalidReference;
    }
    // A null reference is journaled as "null", and one not owned here as "unknown ref".
    journal_.add("unregisterHotKey " + (ref ? refText(registration) : std::string("null")) +
                 " -> status " + std::to_string(call.status));
    calls_.push_back(call);
    return call.status;
}

void HotKeys::forgetPast() {
    calls_.clear();
    // Only registrations no longer in force are destroyed; pointers to them dangle afterwards.
    std::erase_if(registrations_,
                  [](const auto& registration) { return !registration->registered; });
}

std::vector<const HotKeyRegistration*> HotKeys::current() const {
    std::vector<const HotKeyRegistration*> inForce;
    for (const auto& registration : registrations_) {
        if (registration->registered) inForce.push_back(registration.get());
    }
    return inForce;
}

// Returns the first registration in force for the exact key code and modifier pair.
const HotKeyRegistration* HotKeys::find(std::uint32_t keyCode, std::uint32_t modifiers) const {
    for (const auto& registration : registrations_) {
        if (registration->registered && registration->keyCode == keyCode &&
            registration->modifiers == modifiers) {
            return registration.get();
        }
    }
    return nullptr;
}

} // namespace platform::headless
