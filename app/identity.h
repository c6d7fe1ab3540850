// What the program calls itself towards the desktop and the user.
#pragma once

#include <string_view>

namespace identity {

// The desktop's name for the program: its D-Bus name, desktop entry, icons
// and metainfo.
inline constexpr std::string_view kAppId = "org.tallywick.Tallywick";
// CMake's project version (tw_app's compile definitions).
inline constexpr std::string_view kVersion = TALLYWICK_VERSION;
inline constexpr std::string_view kLicense = "MIT";
// Where the package puts the README: the program has no web site.
inline constexpr std::string_view kReadme = "/usr/share/doc/tallywick/README.md";

} // namespace identity
