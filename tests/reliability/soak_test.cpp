// A long session: a million random events in both input modes on the
// headless backend, with assignments, plots, derivatives and pastes among
// them. The session checks the program's invariants after every event;
// afterwards the program must still compute, and the resident memory must not
// have grown by more than the memory that assignments hold for good.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "app/state.h"
#include "fuzz/session.h"

namespace {

constexpr long kEvents = 1'000'000;
// Events before the memory is first measured: the recordings' buffers, the
// tape and the allocator reach their working sizes.
constexpr long kWarmUp = 50'000;
// The tape and the headless recordings grow with every event by design; they
// are dropped this often so that what grows is the program's own memory.
constexpr long kForgetEvery = 10'000;

// An assignment allocates the variable's storage (one double) and a copy of
// its name (128 bytes), and a table node for a name not seen before: at most
// 8 + 128 + 24 bytes, 208 with the C library allocator's chunk overhead.
constexpr long kBytesPerAssignment = 256;
// Whatever else may move by a few pages: the allocator's free lists, the
// standard output buffer, the capacity the recordings keep after being
// dropped. About two bytes per event of the run: a leak of a few bytes per
// event shows.
constexpr long kSlackBytes = 2L << 20;

// AddressSanitizer's allocator keeps freed memory in quarantine and pads every
// block: resident memory then says nothing about the program's own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPlainAllocator = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPlainAllocator = false;
#else
constexpr bool kPlainAllocator = true;
#endif
#else
constexpr bool kPlainAllocator = true;
#endif

long occurrences(const std::string& text, std::string_view needle) {
    long count = 0;
    for (std::size_t at = text.find(needle); at != std::string::npos;
         at = text.find(needle, at + 1)) {
        ++count;
    }
    return count;
}

long residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long size = 0;
    long resident = 0;
    statm >> size >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

// Random user input as the session's byte codes (fuzz/session.h).
class Typist {
  public:
    explicit Typist(std::uint64_t seed) : random_(seed) {}

    // The bytes of one user action: a key, a command line with Return, a
    // click, a choice in a window...
    std::vector<std::uint8_t> next() {
        bytes_.clear();
        const int dice = below(100);
        if (dice < 30) {
            keypadKey();
        } else if (dice < 55) {
            commandLine();
        } else if (dice < 60) {
            bytes_.push_back('`'); // the mode switch
        } else if (dice < 72) {
            bytes_.push_back(static_cast<std::uint8_t>(0xA0 + below(4))); // ticks
        } else if (dice < 77) {
            shortcut();
        } else if (dice < 80) {
            paste();
        } else {
            desktop();
        }
        return bytes_;
    }

    long assignmentsTyped() const { return assignments_; }

