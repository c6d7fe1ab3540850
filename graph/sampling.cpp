// The data side of the plotter: sampling an expression over the bounds into
// a GraphData record, on the user's number stack without disturbing it.
#include "graph/sampling.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/builtins.h"
#include "engine/evaluator.h"

namespace graphing {

char graphEQ[kExpressionSize];
GraphData graphData;

} // namespace graphing

using engine::np;
using engine::nstack;

namespace {

// A NaN with a payload that no arithmetic makes out of the values an
// expression can reach. It marks the slot just above the user's top, so that
// a push landing there is seen even when the expression then consumes it.
const double kUnwritten = std::bit_cast<double>(std::uint64_t{0x7ffc'7a11'7e1c'0001});

bool sameBits(double a, double b) {
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The storage the name "x" reads now: an assignment to x binds the name to
// fresh storage, and the plot must move the x that the expression sees.
double* xStorage() {
    if (auto* storage = static_cast<double*>(kernkit::hash_retrieve(&engine::varTable, "x")))
        return storage;
    return engine::x;
}

// The user's number stack, kept aside while the expression is evaluated over
// and over: an expression such as "+x" works on the values below its own.
class SavedStack {
  public:
    // + (top_ + 1): on an empty stack no pointer before the array is formed.
    SavedStack() : top_(np) { std::copy(nstack, nstack + (top_ + 1), values_); }

    // Evaluates expression on the user's stack, answers its value and puts
    // the stack back. An evaluation that pushed nothing has no value: NaN.
    double evaluate(const char* expression) {
        const bool canary = top_ + 1 < engine::kStackSize;
        if (canary) nstack[top_ + 1] = kUnwritten;
        engine::parse(expression);
        const double sample =
            pushedSomething(canary) ? nstack[np] : std::numeric_limits<double>::quiet_NaN();
        restore();
        return sample;
    }

  private:
    // A push lands above the user's top, or, after the expression consumed
    // some of the user's values, on a slot that an operator rewrote.
    bool pushedSomething(bool canary) const {
        if (np < 0) return false;
        if (np > top_) return true;
        if (canary && !sameBits(nstack[top_ + 1], kUnwritten)) return true;
        for (int i = 0; i <= np; ++i)
            if (!sameBits(nstack[i], values_[i])) return true;
        return false;
    }

    void restore() {
        std::copy(values_, values_ + (top_ + 1), nstack);
        np = top_;
    }

    int top_;
    double values_[engine::kStackSize];
};

} // namespace

namespace graphing {

bool holdsExpression(const char (&text)[kExpressionSize]) {
    // The text must end inside the array; anything else is not an expression.
    return text[0] != '\0' && std::memchr(text, '\0', kExpressionSize) != nullptr;
}

void sample(const char* expression, const Bounds& bounds, GraphData& data) {
    data.xMin = bounds.xMin;
    data.xMax = bounds.xMax;
    data.yMin = bounds.yMin;
    data.yMax = bounds.yMax;
    data.steps = kSteps;

    // Neighbouring samples lie 2 of the plot's 240 units apart.
    const double step = ((data.xMax - data.xMin) / 240) * 2;
    double abscissa = data.xMin;
    SavedStack saved;
    for (int i = 0; i <= data.steps && i < kSampleCapacity; ++i) {
        if (double* xs = xStorage()) *xs = abscissa;
        data.samples[i] = saved.evaluate(expression);
        abscissa += step;
    }
    // x is left one step beyond the last sample, as the user sees it afterwards.
    if (double* xs = xStorage()) *xs = abscissa;
}

} // namespace graphing
