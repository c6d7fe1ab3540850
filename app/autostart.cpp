/*
 * Writes or removes the desktop autostart entry. entryPath derives the file from XDG_CONFIG_HOME
 * or HOME, and entryText builds its contents. setEnabled either unlinks the file, or creates any
 * missing folders, writes the text to a ".partial" file beside it and renames that into place.
 * Failures come back as strings built from strerror(errno) rather than as exceptions, and "" means
 * success.
 */
#include "app/autostart.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "app/identity.h"

namespace autostart {

namespace {

// Relative values are to be ignored, as the XDG base-directory rules say.
std::string absoluteVariable(const char* name) {
    // An unset variable and a relative value both give "", so callers only need to test for empty.
    const char* value = std::getenv(name);
    if (!value || value[0] != '/') return {};
    return value;
}

// Reads errno itself, so it must be called straight after the failing call, before anything else
// can change errno.
std::string failure(const std::string& what, const std::string& path) {
    return what + " " + path + ": " + std::strerror(errno);
}

// Every missing folder of path, as mkdir -p; "" on success.
std::string makeFolders(const std::string& path) {
    // The search starts at index 1 so that a leading '/' does not produce an empty first folder.
    // For "/home/u/.config/autostart" it tries "/home", "/home/u" and "/home/u/.config", then the
    // whole path once find returns npos, because substr(0, npos) is the full string. EEXIST counts
    // as success, so folders that already exist pass.
    for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return failure("cannot make the folder", folder);
        if (slash == std::string::npos) return {};
    }
}

} // namespace

// With HOME=/home/u and no XDG_CONFIG_HOME this gives "/home/u/.config/autostart/" followed by the
// application id and ".desktop".
std::string entryPath() {
    std::string config = absoluteVariable("XDG_CONFIG_HOME");
    if (config.empty()) {
        const std::string home = absoluteVariable("HOME");
        if (home.empty()) return {};
        config = home + "/.config";
    }
    return config + "/autostart/" + std::string(identity::kAppId) + ".desktop";
}

std::string entryText() {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Tallywick\n"
           "Comment=Keyboard-driven calculator in the top bar\n"
           "Exec=tallywick\n"
           "Icon=" +
           std::string(identity::kAppId) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

std::string setEnabled(bool enabled) {
    const std::string path = entryPath();
    if (path.empty()) return "no autostart folder: neither XDG_CONFIG_HOME nor HOME is set";
    if (!enabled) {
        // ENOENT counts as success: an entry that is already absent is the state that was asked
        // for.
        if (unlink(path.c_str()) != 0 && errno != ENOENT) return failure("cannot remove", path);
        return {};
    }
    // The path always holds a '/', since it is built with "/autostart/", so rfind never fails
    // here.
    const std::string folder = path.substr(0, path.rfind('/'));
    if (std::string error = makeFolders(folder); !error.empty()) return error;
    // Written beside and renamed into place: a login never reads half an entry.
    const std::string partial = path + ".partial";
    std::FILE* file = std::fopen(partial.c_str(), "w");
    if (!file) return failure("cannot write", partial);
    const std::string text = entryText();
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // fclose runs even after a short write so the handle is always released; a failure while
    // flushing on close also counts as a write failure.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        // The message is built before unlink, so an errno set by unlink cannot replace the real
        // cause.
        const std::string error = failure("cannot write", partial);
        unlink(partial.c_str());
        return error;
    }
    // The partial file sits in the same folder as the entry, so rename swaps it in as one step and
    // replaces any older entry.
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        const std::string error = failure("cannot write", path);
        unlink(partial.c_str());
        return error;
    }
    return {};
}

} // namespace autostart
