#include "app/cli.h"

#include <cstdio>

int main(int argc, char** argv) {
    if (argc > 1) return cli::run(argc, argv);
    std::fputs("tallywick: the desktop program is not built yet; try --help\n", stderr);
    return 2;
}
