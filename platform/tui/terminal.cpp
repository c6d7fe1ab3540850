#include "platform/tui/terminal.h"

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <langinfo.h>
#include <string_view>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <curses.h>
#include <term.h>

#include "platform/tui/keys.h"

namespace platform::tui {

namespace {

// Focus reports and bracketed paste on; off again.
constexpr std::string_view kReportsOn = "\033[?1004h\033[?2004h";
constexpr std::string_view kReportsOff = "\033[?2004l\033[?1004l";

// What a signal handler needs to give the terminal back: plain data only.
struct Saved {
    bool active = false;
    int tty = -1;        // the terminal the screen is drawn on
    int stdoutCopy = -1; // the program's standard output and error before
    int stderrCopy = -1;
    termios mode{};
    char reset[256] = {}; // what puts the screen back: leaving the alternate screen, cursor shown
    std::size_t resetLength = 0;
    int signalWrite = -1;
};
Saved saved;

void writeAll(int fd, const char* data, std::size_t length) {
    while (length > 0) {
        const ssize_t n = write(fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        data += n;
        length -= static_cast<std::size_t>(n);
    }
}

// Async-signal-safe: the terminal's mode and screen as they were.
void emergencyRestore() {
    if (!saved.active) return;
    saved.active = false;
    writeAll(saved.tty, kReportsOff.data(), kReportsOff.size());
    writeAll(saved.tty, saved.reset, saved.resetLength);
    tcsetattr(0, TCSAFLUSH, &saved.mode);
    if (saved.stdoutCopy >= 0) dup2(saved.stdoutCopy, 1);
    if (saved.stderrCopy >= 0) dup2(saved.stderrCopy, 2);
}

void onCrash(int signal) {
    emergencyRestore();
    std::signal(signal, SIG_DFL);
    raise(signal);
}

// Ending signals and resizes wake the event loop; it ends in order.
void onSignal(int signal) {
    const int keep = errno;
    const char byte = static_cast<char>(signal);
    if (saved.signalWrite >= 0) [[maybe_unused]]
        auto n = write(saved.signalWrite, &byte, 1);
    errno = keep;
}

void appendReset(const char* capability) {
    char* text = tigetstr(const_cast<char*>(capability));
    if (text == nullptr || text == reinterpret_cast<char*>(-1)) return;
    const std::size_t length = std::strlen(text);
    if (saved.resetLength + length >= sizeof saved.reset) return;
    std::memcpy(saved.reset + saved.resetLength, text, length);
    saved.resetLength += length;
}

void install(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

void setNonBlocking(int fd) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
}

} // namespace

std::optional<std::string> terminalProblem() {
    const char* term = std::getenv("TERM");
    if (term == nullptr || *term == '\0') return "TERM is not set";
    if (std::strcmp(term, "dumb") == 0) return "TERM=dumb cannot show the calculator";
    int error = 0;
    if (setupterm(term, 1, &error) != OK) return std::string("TERM=") + term + " is unknown here";
    const bool addressable = tigetstr(const_cast<char*>("cup")) != nullptr &&
                             tigetstr(const_cast<char*>("cup")) != reinterpret_cast<char*>(-1);
    del_curterm(cur_term);
    if (!addressable) return std::string("TERM=") + term + " cannot move the cursor";
    return std::nullopt;
}

Terminal::Terminal() {
    // Characters as the user's locale says; numbers stay in the C locale.
    std::setlocale(LC_CTYPE, "");
    const char* codeset = nl_langinfo(CODESET);
    unicode_ = codeset != nullptr && std::strcmp(codeset, "UTF-8") == 0;

    saved.tty = dup(1);
    fcntl(saved.tty, F_SETFD, FD_CLOEXEC);
    tcgetattr(0, &saved.mode);
    saved.stdoutCopy = dup(1);
    saved.stderrCopy = dup(2);
    fcntl(saved.stdoutCopy, F_SETFD, FD_CLOEXEC);
    fcntl(saved.stderrCopy, F_SETFD, FD_CLOEXEC);

    int signals[2];
    if (pipe(signals) == 0) {
        setNonBlocking(signals[0]);
        setNonBlocking(signals[1]);
        signalRead_ = signals[0];
        saved.signalWrite = signals[1];
    }
    // What the program prints goes to the screen's message line instead.
    std::fflush(stdout);
    std::fflush(stderr);
    int capture[2];
    if (pipe(capture) == 0) {
        setNonBlocking(capture[0]);
        setNonBlocking(capture[1]);
        dup2(capture[1], 1);
        dup2(capture[1], 2);
        close(capture[1]);
        captureRead_ = capture[0];
    }

    // Before the library starts, so that it keeps out of SIGWINCH.
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGQUIT, SIGTSTP})
        install(signal, onSignal);
    for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) install(signal, onCrash);
    install(SIGPIPE, SIG_IGN);

    set_escdelay(25);
    FILE* out = fdopen(dup(saved.tty), "w");
    if (out == nullptr || newterm(nullptr, out, stdin) == nullptr) {
        // terminalProblem() found the entry; the library still refused it.
        dup2(saved.stdoutCopy, 1);
        dup2(saved.stderrCopy, 2);
        std::fputs("tallywick: the terminal library cannot start on this terminal\n", stderr);
        std::exit(2);
    }
    saved.resetLength = 0;
    appendReset("rmkx");
    appendReset("sgr0");
    appendReset("cnorm");
    appendReset("rmcup");
    saved.active = true;
    open_ = true;
    std::set_terminate([] {
        emergencyRestore();
        std::abort();
    });

    raw(); // flow control and the signal keys off: Ctrl+q, Ctrl+s, Ctrl+c arrive
    noecho();
    nonl();
    keypad(stdscr, TRUE);
    nodelay(stdscr, TRUE);
    meta(stdscr, TRUE);
    curs_set(0);
    if (has_colors()) {
        start_color();
        use_default_colors();
    }
    define_key("\033[I", kFocusInKey);
    define_key("\033[O", kFocusOutKey);
    define_key("\033[200~", kPasteBeginKey);
    define_key("\033[201~", kPasteEndKey);
    for (const char* clear : {"\033[E", "\033OE", "\033[G", "\033Ou"}) define_key(clear, kClearKey);
    // Keypad Enter in keypad transmit mode, which some entries leave out.
    if (key_defined("\033OM") <= 0) define_key("\033OM", KEY_ENTER);
    writeAll(saved.tty, kReportsOn.data(), kReportsOn.size());
    std::atexit([] { emergencyRestore(); });
}

