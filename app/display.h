// Whether a display answers, checked without any toolkit: the X server's or
// the Wayland compositor's socket accepts a connection. `tallywick` asks
// before it chooses between the desktop and the terminal program.
#pragma once

namespace display {

// True when DISPLAY names a local X server that accepts a connection, or a
// remote one (which only the desktop program can try), or WAYLAND_DISPLAY
// names a compositor's socket that accepts one.
bool answers();

} // namespace display
