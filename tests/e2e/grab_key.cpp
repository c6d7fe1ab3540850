// Holds a key combination on the X server as another program would: grabs
// KEYSYM with the modifier mask MODS on the root window, prints "grabbed" and
// keeps the grab until it is ended or the X server goes away.
//
//   grab_key KEYSYM MODS     e.g. grab_key 0xff1b 4 (Ctrl+Escape)
//
// Exits 1 when the grab fails (BadAccess: someone holds it), 2 on bad use.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fputs("usage: grab_key KEYSYM MODS\n", stderr);
        return 2;
    }
    const auto keysym = static_cast<xcb_keysym_t>(std::strtoul(argv[1], nullptr, 0));
    const auto modifiers = static_cast<std::uint16_t>(std::strtoul(argv[2], nullptr, 0));
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fputs("grab_key: no X server\n", stderr);
        return 2;
    }
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(c);
    xcb_keycode_t* codes = symbols ? xcb_key_symbols_get_keycode(symbols, keysym) : nullptr;
    if (!codes || codes[0] == XCB_NO_SYMBOL) {
        std::fputs("grab_key: no key types that keysym\n", stderr);
        return 2;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_generic_error_t* error =
        xcb_request_check(c, xcb_grab_key_checked(c, 1, root, modifiers, codes[0],
                                                  XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    std::free(codes);
    xcb_key_symbols_free(symbols);
    if (error) {
        std::fprintf(stderr, "grab_key: the grab failed (X error %d)\n", error->error_code);
        std::free(error);
        return 1;
    }
    std::puts("grabbed");
    std::fflush(stdout);
    // Until the server closes the connection (or a signal ends the process).
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) std::free(event);
    xcb_disconnect(c);
    return 0;
}
