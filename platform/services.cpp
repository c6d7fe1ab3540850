/*
 * Converts a stored double to long, truncating toward zero and saturating at long's limits.
 */
#include "platform/services.h"

#include <cmath>
#include <limits>

namespace platform {

// The defaults store's conversion.

long truncatedToLong(double value) {
    if (std::isnan(value)) return 0;
    // The cast would overflow for values at or past the limit, so these are clamped first.
    if (value >= double(std::numeric_limits<long>::max())) return std::numeric_limits<long>::max();
    if (value <= double(std::numeric_limits<long>::min())) return std::numeric_limits<long>::min();
    return static_cast<long>(value);
}

} // namespace platform
