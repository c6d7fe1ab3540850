/*
 * Formats one double with a caller-chosen printf format, clearing a NaN's sign bit first so it
 * prints unsigned.
 */
#include "engine/format.h"

#include <cmath>
#include <cstdio>

namespace engine {

int formatNumber(char* out, std::size_t size, const char* format, double value) {
    if (std::isnan(value)) value = std::fabs(value);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    return std::snprintf(out, size, format, value);
#pragma GCC diagnostic pop
}

} // namespace engine
