// The help windows of the menu: the keyboard shortcuts and what the program
// is.
#include <string>

#include "app/Tallywick.h"
#include "app/identity.h"
#include "app/key_help.h"

namespace {

// Puts text into a read-only help view (once: the texts never change) and
// brings its window forward.
void showText(platform::TextView& view, const std::string& text) {
    if (view.string() != text) view.replaceCharactersInRange(0, view.length(), text);
    if (platform::Window* window = view.window()) window->makeKeyAndOrderFront();
}

} // namespace

std::string aboutText() {
    return "Tallywick " + std::string(identity::kVersion) +
           "\nA keyboard-driven calculator for the Linux desktop.\n\nLicence: " +
           std::string(identity::kLicense) + "\nREADME: " + std::string(identity::kReadme) + '\n';
}

void Tallywick::showShortcuts() {
    showText(*shortcutsField, keyHelpText());
}

void Tallywick::showAbout() {
    showText(*aboutField, aboutText());
}
