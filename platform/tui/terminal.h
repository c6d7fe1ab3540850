// The terminal session: the checks before it starts, the terminal library
// set up for the calculator (raw keys, flow control off, a short Escape
// delay, focus and paste reports), the program's standard output and error
// caught so that nothing the program prints scribbles over the screen, and
// the terminal given back as it was however the program ends: a normal end,
// an exception, SIGINT, SIGTERM, SIGHUP, or a crash.
#pragma once

#include <csignal>
#include <optional>
#include <string>

namespace platform::tui {

// Why this terminal cannot run the calculator (TERM unset, "dumb", unknown
// to terminfo, or without cursor addressing), or nothing when it can.
std::optional<std::string> terminalProblem();

class Terminal {
  public:
    // Takes the terminal over; terminalProblem() must have answered nothing.
    Terminal();
    // Gives it back (restore()).
    ~Terminal();
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    // The terminal as it was, standard output and error on it again; later
    // calls do nothing.
    void restore();

    bool unicode() const { return unicode_; }
    // File descriptors the event loop waits on: the keyboard, the program's
    // caught output, and the signals (one byte per signal: its number).
    int inputFd() const { return 0; }
    int outputFd() const { return captureRead_; }
    int signalFd() const { return signalRead_; }
    // The terminal's size now, after a SIGWINCH.
    void takeNewSize();
    // SIGTSTP: gives the terminal back as it was, stops the process, and
    // takes the terminal over again when it continues.
    void suspend();
    // Offers text (UTF-8) to the terminal's clipboard (OSC 52): terminals
    // and multiplexers that allow it take it, the others ignore it.
    void offerToClipboard(const std::string& text);

  private:
    bool open_ = false;
    bool unicode_ = false;
    int captureRead_ = -1;
    int signalRead_ = -1;
};

} // namespace platform::tui
