/*
 * Talks to the X server through xcb for what Qt does not cover: window-manager hints on windows,
 * top-edge reservations, the active window and stacking, activation, ending startup notification,
 * and global key grabs. prepareDisplay chooses Qt's platform before the application exists and
 * uses its own test connections. The other functions use Qt's X connection and do nothing when Qt
 * runs without one. Atom lookups are cached per connection. ServerFacts keeps the lock mask,
 * whether a window manager runs, and the stacking list; the root-property facts are reused only
 * while watchActiveWindow has the root's property changes reported, and noteServerEvent clears
 * each fact when the server reports a change. Built without xcb, every function reports no X.
 */
#include "platform/qt/x11.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>

#include <QByteArray>
#include <QDir>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QList>
#include <QWidget>

#if TALLYWICK_HAVE_XCB
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#endif

namespace platform::qt::x11 {

// Example: id a"b gives remove: ID="a\"b" followed by a NUL byte.
QByteArray startupRemoveMessage(const QByteArray& id) {
    // Values are always quoted: then only quotes and backslashes need escaping.
    QByteArray message = "remove: ID=\"";
    for (const char c : id) {
        if (c == '"' || c == '\\') message += '\\';
        message += c;
    }
    message += '"';
    // The NUL ends the message for its receiver; it counts in size(), so endStartup sends it too.
    message += '\0';
    return message;
}

namespace {

// A Wayland compositor to talk to, and Qt's plugin to talk to it with
// (Debian ships the plugin apart, in qt6-wayland).
bool waylandAvailable() {
    if (qgetenv("WAYLAND_DISPLAY").isEmpty()) return false;
    // Without Qt's wayland plugin file in the plugins directory, a compositor alone is not enough.
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                         QStringLiteral("/platforms"));
    return !platforms.entryList({QStringLiteral("libqwayland*.so")}, QDir::Files).isEmpty();
}

// This is defined either in the xcb section or in the stub that returns false.
bool canConnect();

// The platforms of QT_QPA_PLATFORM, tried by Qt in order: whether one of them
// can start.
bool chosenPlatformAvailable(const QByteArray& chosen) {
    // Entries are separated by ';' and may carry options after ':'. Example: "wayland:x;xcb" tries
    // wayland, then xcb.
    for (const QByteArray& entry : chosen.split(';')) {
        const QByteArray name = entry.split(':').front().trimmed();
        if (name == "xcb") {
            if (canConnect()) return true;
        } else if (name.startsWith("wayland")) {
            if (waylandAvailable()) return true;
        } else if (!name.isEmpty()) {
            // The first named platform that needs no server decides at once; empty entries are
            // skipped.
            return true; // offscreen, minimal, vnc, framebuffers: no server needed
        }
    }
    return false;
}

} // namespace

bool prepareDisplay() {
    const QByteArray chosen = qgetenv("QT_QPA_PLATFORM");
    // A platform the user chose is only checked, not replaced.
    if (!chosen.isEmpty()) return chosenPlatformAvailable(chosen);
    if (canConnect()) {
        // Setting the variable makes Qt start the platform just tested; X is tried before Wayland.
        qputenv("QT_QPA_PLATFORM", "xcb");
        return true;
    }
    if (waylandAvailable()) {
        qputenv("QT_QPA_PLATFORM", "wayland");
        return true;
    }
    return false;
}

#if TALLYWICK_HAVE_XCB

namespace {

constexpr std::uint8_t kBadAccess = 10;
constexpr xcb_keysym_t kNumLock = 0xff7f;
constexpr xcb_keysym_t kAltL = 0xffe9;
constexpr xcb_keysym_t kSuperL = 0xffeb;

xcb_connection_t* connection() {
    // qGuiApp is null before the application exists, and other platforms give no X11 interface.
    auto* app = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // The offscreen platform answers the interface without a connection.
    return app ? app->connection() : nullptr;
}

bool canConnect() {
    if (qgetenv("DISPLAY").isEmpty()) return false;
    // xcb_connect returns a connection object even on failure; has_error tells which, and
    // disconnect frees it either way.
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    const bool ok = xcb_connection_has_error(c) == 0;
    xcb_disconnect(c);
    return ok;
}

std::vector<xcb_window_t> roots(xcb_connection_t* c) {
    std::vector<xcb_window_t> windows;
    // There is one root window per screen of the server.
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it)) {
        windows.push_back(it.data->root);
    }
    return windows;
}