  private:
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
    template <std::size_t N> std::string_view pick(const std::array<std::string_view, N>& from) {
        return from[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }
    void type(std::string_view text) { bytes_.insert(bytes_.end(), text.begin(), text.end()); }

    void keypadKey() {
        static constexpr std::string_view kKeys = "0123456789.+-*/^~re\r\x03\x7f,x";
        const int dice = below(100);
        if (dice < 90) {
            bytes_.push_back(static_cast<std::uint8_t>(
                kKeys[static_cast<std::size_t>(below(static_cast<int>(kKeys.size())))]));
        } else {
            bytes_.push_back(static_cast<std::uint8_t>(0x80 + below(3))); // Clear, pi, sqrt
        }
    }

    std::string number() {
        static constexpr std::array<std::string_view, 8> kNumbers = {"0",  "1",   "2",   "3.5",
                                                                     ".5", "1e3", "171", "1e-9"};
        return below(3) == 0 ? std::to_string(below(1000)) : std::string(pick(kNumbers));
    }

    std::string variable() {
        static constexpr std::array<std::string_view, 12> kNames = {
            "a", "b", "total", "rate", "x", "pi", "e", "phi", "p", "sin", "Q", "very_long_name"};
        return std::string(pick(kNames));
    }

    // commas: whether pow(a,b) may appear (a derivative's function ends at
    // its first comma).
    std::string expression(int depth, bool commas = true) {
        if (depth <= 0 || below(3) == 0) return below(2) == 0 ? number() : variable();
        static constexpr std::array<std::string_view, 8> kOperators = {"+", "-", "*", "/",
                                                                       "^", "%", ">", "**"};
        static constexpr std::array<std::string_view, 8> kFunctions = {
            "sin", "sqrt", "ln", "floor", "erf", "abs", "atan", "chs"};
        switch (below(5)) {
        case 0:
            return "(" + expression(depth - 1, commas) + ")";
        case 1:
            return std::string(pick(kFunctions)) + "(" + expression(depth - 1, commas) + ")";
        case 2:
            if (!commas) return "x*" + expression(depth - 1, commas);
            return "pow(" + expression(depth - 1) + "," + expression(depth - 1) + ")";
        case 3:
            return expression(depth - 1, commas) + "!";
        default: {
            const std::string_view op = pick(kOperators);
            // '>' assigns to a name, it takes no expression on its right.
            if (op == ">") return expression(depth - 1, commas) + ">" + variable();
            return expression(depth - 1, commas) + std::string(op) + expression(depth - 1, commas);
        }
        }
    }

    void commandLine() {
        std::string line;
        switch (below(10)) {
        case 0:
        case 1:
            line = expression(3) + ">" + variable();
            break;
        case 2:
            line = "g[" + expression(2) + "]";
            break;
        case 3:
            line = "d[" + expression(2, false) + "," + expression(1) + "]";
            break;
        case 4: {
            // Faulty commands and the evil one.
            static constexpr std::array<std::string_view, 6> kFaulty = {"g[x^2", "d[x*x", "dx^2",
                                                                        "$_",    "1+",    ")(,"};
            line = pick(kFaulty);
            break;
        }
        default:
            line = expression(3);
            break;
        }
        for (char c : line) assignments_ += c == '>' ? 1 : 0;
        // Mostly on an empty line: Clear drops what keys typed before.
        if (below(4) != 0) bytes_.push_back(0x80);
        type(line);
        // Now and then a correction before Return.
        if (below(8) == 0) bytes_.push_back(0x7f);
        bytes_.push_back(below(2) == 0 ? '\r' : 0x03);
    }

    void shortcut() {
        // Every command key but q: the program must not end during the soak.
        static constexpr std::string_view kShortcuts = ";bcghkrtwB1";
        const auto c =
            kShortcuts[static_cast<std::size_t>(below(static_cast<int>(kShortcuts.size())))];
        bytes_.push_back(below(4) == 0 ? 0x92 : 0x91); // command, or command held
        bytes_.push_back(static_cast<std::uint8_t>(c));
    }

    // Another program's text on the clipboard, pasted with Ctrl+v or
    // Shift+Insert, now and then followed by Return; or a piece of the tape
    // selected and copied with Ctrl+c in the Tape window.
    void paste() {
        const int dice = below(10);
        if (dice < 2) {
            bytes_.insert(bytes_.end(), {0xB6, static_cast<std::uint8_t>(below(64)),
                                         static_cast<std::uint8_t>(below(32)), 0x9C, 'c', 5});
            return;
        }
        if (dice < 6) {
            bytes_.insert(bytes_.end(), {0xB3, static_cast<std::uint8_t>(below(16))});
        } else {
            // A line of its own, perhaps with more after it: the paste takes
            // the first line only.
            std::string text = expression(2);
            if (below(2) == 0) text += "\n" + expression(1);
            text.resize(std::min<std::size_t>(text.size(), 63));
            bytes_.insert(bytes_.end(), {0xB4, static_cast<std::uint8_t>(text.size())});
            type(text);
        }
        if (below(2) == 0) {
            bytes_.push_back(0xB5); // Shift+Insert
        } else {
            bytes_.insert(bytes_.end(), {0x91, 'v'}); // Ctrl+v
        }
        if (below(3) == 0) bytes_.push_back('\r');
    }

    void desktop() {
        const int dice = below(100);
        if (dice < 15) {
            bytes_.push_back(0xA4); // hot key
        } else if (dice < 30) {
            bytes_.insert(bytes_.end(), {0xA5, static_cast<std::uint8_t>(below(6))}); // click
        } else if (dice < 45) {
            bytes_.push_back(below(2) == 0 ? 0xA6 : 0xA7); // activation
        } else if (dice < 60) {
            // Another category, units, then Convert.
            bytes_.insert(bytes_.end(), {0xA9, static_cast<std::uint8_t>(below(3)), 0xAA,
                                         static_cast<std::uint8_t>(below(8)), 0xAB,
                                         static_cast<std::uint8_t>(below(8)), 0xAD, 0});
        } else if (dice < 80) {
            // A bound edited, then applied.
            const auto field = static_cast<std::uint8_t>(below(4));
            bytes_.insert(bytes_.end(), {0xAF, static_cast<std::uint8_t>(below(256)), 0xB1, field});
        } else if (dice < 84) {
            bytes_.insert(bytes_.end(),
                          {0xAD, static_cast<std::uint8_t>(1 + below(2))}); // Left, Right
        } else if (dice < 86) {
            bytes_.insert(bytes_.end(),
                          {0xAC, static_cast<std::uint8_t>(below(8))}); // hot key entry
        } else if (dice < 95) {
            // Menu items, Quit (the last) left out.
            bytes_.insert(bytes_.end(), {0xAE, static_cast<std::uint8_t>(below(8))});
        } else {
            bytes_.insert(bytes_.end(), {0xA8, static_cast<std::uint8_t>(below(256)), 6});
        }
    }

    std::mt19937_64 random_;
    std::vector<std::uint8_t> bytes_;
    long assignments_ = 0;
};

// Standard output into a file for the length of the run: the program prints
// a line for every assignment ("name %s"), which is how they are counted.
class CapturedOutput {
  public:
    CapturedOutput() : file_(std::tmpfile()) {
        std::fflush(stdout);
        saved_ = dup(STDOUT_FILENO);
        dup2(fileno(file_), STDOUT_FILENO);
    }
    ~CapturedOutput() {
        std::fflush(stdout);
        dup2(saved_, STDOUT_FILENO);
        close(saved_);
        std::fclose(file_);
    }
    long position() {
        std::fflush(stdout);
        return lseek(STDOUT_FILENO, 0, SEEK_CUR);
    }
    // What was printed from byte offset `from` on.
    std::string textFrom(long from) {
        std::fflush(stdout);
        std::string text(static_cast<std::size_t>(position() - from), '\0');
        const ssize_t read = pread(fileno(file_), text.data(), text.size(), from);
        text.resize(read > 0 ? static_cast<std::size_t>(read) : 0);
        return text;
    }

