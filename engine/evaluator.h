// One-pass operator-precedence evaluator over three process-wide stacks.
//
// parse() reads an expression from left to right: numbers and variable values
// go onto the number stack at once; operators wait on the operator stack and
// are reduced when the precedence table `map` says the arriving one must not
// wait on top of the pending one; a function application waits on the operator
// stack (code 7) while its record waits on the function stack.
//
// Diagnostics go to standard output as they happen; the error diagnostics and
// the count of stored values are also kept in `report` for a caller that
// shows them (the command line), which clears it before an evaluation. The
// number stack is shared with the whole calculator, so an expression's
// operators may consume values left there before it ("+3" after 5 leaves 8).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "engine/builtins.h"

namespace engine {

constexpr int kStackSize = 1024;
constexpr int kNameSize = 128; // a name holds at most 127 bytes

// Operator codes, as translate() answers them and ostack holds them.
enum OperatorCode : int {
    kAdd = 0,
    kSubtract = 1,
    kMultiply = 2,
    kDivide = 3,
    kOpen = 4, // also the bottom marker of every parse
    kClose = 5,
    kPower = 6,
    kFunction = 7,
    kRemainder = 8,
    kComma = 9,
    kFactorial = 10,
    kAssign = 11,
    kOperatorCount = 12,
};

// map[arriving][top]: 1 = reduce the top first, 0 = push the arriving code.
extern const unsigned char map[kOperatorCount][kOperatorCount];

extern double nstack[kStackSize];
extern int np; // index of the top value, -1 when empty
extern int ostack[kStackSize];
extern int op;
extern FunctionEntry* fstack[kStackSize];
extern int fp;
extern int binary;           // 1 when the last token completed an operand
extern int error;            // raised by operation() on an empty operator stack
extern char name[kNameSize]; // target of the most recent '>'
extern int trigMode;         // 1 = degrees, anything else radians

// The one way a value goes onto the number stack. When all 1024 slots are in
// use the oldest (bottom) value is dropped and the rest move down by one, so a
// long session keeps working.
void push(double value);

// What the evaluator reported since the last clearReport().
struct Report {
    // Bounded, as a line of 1023 bytes cannot print more diagnostics than
    // this and a plot's 121 evaluations need only the first.
    static constexpr std::size_t kMaxErrors = 1024;
    // The error diagnostics as printed, without their newline: "Undefined
    // symbol …", "Undefined token: …", "Stack error.". ("name …" is not one.)
    std::vector<std::string> errors;
    // Values stored on the number stack: pushed operands and the results of
    // operators and functions, whatever np did.
    long pushes = 0;
};
extern Report report;
void clearReport();

void parse(const char* text);
void operation();
int translate(int c);

} // namespace engine
