// muparser set up as the peer: its own built-ins plus floor and pow, which
// it lacks.
#pragma once

#include <muParser.h>

#include <cmath>

namespace bench {

inline double muFloor(double v) {
    return std::floor(v);
}
inline double muPow(double a, double b) {
    return std::pow(a, b);
}

inline void definePeerFunctions(mu::Parser& parser) {
    parser.DefineFun("floor", muFloor);
    parser.DefineFun("pow", muPow);
}

} // namespace bench
