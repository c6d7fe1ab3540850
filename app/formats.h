// How the calculator writes numbers for the display and the tape.
#pragma once

#include <string>

namespace calc {

// A display value: 12 significant digits ("%.12g").
std::string displayText(double value);
// A tape line: prefix, then the top of the number stack with "%.9e", then a
// newline; "-" stands for the value when the stack is empty.
std::string tapeTopLine(const char* prefix);

} // namespace calc
