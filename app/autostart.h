// Start at login: the desktop entry in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart, else ~/.config/autostart) that desktops read
// at login, named after the application id.
#pragma once

#include <string>

namespace autostart {

// The entry's path from the environment; empty when neither XDG_CONFIG_HOME
// nor HOME names an absolute folder.
std::string entryPath();

// The entry's text: starts `tallywick` at login.
std::string entryText();

// Writes the entry (creating the folders) or removes it. Answers "" when the
// file is as asked, else what went wrong, for the log. A missing entry is
// removed already.
std::string setEnabled(bool enabled);

} // namespace autostart
