// Algebraic mode: editing the command line, and carrying out its commands
// (quit, $_, the graph command g[...], the derivative d[f,p], expressions).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "app/Tallywick.h"
#include "app/formats.h"
#include "app/state.h"
#include "engine/evaluator.h"
#include "engine/format.h"
#include "graph/graph_data.h"

using calc::overwrite;
using engine::np;
using engine::nstack;

namespace {

namespace keys = platform::key;

// Each text area of a command holds at most this many bytes plus a NUL.
constexpr std::size_t kPartCapacity = 1023;

// The text a plain key adds to the line. Codes below 128 stand for
// themselves; from 128 up the code is a Unicode character and adds its
// Mac OS Roman byte, or nothing when the character set has none (arrow and
// function keys, most letters outside Latin-1). NUL adds nothing.
std::string keyText(std::uint32_t key) {
    const int byte = platform::macRomanByteForUnicode(key);
    if (byte <= 0) return {};
    const char text[2] = {static_cast<char>(byte), '\0'};
    return platform::stringWithCString(text);
}

// The part of text from start up to, not including, the first byte found
// in stops. Answers false when text ends first or the part is longer than a
// text area holds: a cut expression must never be evaluated.
bool takePart(const char* text, std::size_t start, const char* stops, std::string& part) {
    const std::size_t length = std::strlen(text);
    if (start > length) return false;
    const std::size_t end = start + std::strcspn(text + start, stops);
    if (end == length || end - start > kPartCapacity) return false;
    part.assign(text + start, end - start);
    return true;
}

// The number stack as it stood before a command, to put back on failure.
struct StackSnapshot {
    std::vector<double> values;
    int top;

    // nstack + (np + 1): on an empty stack nstack - 1 must never be formed.
    StackSnapshot() : values(nstack, nstack + (np + 1)), top(np) {}
    void restore() const {
        std::copy(values.begin(), values.end(), nstack);
        np = top;
    }
};

// A part of at most 1023 bytes holds at most 512 operands (each but the
// last needs a separator), so it never has more than 512 values pending.
// Only the user's uppermost values stay in reach of an evaluation, so that
// those always fit above them even on a full stack.
constexpr int kValuesInReach = engine::kStackSize - (kPartCapacity + 1) / 2 - 1;
static_assert(kValuesInReach + (kPartCapacity + 1) / 2 <= engine::kStackSize);

// Evaluates text on top of the saved stack and answers its value in value.
// The stack is first put back as saved, so each evaluation starts alike; the
// snapshot puts back whatever the evaluation did to it. False when the
// evaluation left no value of its own on top.
bool evaluateOnTop(const std::string& text, const StackSnapshot& saved, double& value) {
    saved.restore();
    if (np >= kValuesInReach) {
        std::copy(nstack + np + 1 - kValuesInReach, nstack + np + 1, nstack);
        np = kValuesInReach - 1;
    }
    const int base = np;
    engine::parse(text.c_str());
    if (np <= base) return false;
    value = nstack[np];
    return true;
}

// The step H of the central difference at d: h = ∛ε · max(|d|, 1), where the
// cube root of the double epsilon balances truncation against rounding error,
// made exact as H = (|d| + h) - |d| so that d ± H are doubles one step of H
// apart, for negative d too. NaN for a non-finite d or when |d| + h overflows.
constexpr double kCubeRootEpsilon = 0x1.965fea53d6e3dp-18;

double derivativeStep(double d) {
    if (!std::isfinite(d)) return std::numeric_limits<double>::quiet_NaN();
    const double magnitude = std::fabs(d);
    const double sum = magnitude + kCubeRootEpsilon * std::max(magnitude, 1.0);
    if (!std::isfinite(sum)) return std::numeric_limits<double>::quiet_NaN();
    return sum - magnitude;
}

// The storage the name "x" reads at this moment: an assignment to x binds the
// name to new storage, which the derivative must follow.
double* xStorage() {
    auto* storage = static_cast<double*>(kernkit::hash_retrieve(&engine::varTable, "x"));
    return storage ? storage : engine::x;
}

bool setX(double value) {
    double* storage = xStorage();
    if (storage == nullptr) return false;
    *storage = value;
    return true;
}

std::string formatted(double value) {
    char text[64];
    engine::formatNumber(text, sizeof text, "%.9e", value);
    return text;
}

// A diagnostic as a display or tape line: control bytes as ^X.
std::string printable(const std::string& message) {
    std::string shown;
    for (const char c : message) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            shown += '^';
            shown += static_cast<char>(byte ^ 0x40);
        } else {
            shown += c;
        }
    }
    return shown;
}

