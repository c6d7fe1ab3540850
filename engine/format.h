// Number formatting for everything the user reads (display, tape, command line).
#pragma once

#include <cstddef>

namespace engine {

// snprintf of one double. A NaN is shown as "nan" whatever its sign bit: the
// sign of a NaN carries no meaning and differs between processors (x86 makes
// sqrt(-1) a negative NaN).
int formatNumber(char* out, std::size_t size, const char* format, double value);

} // namespace engine