// An atom never changes on a connection: each is asked of the server once,
// so that the hot key's way to the window manager waits for no round trip
// of this kind.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    // The key includes the connection, so a new connection does not reuse another's atoms.
    static std::map<std::pair<xcb_connection_t*, std::string>, xcb_atom_t> known;
    const auto key = std::make_pair(c, std::string(name));
    if (const auto found = known.find(key); found != known.end()) return found->second;
    const auto cookie = xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, cookie, nullptr);
    const xcb_atom_t value = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    // NONE is not cached, so a failed lookup is asked again next time.
    if (value != XCB_ATOM_NONE) known.emplace(key, value);
    return value;
}

// The 32-bit items of a window property.
std::vector<std::uint32_t> property(xcb_connection_t* c, xcb_window_t window, xcb_atom_t name,
                                    xcb_atom_t type) {
    // Reads at most 1024 32-bit units, with no type conversion.
    const auto cookie = xcb_get_property(c, 0, window, name, type, 0, 1024);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    std::vector<std::uint32_t> items;
    // A missing property, another format, or a failed request gives an empty vector.
    if (reply && reply->format == 32) {
        const auto* data = static_cast<const std::uint32_t*>(xcb_get_property_value(reply));
        // The value length is in bytes. Example: three atoms are 12 bytes, giving 3 items.
        items.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return items;
}

// The keycodes of this keyboard that type keysym.
std::vector<xcb_keycode_t> keycodes(xcb_connection_t* c, xcb_keysym_t keysym) {
    std::vector<xcb_keycode_t> codes;
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    if (!symbols) return codes;
    xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, keysym);
    // The list ends at XCB_NO_SYMBOL; a null result leaves codes empty.
    for (xcb_keycode_t* code = found; code && *code != XCB_NO_SYMBOL; ++code) {
        codes.push_back(*code);
    }
    std::free(found);
    xcb_key_symbols_free(symbols);
    return codes;
}

// The modifier bit (Mod1 ... Mod5) of the modifier key typing keysym, 0 when
// no modifier holds it. Alt, Super and Num Lock move between keyboards.
std::uint16_t modifierMask(xcb_connection_t* c, xcb_keysym_t keysym) {
    const std::vector<xcb_keycode_t> wanted = keycodes(c, keysym);
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    std::uint16_t mask = 0;
    if (reply) {
        const int perModifier = reply->keycodes_per_modifier;
        const xcb_keycode_t* codes = xcb_get_modifier_mapping_keycodes(reply);
        // The map has 8 rows (Shift, Lock, Control, Mod1 to Mod5) of perModifier keycodes; k /
        // perModifier is the row. Example: perModifier 4 and a match at k 13 give row 3, mask 8
        // (Mod1). The first match ends the search.
        for (int k = 0; k < 8 * perModifier && !mask; ++k) {
            for (xcb_keycode_t code : wanted) {
                // Keycode 0 fills unused slots in the map.
                if (code != 0 && codes[k] == code)
                    mask = static_cast<std::uint16_t>(1 << (k / perModifier));
            }
        }
    }
    std::free(reply);
    return mask;
}

// What the server said of the lock modifiers and of the window manager,
// kept until it tells of a change (noteServerEvent): the hot key needs both
// on its way to the window manager and must not wait for the server there.
struct ServerFacts {
    xcb_connection_t* connection = nullptr;
    bool watchingRoot = false; // root properties are kept only while their changes are reported
    std::optional<std::uint16_t> lockMask;
    std::optional<bool> windowManager;
    std::optional<std::vector<std::uint32_t>> stacking; // bottom first
};

ServerFacts& factsOf(xcb_connection_t* c) {
    // There is a single cache, so asking for another connection discards the previous connection's
    // facts.
    static ServerFacts known;
    if (known.connection != c) {
        known = ServerFacts{};
        known.connection = c;
    }
    return known;
}

std::uint16_t lockMask(xcb_connection_t* c) {
    ServerFacts& facts = factsOf(c);
    if (!facts.lockMask)
        facts.lockMask = static_cast<std::uint16_t>(XCB_MOD_MASK_LOCK | modifierMask(c, kNumLock));
    return *facts.lockMask;
}

