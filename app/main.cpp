#include <cstdio>
#include <cstring>
#include <string>

#include "app/cli.h"
#include "app/script.h"

namespace {

bool is(const char* arg, const char* option) {
    return std::strcmp(arg, option) == 0;
}

void printScriptUsage() {
    std::fputs("\n"
               "       tallywick --script FILE|- [--defaults FILE]\n"
               "\n"
               "Script mode runs the whole program without a desktop, driven by the commands\n"
               "in FILE (- for standard input), and prints what it is asked to show. With\n"
               "--defaults the settings live in that file across runs; without it the\n"
               "settings start empty. The commands are listed in app/script.h.\n",
               stdout);
}

// tallywick --script FILE|- [--defaults FILE], the options in either order.
int runScript(int argc, char** argv) {
    const char* scriptPath = nullptr;
    const char* defaultsPath = nullptr;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        const char** target = is(arg, "--script")     ? &scriptPath
                              : is(arg, "--defaults") ? &defaultsPath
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
        std::fputs("tallywick: --defaults needs --script (see --help)\n", stderr);
        return 2;
    }
    return script::runFile(scriptPath, defaultsPath ? defaultsPath : "");
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1 && (is(argv[1], "--script") || is(argv[1], "--defaults"))) {
        return runScript(argc, argv);
    }
    if (argc == 2 && (is(argv[1], "--help") || is(argv[1], "-h"))) {
        cli::printUsage();
        printScriptUsage();
        return 0;
    }
    if (argc > 1) return cli::run(argc, argv);
    std::fputs("tallywick: the desktop program is not built yet; try --help\n", stderr);
    return 2;
}
