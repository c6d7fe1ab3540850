/*
 * Defines the engine's shared tables and its math built-ins, and fills the tables in init(). Each
 * kFunctions row pairs a name with a FunctionEntry. Its arity picks the union member the evaluator
 * calls, and its angle kind says when degrees are converted. init copies those entries to a heap
 * array, adds pointers to them, and points variable names at heap doubles. nCr and nPr reduce
 * their arguments with toInt32 and compute in wrapping 32-bit integers.
 */
#include "engine/builtins.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

// The evaluator looks names up in these globals directly; init receives their addresses and fills
// them.
HashTable varTable;
HashTable funcTable;
HashTable unitTable;
double* x = nullptr;

// The range checks come before the cast, which is undefined for out-of-range doubles: 3e9 gives
// INT32_MAX, -2.9 gives -2.
int toInt32(double v) {
    if (std::isnan(v)) return INT32_MIN;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int>(v); // truncates toward zero
}

// For v = 3.7 the loop multiplies i = 1, 2, 3 and stops at 4 > 3.7, giving 6.
double fact(double v) {
    if (v <= 0) return 0;
    if (!(v >= 1)) return 1; // 0 < v < 1, or NaN
    double product = 1;
    // From 171 on the product is +infinity, which ends the loop for any v.
    for (double i = 1; i <= v && !std::isinf(product); i += 1) product = product * i;
    return product;
}

double chs(double v) {
    return -v;
}

double lg(double v) {
    return std::log(v) / 0.6931471805599453;
}

namespace {

// b*b - (4a)c with b*b unrounded: one fused multiply-subtract.
double discriminant(double a, double b, double c) {
    return std::fma(b, b, -((4 * a) * c));
}

// Factorial in 32-bit two's-complement arithmetic, every product wrapping.
// 34! holds 32 factors of two, so from there on the value is 0.
std::int32_t wrappedFactorial(std::int32_t k) {
    // k is below 0 for any negative input, including the INT32_MIN that toInt32 gives for NaN.
    if (k < 0) return 0;
    if (k >= 34) return 0;
    std::uint32_t product = 1;
    // Unsigned products wrap modulo 2^32 without undefined behaviour: 13! = 6227020800 becomes
    // 1932053504.
    for (std::int32_t i = 2; i <= k; ++i) product *= static_cast<std::uint32_t>(i);
    return static_cast<std::int32_t>(product);
}

std::int32_t wrappedProduct(std::int32_t a, std::int32_t b) {
    // Both factors go unsigned so the product wraps instead of overflowing a signed int.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

// Truncating 32-bit division; a zero divisor has no quotient and gives NaN.
double quotient32(std::int32_t dividend, std::int32_t divisor) {
    if (divisor == 0) return std::numeric_limits<double>::quiet_NaN();
    // Widened so that INT32_MIN / -1 cannot trap; the quotient wraps back to 32 bits.
    std::int64_t q = static_cast<std::int64_t>(dividend) / divisor;
    // Keeping the low 32 bits turns the one overflowing quotient, INT32_MIN / -1 = 2147483648,
    // back into INT32_MIN.
    return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(q)));
}

} // namespace

// For a = 1, b = -3, c = 2: D = 1, s = 1, and (1 + 3) * 0.5 / 1 = 2. A negative D makes s NaN.
double quad(double a, double b, double c) {
    double s = std::sqrt(discriminant(a, b, c));
    return ((s - b) * 0.5) / a;
}

// With the same inputs, (3 - 1) / 2 = 1, the other root.
double quad2(double a, double b, double c) {
    double s = std::sqrt(discriminant(a, b, c));
    return (-b - s) / (2 * a);
}

// nCr(5, 2) = 120 / (6 * 2) = 10. With r > n, n - r is negative, so its factorial is 0, the
// divisor is 0 and the result is NaN.
double nCr(double n, double r) {
    std::int32_t fn = wrappedFactorial(toInt32(n));
    std::int32_t fd = wrappedFactorial(toInt32(n - r));
    std::int32_t fr = wrappedFactorial(toInt32(r));
    return quotient32(fn, wrappedProduct(fd, fr));
}

// nPr(5, 2) = 120 / 6 = 20; r > n gives NaN the same way.
double nPr(double n, double r) {
    return quotient32(wrappedFactorial(toInt32(n)), wrappedFactorial(toInt32(n - r)));
}