Terminal::~Terminal() {
    restore();
}

void Terminal::restore() {
    if (!open_) return;
    open_ = false;
    writeAll(saved.tty, kReportsOff.data(), kReportsOff.size());
    endwin();
    saved.active = false;
    tcsetattr(0, TCSAFLUSH, &saved.mode);
    std::fflush(stdout);
    std::fflush(stderr);
    dup2(saved.stdoutCopy, 1);
    dup2(saved.stderrCopy, 2);
    for (int signal : {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGQUIT, SIGTSTP})
        install(signal, SIG_DFL);
}

void Terminal::suspend() {
    if (!open_) return;
    writeAll(saved.tty, kReportsOff.data(), kReportsOff.size());
    endwin();
    saved.active = false;
    termios mode{};
    tcgetattr(0, &mode); // the program's mode, to come back to
    tcsetattr(0, TCSAFLUSH, &saved.mode);
    install(SIGTSTP, SIG_DFL);
    raise(SIGTSTP);
    // Continued: the shell may have changed the terminal meanwhile.
    install(SIGTSTP, onSignal);
    tcsetattr(0, TCSAFLUSH, &mode);
    saved.active = true;
    writeAll(saved.tty, kReportsOn.data(), kReportsOn.size());
    clearok(curscr, TRUE);
    takeNewSize();
}

namespace {

// OSC 52 carries the text in base64.
std::string base64(const std::string& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned value = (static_cast<unsigned char>(bytes[i]) << 16) |
                               (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                               static_cast<unsigned char>(bytes[i + 2]);
        for (int shift : {18, 12, 6, 0}) out += kDigits[(value >> shift) & 63];
    }
    if (i < bytes.size()) {
        unsigned value = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) value |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kDigits[(value >> 18) & 63];
        out += kDigits[(value >> 12) & 63];
        out += i + 1 < bytes.size() ? kDigits[(value >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

} // namespace

void Terminal::offerToClipboard(const std::string& text) {
    // Terminals cap what they take; the main line and a tape selection are
    // far below this.
    constexpr std::size_t kLimit = 64 * 1024;
    if (!open_ || text.size() > kLimit) return;
    const std::string sequence = "\033]52;c;" + base64(text) + "\a";
    writeAll(saved.tty, sequence.data(), sequence.size());
}

void Terminal::takeNewSize() {
    winsize size{};
    if (ioctl(saved.tty, TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0)
        resize_term(size.ws_row, size.ws_col);
    // The terminal may have cleared or reflowed what it showed: draw every
    // cell anew instead of only the changes.
    clearok(curscr, TRUE);
}

} // namespace platform::tui