// g[expression]: the second character is skipped unlooked-at; the text up
// to the first ']' or '}' becomes the plotted expression.
void graphCommand(Tallywick& controller, const char* text) {
    std::string expression;
    if (!takePart(text, 2, "]}", expression)) {
        controller.setError("Syntax error");
        return;
    }
    std::memcpy(graphing::graphEQ, expression.c_str(), expression.size() + 1);
    engine::clearReport();
    controller.graph();
    controller.view();
    // A plot of an expression the evaluator cannot read is not silently flat.
    if (!engine::report.errors.empty())
        controller.setError(printable(engine::report.errors.front()).c_str());
}

// f(d - H) and f(d + H) by evaluating the function text with x set to each.
bool evaluateAround(const std::string& function, double d, double step, const StackSnapshot& saved,
                    double& a, double& b) {
    return setX(d - step) && evaluateOnTop(function, saved, a) && setX(d + step) &&
           evaluateOnTop(function, saved, b);
}

// d[f,p]: the central difference of f at p with the step H of
// derivativeStep. A part that evaluates to nothing leaves
// the stack and x as they were: the command must not consume the user's own
// values.
void derivativeCommand(Tallywick& controller, const char* text) {
    std::string function;
    std::string point;
    if (!takePart(text, 2, ",", function) || !takePart(text, 2 + function.size(), "]}", point)) {
        controller.setError("Syntax error");
        return;
    }
    const StackSnapshot saved;
    double* xBefore = xStorage();
    const double xValue = xBefore ? *xBefore : 0;
    double d = 0;
    double a = 0;
    double b = 0;
    const bool pointOk = evaluateOnTop(point, saved, d);
    const double step = derivativeStep(d);
    if (!pointOk || !evaluateAround(function, d, step, saved, a, b)) {
        saved.restore();
        if (xBefore) *xBefore = xValue;
        controller.setError("Syntax error");
        return;
    }
    std::printf("%s %s (d %s) %s\n", formatted(b).c_str(), formatted(a).c_str(),
                formatted(b - a).c_str(), formatted(step + step).c_str());
    saved.restore();
    engine::push((b - a) / (step + step));
    controller.append(calc::tapeTopLine("").c_str());
    controller.view();
}

} // namespace

void Tallywick::handleCmdKey(std::uint32_t key) {
    std::string line = stack2->stringValue();
    switch (key) {
    case keys::returnKey:
    case keys::enter:
        processCmd(platform::cString(line).c_str());
        stack2->setStringValue("");
        break;
    case keys::deleteKey:
        if (!line.empty())
            stack2->setStringValue(platform::substringToIndex(line, platform::length(line) - 1));
        break;
    case keys::clear:
        stack2->setStringValue("");
        break;
    case keys::upArrow:
    case keys::downArrow:
        recallLine(key == keys::upArrow);
        break;
    default:
        if (overwrite == 1) {
            overwrite = 0;
            line.clear();
        }
        if (key == keys::pi)
            line += "pi";
        else if (key == keys::squareRoot)
            line += "sqrt";
        else
            line += keyText(key);
        stack2->setStringValue(line);
        break;
    }
    scrollStack2();
    calcView->display();
}

