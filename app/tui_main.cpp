// tallywick-tui: the program in a terminal. `tallywick --tui` starts it, and
// `tallywick` without arguments does when no display answers and standard
// input and output are a terminal.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "app/Application.h"
#include "app/session.h"
#include "platform/tui/backend.h"
#include "platform/tui/screen.h"
#if TALLYWICK_TUI_QSETTINGS
#include "platform/qt/defaults.h"
#endif

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::printf("usage: tallywick-tui\n"
                        "Runs the calculator in this terminal: the main line and the command "
                        "line at the top,\nthe tool windows as panels below. Keys:\n  %s\n"
                        "F3 shrinks the strip (Ctrl+b); any key brings it back.\n"
                        "In a panel: Tab and Shift+Tab between its controls, the arrows through "
                        "a list\nor the tape, Return or Space on a button or a box; Escape "
                        "closes it.\n"
                        "Command-line modes: tallywick --help\n",
                        platform::tui::kHelpLine);
            return 0;
        }
        std::fprintf(stderr, "tallywick: unknown option '%s' (see tallywick-tui --help)\n",
                     argv[i]);
        return 2;
    }
    if (!isatty(0) || !isatty(1)) {
        std::fputs("tallywick: the terminal calculator needs a terminal on standard input and "
                   "output; try tallywick -e EXPR\n",
                   stderr);
        return 2;
    }
    if (const auto problem = platform::tui::terminalProblem()) {
        std::fprintf(stderr, "tallywick: %s; try tallywick -e EXPR\n", problem->c_str());
        return 2;
    }
    // The program formats and reads numbers in the C locale; the terminal
    // takes the user's characters alone.
    std::setlocale(LC_ALL, "C");
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    std::unique_ptr<platform::UserDefaults> defaults;
#if TALLYWICK_TUI_QSETTINGS
    defaults = std::make_unique<platform::qt::UserDefaults>();
#endif
    // The same session as the desktop program's: whichever starts second
    // restores it, keeps nothing and says so.
    session::keepAtDefaultLocation();
    platform::tui::Backend backend(std::move(defaults));
    platform::BackendScope scope(backend);
    const int status = applicationMain();
    backend.restoreTerminal();
    return status;
}
