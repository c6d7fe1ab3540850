// Command-line mode: evaluate expressions on one engine state and print what
// is left on the number stack. No toolkit is loaded on this path.
#pragma once

namespace cli {

// Checks that format is a printf format for exactly one double.
bool isDoubleFormat(const char* format);

// tallywick -e EXPR [-e EXPR ...] [--format FMT] [--degrees] | --help
// Returns the process exit status.
int run(int argc, char** argv);

void printUsage();

} // namespace cli
