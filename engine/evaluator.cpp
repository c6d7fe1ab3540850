#include "engine/evaluator.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace engine {

// Reduce table. Row: the code arriving; column: the code on top of ostack.
// 1 = apply the operator on top first, 0 = push the arriving one.
// Columns:                      +  -  *  /  (  )  ^  fn %  ,  !  >
const unsigned char map[kOperatorCount][kOperatorCount] = {
    /*  0 '+'  weakest, left  */ {1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
    /*  1 '-'  weakest, left  */ {1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
    /*  2 '*'  binds tighter  */ {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
    /*  3 '/'  binds tighter  */ {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
    /*  4 '('  only ! and >   */ {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1},
    /*  5 ')'  down to marker */ {1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
    /*  6 '^'  right-grouping */ {0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 1},
    /*  7 fn   never consulted*/ {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1},
    /*  8 '%'  as '*' and '/' */ {0, 0, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
    /*  9 ','  down to marker */ {1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
    /* 10 '!'  postfix        */ {0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 1, 1},
    /* 11 '>'  down to marker */ {1, 1, 1, 1, 0, 1, 1, 1, 1, 0, 1, 1},
};

double nstack[kStackSize];
int np = -1;
int ostack[kStackSize];
int op = -1;
FunctionEntry* fstack[kStackSize];
int fp = -1;
int binary = 0;
int error = 0;
char name[kNameSize];
int trigMode = 0;

namespace {

constexpr double kPi = 3.141592653589793;
// For every integer acc below this, acc * 10 + 9 is below 2^53: the step to
// the next digit is exact.
constexpr double kExactIntegerBound = 900719925474099;
static_assert(900719925474098.0 * 10 + 9 < 9007199254740992.0);

bool isSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
bool isDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}
bool isLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
// π and √ in the Mac OS Roman character set.
bool isNameByte(unsigned char c) {
    return isLetter(c) || c == '_' || c == 0xB9 || c == 0xC3;
}
bool isTargetByte(unsigned char c) {
    return isLetter(c) || c == '_';
}

// Room for the longest diagnostic: "Undefined symbol " and a 127-byte name.
constexpr std::size_t kDiagnosticSize = 256;

// Prints an error diagnostic and keeps it for the caller.
void reportError(const char* text) {
    std::printf("%s\n", text);
    if (report.errors.size() < Report::kMaxErrors) report.errors.emplace_back(text);
}

void stackError() {
    reportError("Stack error.");
}

// Pushes an operator code; a full operator stack drops it with a diagnostic.
bool pushOperator(int code) {
    if (op >= kStackSize - 1) {
        stackError();
        return false;
    }
    ostack[++op] = code;
    return true;
}

// A pending application needs room on both the operator and the record stack.
void pushFunction(FunctionEntry* entry) {
    if (entry == nullptr) return; // tables not built yet
    if (op >= kStackSize - 1 || fp >= kStackSize - 1) {
        stackError();
        return;
    }
    fstack[++fp] = entry;
    ostack[++op] = kFunction;
}

// Applies pending operators while the table says the arriving row must not wait
// on the top one. With no top (after an unmatched ')') nothing happens.
void reduce(int row) {
    while (op >= 0 && map[row][ostack[op]] == 1) {
        operation();
        if (error == 1) {
            error = 0;
            break;
        }
    }
}

void popOperator() {
    if (op >= 0) --op;
}

// Number syntax: digits, an optional '.' and digits, an optional 'e', '-' and
// digits. Each step is one rounding, exactly as the conversion has always
// behaved: "0.3" is 3 * 0.1, i.e. 0.30000000000000004.
const unsigned char* readNumber(const unsigned char* p) {
    double acc = 0;
    // While acc * 10 + 9 stays below 2^53 every step is exact, and so equals
    // the fused multiply-add bit for bit without calling it.
    while (isDigit(*p)) {
        const int digit = *p++ - '0';
        acc = acc < kExactIntegerBound ? acc * 10 + digit : std::fma(acc, 10.0, digit);
    }
    if (*p == '.') {
        ++p;
        double factor = 0.1;
        while (isDigit(*p)) {
            // A 0 digit adds +0 to a non-negative acc: the value stays as it is.
            const int digit = *p++ - '0';
            if (digit != 0) acc = std::fma(digit, factor, acc);
            factor = factor * 0.1;
        }
    }
    if (*p == 'e') {
        ++p;
        bool negative = false;
        if (*p == '-') {
            negative = true;
            ++p;
        }
        // An exponent beyond 32 bits saturates: the power is then 0 or infinity anyway.
        int n = 0;
        while (isDigit(*p)) {
            int digit = *p++ - '0';
            n = n > (2147483647 - digit) / 10 ? 2147483647 : n * 10 + digit;
        }
        if (negative) n = -n;
        acc = acc * std::pow(10.0, n);
    }
    push(acc);
    return p;
}

// Collects a name, keeping at most kNameSize - 1 bytes of it.
template <typename Accept>
const unsigned char* collectName(const unsigned char* p, char* out, Accept accept) {
    int length = 0;
    while (accept(*p)) {
        if (length < kNameSize - 1) out[length++] = static_cast<char>(*p);
        ++p;
    }
    out[length] = '\0';
    return p;
}

// The name is looked up where it stands in the text, not copied: at most
// its first kNameSize - 1 bytes count, as if collected into a name buffer.
const unsigned char* readName(const unsigned char* p) {
    const unsigned char* start = p;
    while (isNameByte(*p)) ++p;
    const char* word = reinterpret_cast<const char*>(start);
    const int length = static_cast<int>(std::min<std::ptrdiff_t>(p - start, kNameSize - 1));
    if (auto* storage = static_cast<double*>(kernkit::hash_retrieve_n(&varTable, word, length))) {
        push(*storage);
        binary = 1;
    } else if (auto* entry = static_cast<FunctionEntry*>(
                   kernkit::hash_retrieve_n(&funcTable, word, length))) {
        pushFunction(entry);
        binary = 0;
    } else {
        char text[kDiagnosticSize];
        std::snprintf(text, sizeof text, "Undefined symbol %.*s", length, word);
        reportError(text);
    }
    return p;
}

// Number of stack values an operator code consumes.
int operandsNeeded(int code) {
    switch (code) {
    case kAdd:
    case kSubtract:
    case kMultiply:
    case kDivide:
    case kPower:
    case kRemainder:
        return 2;
    case kFactorial:
    case kAssign:
        return 1;
    case kFunction:
        return fp >= 0 ? fstack[fp]->arity : 0;
    default:
        return 0;
    }
}

int remainder32(int left, int right) {
    if (right == 0) return left;
    if (right == -1) return 0; // also the one quotient that would overflow
    return left % right;
}

void assign() {
    auto* storage = new double;
    auto* key = new char[kNameSize];
    std::printf("name %s\n", name);
    std::memcpy(key, name, kNameSize);
    *storage = nstack[np];
    kernkit::hash_add(&varTable, key, storage);
}

void applyFunction() {
    FunctionEntry* e = fstack[fp];
    if (e->angleKind == kAngleArgument && trigMode == 1) nstack[np] = nstack[np] * kPi / 180;
    switch (e->arity) {
    case 1:
        nstack[np] = e->func.unary(nstack[np]);
        break;
    case 2:
        --np;
        nstack[np] = e->func.binary(nstack[np], nstack[np + 1]);
        break;
    case 3:
        np -= 2;
        nstack[np] = e->func.ternary(nstack[np], nstack[np + 1], nstack[np + 2]);
        break;
    default:
        break;
    }
    if (e->angleKind == kAngleResult && trigMode == 1) nstack[np] = nstack[np] * 180 / kPi;
}

} // namespace

Report report;

void clearReport() {
    report.errors.clear();
    report.pushes = 0;
}

void push(double value) {
    ++report.pushes;
    if (np >= kStackSize - 1) {
        std::memmove(nstack, nstack + 1, sizeof(double) * (kStackSize - 1));
        np = kStackSize - 2;
    }
    nstack[++np] = value;
}

int translate(int c) {
    switch (static_cast<unsigned char>(c)) {
    case '+':
        return kAdd;
    case '-':
        return kSubtract;
    case '*':
        return kMultiply;
    case '/':
        return kDivide;
    case '(':
        return kOpen;
    case ')':
        return kClose;
    case '^':
        return kPower;
    case '%':
        return kRemainder;
    case '!':
        return kFactorial;
    case '>':
        return kAssign;
    default:
        return -1;
    }
}

void operation() {
    if (op < 0) {
        stackError();
        error = 1;
        return;
    }
    int code = ostack[op];
    if (np + 1 < operandsNeeded(code)) {
        // Too few values: refuse, leave the stack alone, drop the operator.
        stackError();
        if (code == kFunction) --fp;
        --op;
        return;
    }
    switch (code) {
    case kAdd:
        --np;
        nstack[np] = nstack[np] + nstack[np + 1];
        break;
    case kSubtract:
        --np;
        nstack[np] = nstack[np] - nstack[np + 1];
        break;
    case kMultiply:
        --np;
        nstack[np] = nstack[np] * nstack[np + 1];
        break;
    case kDivide:
        --np;
        nstack[np] = nstack[np] / nstack[np + 1];
        break;
    case kRemainder:
        --np;
        nstack[np] = remainder32(toInt32(nstack[np]), toInt32(nstack[np + 1]));
        break;
    case kPower:
        --np;
        nstack[np] = std::pow(nstack[np], nstack[np + 1]);
        break;
    case kFactorial:
        nstack[np] = fact(static_cast<double>(toInt32(nstack[np])));
        break;
    case kAssign:
        assign();
        break;
    case kFunction:
        applyFunction();
        --fp;
        break;
    default: // '(' ')' ',' markers: nothing to apply
        --op;
        return;
    }
    if (code != kAssign) ++report.pushes; // the result stored in place of its operands
    --op;
}

void parse(const char* text) {
    const int fpAtStart = fp;
    ostack[0] = kOpen;
    op = 0;
    binary = 0;
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p != '\0') {
        unsigned char c = *p;
        if (isSpace(c)) {
            ++p;
        } else if (c == ',') {
            reduce(kComma);
            // The separator takes the place of the '(' or ',' the loop stopped
            // at; with no marker left it becomes a new bottom marker.
            if (op >= 0)
                ostack[op] = kComma;
            else
                ostack[++op] = kComma;
            binary = 0;
            ++p;
        } else if (c == '.' || isDigit(c)) {
            p = readNumber(p);
            binary = 1;
        } else if (isNameByte(c)) {
            p = readName(p);
        } else if (c == ')') {
            reduce(kClose);
            popOperator();
            binary = 1;
            ++p;
        } else if (c == '-' && binary == 0) {
            pushFunction(static_cast<FunctionEntry*>(kernkit::hash_retrieve(&funcTable, "chs")));
            binary = 0;
            ++p;
        } else if (int code = translate(c); code != -1) {
            ++p;
            if (c == '*' && *p == '*') {
                code = kPower;
                ++p;
            }
            if (code == kAssign) p = collectName(p, name, isTargetByte);
            reduce(code);
            binary = (code == kFactorial || code == kAssign) ? 1 : 0;
            pushOperator(code);
        } else {
            char text[kDiagnosticSize];
            std::snprintf(text, sizeof text, "Undefined token: '%c'. ASCII %d", c,
                          static_cast<int>(static_cast<signed char>(c)));
            reportError(text);
            ++p;
        }
    }
    reduce(kClose);
    popOperator();
    // Records of applications whose '(' never closed are never applied; drop
    // them so a session full of such typos cannot fill the record stack.
    fp = fpAtStart;
}

} // namespace engine
