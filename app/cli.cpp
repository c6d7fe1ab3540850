/*
 * Parses the options, checks the output format, then runs every -e expression through the engine
 * on one shared state and prints the stack bottom first. The exit status is 0 after --help or
 * after evaluating, and 2 for a bad option, a missing argument or an unusable format; the shown
 * code does not change the status for a failing expression.
 */
#include "app/cli.h"

#include "engine/evaluator.h"
#include "engine/format.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace cli {

namespace {
constexpr const char* kDefaultFormat = "%.12g";
}

// Walks each '%'. "%%" is skipped; otherwise flags, width, precision and an optional 'l' are
// passed over, and a floating conversion must follow. "%.12g" gives true; "%d", "x=%g %g" (two
// conversions) and "abc" (none) give false. A lone trailing '%' reaches the terminator test and
// fails, so p never moves past the NUL.
bool isDoubleFormat(const char* format) {
    int conversions = 0;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        ++p;
        if (*p == '%') continue;
        while (*p && std::strchr("-+ #0", *p)) ++p;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == '.') {
            ++p;
            while (*p >= '0' && *p <= '9') ++p;
        }
        if (*p == 'l') ++p; // "%lf" is a valid way to print a double
        if (*p == '\0' || !std::strchr("eEfFgGaA", *p)) return false;
        ++conversions;
    }
    return conversions == 1;
}

void printUsage() {
    std::fputs("Usage: tallywick                      start the desktop calculator (without a\n"
               "                                      display: the terminal one)\n"
               "       tallywick --tui                start the calculator in this terminal\n"
               "       tallywick -e EXPR [-e EXPR ...] [--format FMT] [--degrees]\n"
               "       tallywick --help\n"
               "\n"
               "Command-line mode evaluates each EXPR in turn on one calculator state\n"
               "(values stay on the stack from one expression to the next, as successive\n"
               "command lines do) and then prints every value left on the stack, bottom\n"
               "first, one per line. Diagnostics are printed as they occur, before the values.\n"
               "\n"
               "  -e EXPR        evaluate EXPR (may be given several times)\n"
               "  --format FMT   printf format for one double used for the values\n"
               "                 (default %.12g; %.17g shows every bit)\n"
               "  --degrees      trigonometric functions work in degrees (default radians)\n"
               "  --help         show this text\n",
               stdout);
}

int run(int argc, char** argv) {
    std::vector<const char*> expressions;
    const char* format = kDefaultFormat;
    bool degrees = false;
    // Options are read left to right: --help or -h returns 0 at once, while an unknown option
    // ahead of it returns 2 first. A repeated --format keeps the last one.
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            printUsage();
            return 0;
        }
        if (std::strcmp(arg, "-e") == 0 || std::strcmp(arg, "--format") == 0) {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "tallywick: %s needs an argument (see --help)\n", arg);
                return 2;
            }
            // "-e" and "--format" differ at index 1 ('e' against '-').
            if (arg[1] == 'e')
                expressions.push_back(argv[++i]);
            else
                format = argv[++i];
            continue;
        }
        if (std::strcmp(arg, "--degrees") == 0) {
            degrees = true;
            continue;
        }
        std::fprintf(stderr, "tallywick: unknown option '%s' (see --help)\n", arg);
        return 2;
    }
    // Checked before the engine starts, so a bad format evaluates nothing.
    if (!isDoubleFormat(format)) {
        std::fprintf(stderr, "tallywick: --format '%s' is not a printf format for one number\n",
                     format);
        return 2;
    }

    engine::init(&engine::varTable, &engine::funcTable, &engine::unitTable);
    if (degrees) engine::trigMode = 1;
    for (const char* expression : expressions) engine::parse(expression);
    // nstack runs from index 0 up to np, so this prints bottom first; an empty stack (np=-1)
    // prints nothing.
    for (int i = 0; i <= engine::np; ++i) {
        double value = engine::nstack[i];
        // The first call, with no buffer, gives the length of the text. The second writes into a
        // string of exactly that length, passing size+1 because a std::string keeps a slot for its
        // terminator after size().
        std::string text(static_cast<std::size_t>(engine::formatNumber(nullptr, 0, format, value)),
                         '\0');
        engine::formatNumber(text.data(), text.size() + 1, format, value);
        std::puts(text.c_str());
    }
    return 0;
}

} // namespace cli
