// The engine's vocabulary: built-in variables, the function table, the unit
// tables, and the math functions the C library lacks. Everything here is built
// once by init() at start-up and never released or moved afterwards.
#pragma once

#include "Libraries/Kernkit/hash.h"

namespace engine {

using kernkit::HashTable;

// Angle handling of a function, applied by the evaluator in degree mode.
enum AngleKind : int {
    kNoAngle = 0,
    kAngleArgument = 1, // the argument is converted from degrees before the call
    kAngleResult = 2,   // the result is converted to degrees after the call
};

// A built-in function's record, the data that funcTable stores for its name.
struct FunctionEntry {
    union Func {
        double (*unary)(double);
        double (*binary)(double, double);
        double (*ternary)(double, double, double);
    } func;
    int arity;     // 1, 2 or 3: which member of func is set
    int angleKind; // AngleKind
};

constexpr int kBuiltinVariableCount = 5;
constexpr int kBuiltinFunctionCount = 31;
constexpr int kPoolSize = 100;
constexpr int kUnitPoolSize = 1000;

// name -> double* storage; name -> FunctionEntry*; category -> HashTable* of
// unit name -> double* factor (the size of one unit in the category's base unit).
extern HashTable varTable;
extern HashTable funcTable;
extern HashTable unitTable;

// The storage that "x" was bound to by init(). The derivative and the plot
// write the abscissa here; an assignment to x later binds the name elsewhere.
extern double* x;

// Builds the variable and function tables and, through initUnits, the unit tables.
void init(HashTable* variables, HashTable* functions, HashTable* units);
// Enters "Distance", "Temperature" and "Force" with their units and factors.
void initUnits(HashTable* categories);

// Factorial as the '!' operator computes it: 0 for x <= 0, 1 for 0 < x < 1 and
// NaN, otherwise the rounded product 1*2*...*floor(x) (+infinity from 171 on).
double fact(double v);
double chs(double v);                       // change of sign only: 0 gives -0
double lg(double v);                        // ln(v) / ln 2, not a dedicated log2
double quad(double a, double b, double c);  // (-b + sqrt(D)) / 2a
double quad2(double a, double b, double c); // (-b - sqrt(D)) / 2a
// Combinations and permutations over 32-bit wrapping integer factorials;
// NaN where the divisor wraps to 0.
double nCr(double n, double r);
double nPr(double n, double r);

// Truncation toward zero, saturating; NaN gives INT32_MIN.
int toInt32(double v);

} // namespace engine