namespace {

// The entry is zeroed first and only the union member matching arity is set; applyFunction reads
// that member.
FunctionEntry unary(double (*f)(double), int angleKind = kNoAngle) {
    FunctionEntry e{};
    e.func.unary = f;
    e.arity = 1;
    e.angleKind = angleKind;
    return e;
}
FunctionEntry binary(double (*f)(double, double), int angleKind = kNoAngle) {
    FunctionEntry e{};
    e.func.binary = f;
    e.arity = 2;
    e.angleKind = angleKind;
    return e;
}
FunctionEntry ternary(double (*f)(double, double, double)) {
    FunctionEntry e{};
    e.func.ternary = f;
    e.arity = 3;
    e.angleKind = kNoAngle;
    return e;
}

struct NamedFunction {
    const char* name;
    FunctionEntry entry;
};

// The order of insertion decides the walk order within a bucket.
const NamedFunction kFunctions[] = {
    {"nCr", binary(nCr)},
    {"nPr", binary(nPr)},
    {"quad", ternary(quad)},
    {"abs", unary([](double v) { return std::fabs(v); })},
    {"ceil", unary([](double v) { return std::ceil(v); })},
    {"floor", unary([](double v) { return std::floor(v); })},
    {"round", unary([](double v) { return std::rint(v); })}, // ties to even
    {"chs", unary(chs)},
    {"erf", unary([](double v) { return std::erf(v); })},
    {"ln", unary([](double v) { return std::log(v); })},
    {"log", unary([](double v) { return std::log10(v); })},
    {"lg", unary(lg)},
    {"exp", unary([](double v) { return std::exp(v); })},
    {"sqrt", unary([](double v) { return std::sqrt(v); })},
    {"\xC3", unary([](double v) { return std::sqrt(v); })}, // the square-root sign
    {"sin", unary([](double v) { return std::sin(v); }, kAngleArgument)},
    {"cos", unary([](double v) { return std::cos(v); }, kAngleArgument)},
    {"tan", unary([](double v) { return std::tan(v); }, kAngleArgument)},
    {"asin", unary([](double v) { return std::asin(v); }, kAngleResult)},
    {"acos", unary([](double v) { return std::acos(v); }, kAngleResult)},
    {"atan", unary([](double v) { return std::atan(v); }, kAngleResult)},
    {"sinh", unary([](double v) { return std::sinh(v); })},
    {"cosh", unary([](double v) { return std::cosh(v); })},
    {"tanh", unary([](double v) { return std::tanh(v); })},
    {"asinh", unary([](double v) { return std::asinh(v); })},
    {"acosh", unary([](double v) { return std::acosh(v); })},
    {"atanh", unary([](double v) { return std::atanh(v); })},
    {"arctan", binary([](double y, double x) { return std::atan2(y, x); }, kAngleResult)},
    {"pow", binary([](double a, double b) { return std::pow(a, b); })},
    {"hypot", binary([](double a, double b) { return std::hypot(a, b); })},
    {"quad_", ternary(quad2)},
};
// init's loop runs to kBuiltinFunctionCount, so a new row needs the constant raised too.
static_assert(sizeof(kFunctions) / sizeof(kFunctions[0]) == kBuiltinFunctionCount);

} // namespace

void init(HashTable* variables, HashTable* functions, HashTable* units) {
    double* pool = new double[kPoolSize](); // "p" keeps its slot's initial 0
    FunctionEntry* records = new FunctionEntry[kPoolSize]();

    kernkit::hash_init(variables);
    kernkit::hash_init(functions);

    x = new double(0);

    initUnits(units);

    // The table holds addresses, so a lookup reads whatever the slot holds at that time.
    pool[0] = 3.141592653589793;
    kernkit::hash_add(variables, "pi", &pool[0]);
    kernkit::hash_add(variables, "p", &pool[1]);
    pool[2] = 2.718281828459045;
    kernkit::hash_add(variables, "e", &pool[2]);
    kernkit::hash_add(variables, "x", x);
    pool[3] = 1.618033988749895;
    kernkit::hash_add(variables, "phi", &pool[3]);

    // The table stores pointers, so each entry is copied once into records, which stays at a fixed
    // address; rows enter in array order.
    for (int i = 0; i < kBuiltinFunctionCount; ++i) {
        records[i] = kFunctions[i].entry;
        kernkit::hash_add(functions, kFunctions[i].name, &records[i]);
    }
}

} // namespace engine