bool windowManagerRunning(xcb_connection_t* c) {
    ServerFacts& facts = factsOf(c);
    // The cached answer is used only while root changes are reported; otherwise the server is
    // asked each time.
    if (facts.windowManager && facts.watchingRoot) return *facts.windowManager;
    const std::vector<xcb_window_t> rootWindows = roots(c);
    facts.windowManager =
        !rootWindows.empty() &&
        !property(c, rootWindows.front(), atom(c, "_NET_SUPPORTING_WM_CHECK"), XCB_ATOM_WINDOW)
             .empty();
    return *facts.windowManager;
}

// _NET_ACTIVE_WINDOW, asked for once: the focus events look for it often.
xcb_atom_t activeWindowAtom(xcb_connection_t* c) {
    // A static local, so the atom is looked up once per process, on the first connection that
    // asks.
    static const xcb_atom_t name = atom(c, "_NET_ACTIVE_WINDOW");
    return name;
}

} // namespace

bool available() {
    return connection() != nullptr;
}

void skipTaskbar(QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c) return;
    // winId gives the widget a native window if it has none yet.
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t state = atom(c, "_NET_WM_STATE");
    // The current states are kept; each skip atom is added only if missing, then the whole list is
    // written back.
    std::vector<std::uint32_t> atoms = property(c, id, state, XCB_ATOM_ATOM);
    for (const char* name : {"_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"}) {
        const xcb_atom_t wanted = atom(c, name);
        if (std::find(atoms.begin(), atoms.end(), wanted) == atoms.end()) atoms.push_back(wanted);
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, state, XCB_ATOM_ATOM, 32,
                        static_cast<std::uint32_t>(atoms.size()), atoms.data());
    xcb_flush(c);
}

void markAsDock(QWidget& window) {
    xcb_connection_t* c = connection();
    if (!c) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t dock = atom(c, "_NET_WM_WINDOW_TYPE_DOCK");
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_WINDOW_TYPE"), XCB_ATOM_ATOM,
                        32, 1, &dock);
    xcb_flush(c);
}

void reserveTop(QWidget& window, int bottom, int startX, int endX) {
    xcb_connection_t* c = connection();
    if (!c) return;
    const auto id = static_cast<xcb_window_t>(window.winId());
    const xcb_atom_t partial = atom(c, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t whole = atom(c, "_NET_WM_STRUT");
    // A bottom of zero or an empty range deletes both properties, giving the reserved room back.
    if (bottom <= 0 || endX < startX) {
        xcb_delete_property(c, id, partial);
        xcb_delete_property(c, id, whole);
    } else {
        auto cardinal = [](int value) { return static_cast<std::uint32_t>(std::max(value, 0)); };
        // left, right, top, bottom, then the first and last row or column
        // of each edge's reservation: left, right, top, bottom.
        const std::uint32_t edges[12] = {
            0, 0, cardinal(bottom), 0, 0, 0, 0, 0, cardinal(startX), cardinal(endX), 0, 0};
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, partial, XCB_ATOM_CARDINAL, 32, 12,
                            edges);
        // _NET_WM_STRUT takes the first four values of the same array.
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, whole, XCB_ATOM_CARDINAL, 32, 4, edges);
    }
    xcb_flush(c);
}

int topReservedByRole(const QByteArray& role) {
    xcb_connection_t* c = connection();
    if (!c) return 0;
    const std::vector<xcb_window_t> rootWindows = roots(c);
    if (rootWindows.empty()) return 0;
    const std::vector<std::uint32_t> clients =
        property(c, rootWindows.front(), atom(c, "_NET_CLIENT_LIST"), XCB_ATOM_WINDOW);
    const xcb_atom_t roleAtom = atom(c, "WM_WINDOW_ROLE");
    const xcb_atom_t partial = atom(c, "_NET_WM_STRUT_PARTIAL");
    const xcb_atom_t whole = atom(c, "_NET_WM_STRUT");
    // Every client's role asked for at once: one round trip, not one each.
    std::vector<xcb_get_property_cookie_t> cookies;
    for (std::uint32_t client : clients) {
        // Up to 64 units (256 bytes) of each role are read.
        cookies.push_back(xcb_get_property(c, 0, client, roleAtom, XCB_ATOM_STRING, 0, 64));
    }
    int bottom = 0;
    for (std::size_t k = 0; k < clients.size(); ++k) {
        xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookies[k], nullptr);
        // The role must be an 8-bit string equal to role byte for byte.
        const bool matches = reply && reply->format == 8 &&
                             QByteArray(static_cast<const char*>(xcb_get_property_value(reply)),
                                        xcb_get_property_value_length(reply)) == role;
        std::free(reply);
        if (!matches) continue;
        std::vector<std::uint32_t> edges = property(c, clients[k], partial, XCB_ATOM_CARDINAL);
        // The older _NET_WM_STRUT is used when the partial property is missing or too short.
        if (edges.size() < 4) edges = property(c, clients[k], whole, XCB_ATOM_CARDINAL);
        if (edges.size() >= 4)
            bottom = std::max(bottom, int(std::min<std::uint32_t>(edges[2], 1 << 16)));
    }
    return bottom;
}

