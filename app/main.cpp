#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "app/cli.h"
#include "app/display.h"
#include "app/identity.h"
#include "app/script.h"
#include "app/session.h"

namespace {

bool is(const char* arg, const char* option) {
    return std::strcmp(arg, option) == 0;
}

void printScriptUsage() {
    std::fputs("\n"
               "       tallywick --script FILE|- [--defaults FILE] [--session FILE]\n"
               "\n"
               "Script mode runs the whole program without a desktop, driven by the commands\n"
               "in FILE (- for standard input), and prints what it is asked to show. With\n"
               "--defaults the settings live in that file across runs; without it the\n"
               "settings start empty. With --session the stack, the bindings, the mode and\n"
               "the tape are kept in FILE (the tape in FILE.tape) as the desktop program\n"
               "keeps them; without it nothing is kept. The commands are listed in\n"
               "app/script.h.\n",
               stdout);
}

// tallywick --script FILE|- [--defaults FILE] [--session FILE], the options
// in any order.
int runScript(int argc, char** argv) {
    const char* scriptPath = nullptr;
    const char* defaultsPath = nullptr;
    const char* sessionPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char** target = is(arg, "--script")     ? &scriptPath
                              : is(arg, "--defaults") ? &defaultsPath
                              : is(arg, "--session")  ? &sessionPath
                                                      : nullptr;
        if (!target) {
            std::fprintf(stderr, "tallywick: unknown option '%s' in script mode (see --help)\n",
                         arg);
            return 2;
        }
        if (i + 1 >= argc || *target) {
            std::fprintf(stderr, "tallywick: %s needs one argument (see --help)\n", arg);
            return 2;
        }
        *target = argv[++i];
    }
    if (!scriptPath) {
        std::fprintf(stderr, "tallywick: %s needs --script (see --help)\n",
                     defaultsPath ? "--defaults" : "--session");
        return 2;
    }
    if (sessionPath) session::keepAt(session::locationOf(sessionPath));
    return script::runFile(scriptPath, defaultsPath ? defaultsPath : "");
}

constexpr const char* kDesktopProgram = "tallywick-desktop";
constexpr const char* kTerminalProgram = "tallywick-tui";

// The folder this executable lives in, "" when the system does not say.
std::string ownFolder() {
    char path[4096];
    const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return {};
    const std::string self(path, static_cast<std::size_t>(n));
    const std::size_t slash = self.rfind('/');
    return slash == std::string::npos ? std::string() : self.substr(0, slash);
}

// Replaces this process by program, the one beside this executable first,
// then the one on PATH, with argument if there is one. Answers only when
// neither starts.
void start(const char* program, const char* argument = nullptr) {
    const std::string folder = ownFolder();
    char* argv[3] = {nullptr, const_cast<char*>(argument), nullptr};
    if (!folder.empty()) {
        const std::string beside = folder + "/" + program;
        if (access(beside.c_str(), X_OK) == 0) {
            argv[0] = const_cast<char*>(beside.c_str());
            execv(beside.c_str(), argv);
        }
    }
    argv[0] = const_cast<char*>(program);
    execvp(program, argv);
}

int cannotStart(const char* what, const char* program) {
    std::fprintf(stderr, "tallywick: cannot start the %s program %s (%s); try --help\n", what,
                 program, std::strerror(errno));
    return 2;
}

// The desktop program when a display answers; else the terminal program on
// a terminal; else the desktop program, which says in one line that there is
// no display.
int startProgram() {
    if (!display::answers() && isatty(0) && isatty(1)) {
        start(kTerminalProgram);
        // Not installed: the desktop program explains what is missing.
    }
    start(kDesktopProgram);
    return cannotStart("desktop", kDesktopProgram);
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 &&
        (is(argv[1], "--script") || is(argv[1], "--defaults") || is(argv[1], "--session"))) {
        return runScript(argc, argv);
    }
    if (argc == 2 && (is(argv[1], "--help") || is(argv[1], "-h"))) {
        cli::printUsage();
        printScriptUsage();
        return 0;
    }
    if (argc == 2 && is(argv[1], "--version")) {
        std::printf("tallywick %.*s\n", int(identity::kVersion.size()), identity::kVersion.data());
        return 0;
    }
    // Requests for the running desktop program, which it hands over on the
    // session bus (the terminal program never uses the bus).
    if (argc == 2 && (is(argv[1], "--toggle") || is(argv[1], "--quit"))) {
        start(kDesktopProgram, argv[1]);
        return cannotStart("desktop", kDesktopProgram);
    }
    if (argc == 2 && is(argv[1], "--tui")) {
        start(kTerminalProgram);
        return cannotStart("terminal", kTerminalProgram);
    }
    if (argc > 1) return cli::run(argc, argv);
    return startProgram();
}
