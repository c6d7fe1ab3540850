/*
 * Tells whether a display answers by probing sockets: the X server named by DISPLAY, tried in the
 * abstract namespace and as a file, else the Wayland compositor's socket from WAYLAND_DISPLAY;
 * each probe opens a stream socket, connects and closes it at once.
 */
#include "app/display.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace display {

namespace {

// Connects to a Unix socket; abstract: in the abstract namespace (Linux).
bool connects(const std::string& path, bool abstract) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::size_t offset = abstract ? 1 : 0;
    // The zeroed address keeps sun_path[0] NUL for an abstract name; the length passed to connect
    // counts no terminating NUL, and a name that would fill sun_path is refused.
    if (path.empty() || path.size() + offset >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path + offset, path.data(), path.size());
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return false;
    const auto length =
        static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + offset + path.size());
    const bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0;
    close(fd);
    return ok;
}

bool xAnswers(const char* display) {
    if (display == nullptr || *display == '\0') return false;
    const std::string name = display;
    if (name[0] == '/')
        return connects(name.substr(0, name.rfind(':')), false) || connects(name, false);
    const std::size_t colon = name.rfind(':');
    if (colon == std::string::npos) return false;
    const std::string host = name.substr(0, colon);
    std::string number;
    // Only the digits after the last colon count: ":1.0" gives host "" and number "1", so the
    // socket "/tmp/.X11-unix/X1".
    for (std::size_t i = colon + 1; i < name.size() && name[i] >= '0' && name[i] <= '9'; ++i)
        number += name[i];
    if (number.empty()) return false;
    // A server on another machine: the desktop program's own check tries it.
    if (!host.empty() && host != "unix") return true;
    const std::string socket = "/tmp/.X11-unix/X" + number;
    return connects(socket, true) || connects(socket, false);
}

bool waylandAnswers(const char* display) {
    if (display == nullptr || *display == '\0') return false;
    std::string path = display;
    // A relative name such as "wayland-0" lies in XDG_RUNTIME_DIR.
    if (path[0] != '/') {
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime == nullptr || *runtime == '\0') return false;
        path = std::string(runtime) + "/" + path;
    }
    return connects(path, false);
}

} // namespace

bool answers() {
    return xAnswers(std::getenv("DISPLAY")) || waylandAnswers(std::getenv("WAYLAND_DISPLAY"));
}

} // namespace display