WindowId activeWindow() {
    xcb_connection_t* c = connection();
    if (!c) return 0;
    const std::vector<xcb_window_t> rootWindows = roots(c);
    if (rootWindows.empty()) return 0;
    const std::vector<std::uint32_t> value =
        property(c, rootWindows.front(), atom(c, "_NET_ACTIVE_WINDOW"), XCB_ATOM_WINDOW);
    return value.empty() ? 0 : value.front();
}

void activate(WindowId window) {
    xcb_connection_t* c = connection();
    if (!c) return;
    if (window == 0) {
        // Window 0 sends the focus back to the pointer's root.
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_POINTER_ROOT, XCB_INPUT_FOCUS_POINTER_ROOT,
                            XCB_CURRENT_TIME);
    } else if (!windowManagerRunning(c)) {
        // With no window manager to ask, the focus is set directly and reverts to the parent.
        xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, window, XCB_CURRENT_TIME);
    } else {
        const std::vector<xcb_window_t> rootWindows = roots(c);
        if (rootWindows.empty()) return;
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom(c, "_NET_ACTIVE_WINDOW");
        message.data.data32[0] = 2; // the request comes from a pager, not an application
        message.data.data32[1] = XCB_CURRENT_TIME;
        // The message goes to the root with the substructure masks, which is how EWMH clients
        // reach the window manager.
        xcb_send_event(c, 0, rootWindows.front(),
                       XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                       reinterpret_cast<const char*>(&message));
    }
    xcb_flush(c);
}

void endStartup(const QByteArray& id) {
    xcb_connection_t* c = connection();
    if (!c || id.isEmpty()) return;
    const std::vector<xcb_window_t> rootWindows = roots(c);
    if (rootWindows.empty()) return;
    // The protocol wants a window of the sender's own in each message.
    const xcb_window_t sender = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, sender, rootWindows.front(), -1, -1, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    const xcb_atom_t begin = atom(c, "_NET_STARTUP_INFO_BEGIN");
    const xcb_atom_t more = atom(c, "_NET_STARTUP_INFO");
    const QByteArray message = startupRemoveMessage(id);
    // In pieces of 20 bytes, the first under its own type.
    for (qsizetype offset = 0; offset < message.size(); offset += 20) {
        xcb_client_message_event_t event{};
        event.response_type = XCB_CLIENT_MESSAGE;
        event.format = 8;
        event.window = sender;
        event.type = offset == 0 ? begin : more;
        const qsizetype length = std::min<qsizetype>(20, message.size() - offset);
        std::memcpy(event.data.data8, message.constData() + offset, std::size_t(length));
        xcb_send_event(c, 0, rootWindows.front(), XCB_EVENT_MASK_PROPERTY_CHANGE,
                       reinterpret_cast<const char*>(&event));
    }
    xcb_destroy_window(c, sender);
    xcb_flush(c);
}

WindowId inputFocus() {
    xcb_connection_t* c = connection();
    if (!c) return 0;
    xcb_get_input_focus_reply_t* reply =
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr);
    const WindowId focus = reply ? reply->focus : 0;
    std::free(reply);
    return focus;
}

