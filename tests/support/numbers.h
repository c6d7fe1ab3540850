// Numbers for tests that compare doubles bit for bit: the usual constants, a
// way to keep a reference value from being folded at compile time, and
// equality that tells -0 from 0.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace testsupport {

constexpr double kPi = 3.141592653589793;
constexpr double kE = 2.718281828459045;
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr int kIntMin = std::numeric_limits<std::int32_t>::min();
constexpr int kIntMax = std::numeric_limits<std::int32_t>::max();

// Hides a constant from the compiler, so that a reference value comes from the
// same math library as the engine's and is not folded at compile time.
inline double opaque(double value) {
    volatile double hidden = value;
    return hidden;
}

// Equal bit for bit (so -0 differs from 0), or both NaN.
inline bool sameDouble(double a, double b) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace testsupport
