/*
 * Keeps one process-wide current backend and forwards each of the program's global service calls
 * to it, so code reaches the desktop without holding a Backend. setBackend swaps the pointer, and
 * BackendScope keeps its answer to restore later; every forwarder goes through backend(), which
 * stops the process when none is installed.
 */
#include "platform/backend.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace platform {

namespace {

// Null until setBackend installs one; every function below reads it only through backend().
Backend* current = nullptr;

} // namespace

Backend& backend() {
    // Aborting here, rather than answering null, spares each forwarder its own check.
    if (!current) {
        std::fputs("tallywick: no platform backend is installed\n", stderr);
        std::abort();
    }
    return *current;
}

Backend* setBackend(Backend* backend) {
    // std::exchange stores the new pointer and answers the old one; passing null uninstalls.
    return std::exchange(current, backend);
}

Application& application() {
    return backend().application();
}

const Interface& loadInterface(ActionTarget& target, void* windowDelegate) {
    return backend().loadInterface(target, windowDelegate);
}

StatusBar& systemStatusBar() {
    return backend().systemStatusBar();
}
Pasteboard& generalPasteboard() {
    return backend().generalPasteboard();
}
UserDefaults& standardUserDefaults() {
    return backend().standardUserDefaults();
}
NotificationCenter& defaultCenter() {
    return backend().defaultCenter();
}
HotKeyService& hotKeyService() {
    return backend().hotKeyService();
}

std::int32_t registerHotKey(std::uint32_t keyCode, std::uint32_t modifiers, std::uint32_t signature,
                            std::uint32_t id, HotKeyRef* outRef) {
    // Resolves the service anew on each call, so it follows whichever backend is current now.
    return hotKeyService().registerHotKey(keyCode, modifiers, signature, id, outRef);
}

std::int32_t unregisterHotKey(HotKeyRef ref) {
    return hotKeyService().unregisterHotKey(ref);
}

Timer* scheduledTimer(double interval, std::function<void()> function) {
    return backend().scheduledTimer(interval, std::move(function));
}

Image* imageNamed(std::string_view name) {
    return backend().imageNamed(name);
}
void beep() {
    backend().beep();
}
void showTrayIcon(bool shown) {
    backend().showTrayIcon(shown);
}
void log(std::string_view message) {
    backend().log(message);
}

} // namespace platform