namespace {

bool isBlank(const char* text) {
    for (; *text; ++text) {
        if (*text != ' ' && *text != '\t') return false;
    }
    return true;
}

// An expression line. A line that reported errors, or stored no value at all,
// shows its first error (or "Syntax error") and writes every one to the
// tape: the previous top value is never passed off as its result. A blank
// line reports nothing and writes the top value again, as it always has.
void expressionCommand(Tallywick& controller, const char* text) {
    engine::clearReport();
    engine::parse(text);
    if (isBlank(text)) {
        if (np >= 0) controller.append(calc::tapeTopLine("").c_str());
        controller.view();
        return;
    }
    const bool pushed = engine::report.pushes > 0;
    std::vector<std::string> errors;
    for (const std::string& error : engine::report.errors) errors.push_back(printable(error));
    if (errors.empty() && !pushed) errors.emplace_back("Syntax error");
    for (const std::string& error : errors) controller.append((error + "\n").c_str());
    if (pushed && np >= 0) controller.append(calc::tapeTopLine("").c_str());
    if (!errors.empty()) controller.setError(errors.front().c_str());
    controller.view();
}

} // namespace

void Tallywick::processCmd(const char* text) {
    appendCommand(text);
    if (std::strcmp(text, "quit") == 0) {
        terminate();
        view();
    } else if (std::strcmp(text, "$_") == 0) {
        evil(this);
        view();
    } else if (text[0] == 'g') {
        graphCommand(*this, text);
    } else if (text[0] == 'd') {
        derivativeCommand(*this, text);
    } else {
        expressionCommand(*this, text);
    }
}

void Tallywick::evil(void* /*sender*/) {
    setError("# evil has a face");
}

namespace {

// A paste never makes the line longer than a command's text may be.
constexpr std::size_t kPastedLineCapacity = 1023;
// Nor does it look further into the clipboard than this: however many
// characters it leaves out on the way, a paste stays quick.
constexpr std::size_t kPasteLookahead = 64 * 1024;

// Where a pasted line ends: the paste never reaches a second line, so it
// never presses Return.
bool isLineEnd(char16_t unit) {
    return unit == u'\n' || unit == u'\r' || unit == 0x85 || unit == 0x2028 || unit == 0x2029;
}

// The bytes a pasted character adds to the line as its key types it; 0 for
// one that is left out: control characters (Return, Enter, Delete would act,
// not type), halves of characters beyond the first plane, and characters
// without a Mac OS Roman byte (among them Clear and the other function keys).
std::size_t typedBytes(char16_t unit) {
    if (unit == keys::pi) return 2;         // "pi"
    if (unit == keys::squareRoot) return 4; // "sqrt"
    if (unit < 0x20 || unit == 0x7F || (unit >= 0xD800 && unit <= 0xDFFF)) return 0;
    return platform::macRomanByteForUnicode(unit) > 0 ? 1 : 0;
}

} // namespace

void Tallywick::pasteOnCommandLine(std::string_view text) {
    // In UTF-8, even malformed, CR and LF are bytes of their own: cutting
    // there first spares converting the lines that follow. A character cut
    // in two at the end of the look-ahead is left out like any malformed one.
    text = text.substr(0, kPasteLookahead);
    const std::u16string units =
        platform::utf16FromUtf8(text.substr(0, text.find_first_of("\r\n")));
    std::size_t room = kPastedLineCapacity;
    if (overwrite == 0) { // the first typed character keeps the line
        const std::size_t used = platform::cString(stack2->stringValue()).size();
        room = used < room ? room - used : 0;
    }
    for (const char16_t unit : units) {
        if (isLineEnd(unit)) break;
        const std::size_t bytes = typedBytes(unit);
        if (bytes == 0) continue;
        if (bytes > room) break; // not half of "sqrt"
        room -= bytes;
        handleCmdKey(unit);
    }
}