  private:
    std::FILE* file_;
    int saved_ = -1;
};

TEST(Soak, AMillionEventsInBothModesKeepTheProgramWorkingWithinItsMemory) {
    CapturedOutput output;
    fuzzing::Session session;
    platform::headless::TextView& tape = *session.backend().interfaceObjects()->tapeField;
    Typist typist(20240611);

    long steps = 0;
    long stepsInRpn = 0;
    long residentBefore = 0;
    long outputBefore = 0;
    const long first = session.events();
    long nextForget = first + kForgetEvery;
    bool measuring = false;
    while (session.events() - first < kEvents) {
        const std::vector<std::uint8_t> bytes = typist.next();
        fuzzing::ByteStream stream(bytes.data(), bytes.size());
        while (!stream.empty()) {
            ++steps;
            if (calc::mode == 1) ++stepsInRpn;
            ASSERT_TRUE(session.step(stream))
                << "the program ended after event " << session.events() - first;
        }
        if (session.events() >= nextForget) {
            nextForget += kForgetEvery;
            session.backend().forgetRecordings();
            tape.replaceCharactersInRange(0, tape.length(), "");
            if (!measuring && session.events() - first >= kWarmUp) {
                measuring = true;
                residentBefore = residentBytes();
                outputBefore = output.position();
            }
        }
    }
    session.backend().forgetRecordings();
    tape.replaceCharactersInRange(0, tape.length(), "");
    const long residentAfter = residentBytes();
    // One line "name N" per assignment, one "... (d ...) ..." per derivative.
    const std::string printed = "\n" + output.textFrom(outputBefore);
    const long assignments = occurrences(printed, "\nname ");
    const long derivatives = occurrences(printed, " (d ");

    // Both modes had their share of the user's actions.
    const long events = session.events() - first;
    EXPECT_GT(stepsInRpn, steps / 4);
    EXPECT_LT(stepsInRpn, steps * 3 / 4);
    EXPECT_GT(typist.assignmentsTyped(), 10'000);
    EXPECT_GT(derivatives, 1'000);
    EXPECT_GT(session.backend().canvas().drawCount(), 1'000); // plots drawn

    ASSERT_TRUE(measuring);
    ASSERT_GT(assignments, 0);
    const long allowed = assignments * kBytesPerAssignment + kSlackBytes;
    if (kPlainAllocator) {
        EXPECT_LE(residentAfter - residentBefore, allowed)
            << "resident memory grew by " << residentAfter - residentBefore << " bytes over "
            << assignments << " assignments";
    }
    std::fprintf(stderr,
                 "soak: %ld events, %ld of %ld actions in RPN mode; measured: %ld assignments, "
                 "%ld derivatives, resident memory %+ld bytes (allowed %ld%s)\n",
                 events, stepsInRpn, steps, assignments, derivatives,
                 residentAfter - residentBefore, allowed,
                 kPlainAllocator ? "" : "; not checked under AddressSanitizer");

    // Back to the state after start-up, the program still computes.
    session.reset();
    const std::string_view text = "2+3\r";
    session.run(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
    EXPECT_EQ(session.backend().interfaceObjects()->stack1->stringValue(), "5");
}

} // namespace