std::vector<WindowId> clientsTopFirst() {
    xcb_connection_t* c = connection();
    if (!c) return {};
    const std::vector<xcb_window_t> rootWindows = roots(c);
    if (rootWindows.empty()) return {};
    ServerFacts& facts = factsOf(c);
    if (!facts.stacking || !facts.watchingRoot) {
        facts.stacking =
            property(c, rootWindows.front(), atom(c, "_NET_CLIENT_LIST_STACKING"), XCB_ATOM_WINDOW);
    }
    // The property lists the bottom first.
    return {facts.stacking->rbegin(), facts.stacking->rend()};
}

void watchActiveWindow() {
    xcb_connection_t* c = connection();
    if (!c) return;
    bool watching = false;
    for (xcb_window_t root : roots(c)) {
        xcb_get_window_attributes_reply_t* reply =
            xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, root), nullptr);
        if (!reply) continue;
        // The existing mask is ORed in, so the events this client already gets from the root keep
        // coming.
        const std::uint32_t mask = reply->your_event_mask | XCB_EVENT_MASK_PROPERTY_CHANGE;
        std::free(reply);
        xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
        watching = true;
    }
    xcb_flush(c);
    // Set only if at least one root took the mask; until then, cached root facts are re-read on
    // use.
    factsOf(c).watchingRoot = watching;
}

void noteServerEvent(const QByteArray& eventType, void* message) {
    if (eventType != "xcb_generic_event_t" || !message) return;
    xcb_connection_t* c = connection();
    if (!c) return;
    const auto* generic = static_cast<const xcb_generic_event_t*>(message);
    // Masking with 0x7F drops the bit that marks events sent by SendEvent, so those count by their
    // type too.
    switch (generic->response_type & 0x7F) {
    case XCB_MAPPING_NOTIFY:
        // Any mapping change may move Num Lock, so the mask is read again on next use.
        factsOf(c).lockMask.reset(); // Num Lock may sit on another modifier now
        break;
    case XCB_PROPERTY_NOTIFY: {
        // Every property change of every window comes here: the names are
        // looked up once.
        static const xcb_atom_t windowManagerCheck = atom(c, "_NET_SUPPORTING_WM_CHECK");
        static const xcb_atom_t stacking = atom(c, "_NET_CLIENT_LIST_STACKING");
        const xcb_atom_t name = static_cast<const xcb_property_notify_event_t*>(message)->atom;
        // A window manager that starts (or replaces another) sets it anew.
        if (name == windowManagerCheck) factsOf(c).windowManager.reset();
        if (name == stacking) factsOf(c).stacking.reset();
        break;
    }
    default:
        break;
    }
}

bool isFocusChange(const QByteArray& eventType, void* message) {
    if (eventType != "xcb_generic_event_t" || !message) return false;
    const auto* generic = static_cast<const xcb_generic_event_t*>(message);
    switch (generic->response_type & 0x7F) {
    case XCB_FOCUS_IN:
    case XCB_FOCUS_OUT: {
        // A key grab (the hot key's own) takes the keyboard for a moment
        // without moving the focus.
        const std::uint8_t mode = static_cast<const xcb_focus_in_event_t*>(message)->mode;
        // Only focus moves outside a grab or ungrab count as changes.
        return mode != XCB_NOTIFY_MODE_GRAB && mode != XCB_NOTIFY_MODE_UNGRAB;
    }
    case XCB_PROPERTY_NOTIFY: {
        xcb_connection_t* c = connection();
        // A change of the active-window property counts as a focus change.
        return c && static_cast<const xcb_property_notify_event_t*>(message)->atom ==
                        activeWindowAtom(c);
    }
    default:
        return false;
    }
}

