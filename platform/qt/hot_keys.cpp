/*
 * Registers global hot keys as X11 passive grabs and reports their presses through Qt's native
 * event filter. registerHotKey turns the program's key code and modifiers into a keysym
 * combination, grabs it and keeps a Registration whose address serves as the handle.
 * unregisterHotKey releases the grabs but keeps the entry. nativeEventFilter matches key events
 * against the grabs of live registrations and queues one call of pressed_ per press.
 */
#include "platform/qt/hot_keys.h"

#include <utility>

#include <QCoreApplication>
#include <QMetaObject>

namespace platform::qt {

namespace {

constexpr std::uint32_t kEscapeKeysym = 0xff1b;
constexpr std::uint32_t kOneKeysym = 0x31;
constexpr std::uint32_t kSpaceKeysym = 0x20;

} // namespace

HotKeys::HotKeys(std::function<void()> pressed) : pressed_(std::move(pressed)) {
    // Without an application object no filter is installed, so no press is ever reported.
    if (auto* app = QCoreApplication::instance()) {
        app->installNativeEventFilter(this);
        filterInstalled_ = true;
    }
}

HotKeys::~HotKeys() {
    // Only entries that are still registered hold grabs, since the others were released on
    // unregister.
    for (const auto& registration : registrations_) {
        if (registration->registered) x11::ungrab(registration->grabs);
    }
    if (filterInstalled_) {
        if (auto* app = QCoreApplication::instance()) app->removeNativeEventFilter(this);
    }
}

std::optional<x11::KeyCombination> HotKeys::combination(std::uint32_t keyCode,
                                                        std::uint32_t modifiers) {
    x11::KeyCombination combination;
    switch (keyCode) {
    case keyCode::escape:
        combination.keysym = kEscapeKeysym;
        break;
    case keyCode::one:
        combination.keysym = kOneKeysym;
        break;
    case keyCode::space:
        combination.keysym = kSpaceKeysym;
        break;
    default:
        return std::nullopt;
    }
    // Command becomes Ctrl, option becomes Alt and control becomes Super, so command plus shift on
    // key code 49 asks for Ctrl+Shift+Space.
    combination.ctrl = modifiers & hotKeyModifier::command;
    combination.shift = modifiers & hotKeyModifier::shift;
    combination.alt = modifiers & hotKeyModifier::option;
    combination.super = modifiers & hotKeyModifier::control;
    return combination;
}

std::int32_t HotKeys::registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers,
                                     std::uint32_t /*signature*/, std::uint32_t /*id*/,
                                     HotKeyRef* outRef) {
    if (!x11::available()) return hotKeyStatus::unsupported;
    for (const auto& registration : registrations_) {
        // X lets a client grab a key twice; the service does not.
        if (registration->registered && registration->keyCode == keyCode &&
            registration->modifiers == modifiers) {
            return hotKeyStatus::taken;
        }
    }
    const std::optional<x11::KeyCombination> wanted = combination(keyCode, modifiers);
    if (!wanted) return hotKeyStatus::unsupported;
    // The grab fills in the new entry's grabs. On taken or unsupported the entry is dropped with
    // its unique_ptr and outRef is left as it was.
    auto registration = std::make_unique<Registration>();
    registration->keyCode = keyCode;
    registration->modifiers = modifiers;
    switch (x11::grab(*wanted, registration->grabs)) {
    case x11::GrabResult::ok:
        break;
    case x11::GrabResult::taken:
        return hotKeyStatus::taken;
    case x11::GrabResult::unsupported:
        return hotKeyStatus::unsupported;
    }
    if (outRef) *outRef = registration.get();
    // Entries are never removed while the service lives, so no later registration can reuse the
    // address of a handle.
    registrations_.push_back(std::move(registration));
    return hotKeyStatus::ok;
}

std::int32_t HotKeys::unregisterHotKey(HotKeyRef ref) {
    Registration* registration = find(ref);
    // Unregistering the same handle a second time finds it no longer registered and returns
    // invalidReference.
    if (!registration || !registration->registered) return hotKeyStatus::invalidReference;
    x11::ungrab(registration->grabs);
    registration->registered = false;
    return hotKeyStatus::ok;
}

HotKeys::Registration* HotKeys::find(HotKeyRef ref) const {
    // Known by identity only: a stale or foreign reference is never read.
    for (const auto& registration : registrations_) {
        if (static_cast<HotKeyHandle*>(registration.get()) == ref) return registration.get();
    }
    return nullptr;
}

bool HotKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    const std::optional<x11::RootKeyEvent> event = x11::rootKeyEvent(eventType, message);
    if (!event) return false;
    for (const auto& registration : registrations_) {
        if (!registration->registered) continue;
        bool matches = false;
        for (const x11::Grab& grab : registration->grabs) {
            // A press matches only when it has the exact keycode and modifier state of one of the
            // grabs.
            matches =
                matches || (grab.keycode == event->keycode && grab.modifiers == event->modifiers);
        }
        // A release ends the press whatever modifiers are still down.
        bool sameKey = false;
        for (const x11::Grab& grab : registration->grabs)
            sameKey = sameKey || grab.keycode == event->keycode;
        if (!event->press) {
            if (sameKey) registration->down = false;
            continue;
        }
        // The first matching press sets down and any release of the key clears it, so auto-repeat
        // yields only one call.
        if (!matches || registration->down) continue; // a held key repeats: one press
        registration->down = true;
        // Queued on context_, so the call runs later from the event loop and is dropped if the
        // service is destroyed first.
        QMetaObject::invokeMethod(&context_, pressed_, Qt::QueuedConnection);
    }
    return false; // Qt ignores key events on the root window; nothing to hide from it
}

} // namespace platform::qt