GrabResult grab(const KeyCombination& combination, std::vector<Grab>& grabs) {
    xcb_connection_t* c = connection();
    if (!c) return GrabResult::unsupported;
    const std::vector<xcb_keycode_t> codes = keycodes(c, combination.keysym);
    std::uint16_t modifiers = 0;
    if (combination.ctrl) modifiers |= XCB_MOD_MASK_CONTROL;
    if (combination.shift) modifiers |= XCB_MOD_MASK_SHIFT;
    if (combination.alt) modifiers |= modifierMask(c, kAltL);
    if (combination.super) modifiers |= modifierMask(c, kSuperL);
    // A requested modifier that no key carries cannot be grabbed.
    const bool missingModifier = (combination.alt && modifierMask(c, kAltL) == 0) ||
                                 (combination.super && modifierMask(c, kSuperL) == 0);
    if (codes.empty() || missingModifier) return GrabResult::unsupported;

    const std::uint16_t numLock = modifierMask(c, kNumLock);
    // Grabs match modifiers exactly, so each Caps Lock and Num Lock combination is grabbed.
    // Example: Num Lock on Mod2 (16) gives the variants 0, 2, 16 and 18.
    std::vector<std::uint16_t> variants = {0, XCB_MOD_MASK_LOCK};
    if (numLock)
        variants.insert(variants.end(), {numLock, std::uint16_t(numLock | XCB_MOD_MASK_LOCK)});

    std::vector<Grab> made;
    std::vector<xcb_void_cookie_t> cookies;
    // One request per root, keycode and variant. Example: 1 root, 2 keycodes and 4 variants make
    // 8.
    for (xcb_window_t root : roots(c)) {
        for (xcb_keycode_t code : codes) {
            for (std::uint16_t lock : variants) {
                const Grab one{root, code, static_cast<std::uint16_t>(modifiers | lock)};
                // Not owner_events: a press reaches the grab even while one
                // of our own windows has the focus.
                cookies.push_back(xcb_grab_key_checked(c, 0, root, one.modifiers, code,
                                                       XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
                made.push_back(one);
            }
        }
    }
    GrabResult result = GrabResult::ok;
    for (xcb_void_cookie_t cookie : cookies) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookie)) {
            // The first error decides the result: BadAccess means another client holds the key.
            if (result == GrabResult::ok) {
                result =
                    error->error_code == kBadAccess ? GrabResult::taken : GrabResult::unsupported;
            }
            std::free(error);
        }
    }
    if (result != GrabResult::ok) {
        ungrab(made); // releases only what this client holds
        return result;
    }
    // Grabs are handed to the caller only when every one succeeded.
    grabs.insert(grabs.end(), made.begin(), made.end());
    return result;
}

void ungrab(const std::vector<Grab>& grabs) {
    xcb_connection_t* c = connection();
    if (!c) return;
    for (const Grab& one : grabs) xcb_ungrab_key(c, one.keycode, one.root, one.modifiers);
    xcb_flush(c);
}

std::optional<RootKeyEvent> rootKeyEvent(const QByteArray& eventType, void* message) {
    if (eventType != "xcb_generic_event_t" || !message) return std::nullopt;
    const auto* generic = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = generic->response_type & 0x7F;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) return std::nullopt;
    xcb_connection_t* c = connection();
    if (!c) return std::nullopt;
    // Press and release events share one layout.
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    const std::vector<xcb_window_t> rootWindows = roots(c);
    // Only key events on a root window count, which is where the grabs are.
    if (std::find(rootWindows.begin(), rootWindows.end(), key->event) == rootWindows.end()) {
        return std::nullopt;
    }
    constexpr std::uint16_t kKeyboardModifiers = 0xFF; // not the pointer buttons
    const auto modifiers =
        static_cast<std::uint16_t>(key->state & kKeyboardModifiers & ~lockMask(c));
    return RootKeyEvent{type == XCB_KEY_PRESS, key->detail, modifiers};
}

#else // without xcb: no X server to talk to

// Without xcb, every function reports no X: false, 0, empty, unsupported, or nothing done.
bool available() {
    return false;
}

namespace {
// Always false, so prepareDisplay can only pick Wayland or a platform named by the user.
bool canConnect() {
    return false;
}
} // namespace

void skipTaskbar(QWidget&) {}
void markAsDock(QWidget&) {}
void reserveTop(QWidget&, int, int, int) {}
int topReservedByRole(const QByteArray&) {
    return 0;
}
WindowId activeWindow() {
    return 0;
}
void activate(WindowId) {}
void endStartup(const QByteArray&) {}
WindowId inputFocus() {
    return 0;
}
std::vector<WindowId> clientsTopFirst() {
    return {};
}
void watchActiveWindow() {}
void noteServerEvent(const QByteArray&, void*) {}
bool isFocusChange(const QByteArray&, void*) {
    return false;
}
GrabResult grab(const KeyCombination&, std::vector<Grab>&) {
    return GrabResult::unsupported;
}
void ungrab(const std::vector<Grab>&) {}
std::optional<RootKeyEvent> rootKeyEvent(const QByteArray&, void*) {
    return std::nullopt;
}

#endif

} // namespace platform::qt::x11
