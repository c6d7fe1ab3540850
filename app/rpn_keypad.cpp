// RPN mode: every key acts on the number stack at once, and the operations
// log themselves on the tape.
#include <cmath>
#include <cstring>

#include "app/Tallywick.h"
#include "app/formats.h"
#include "app/state.h"
#include "engine/evaluator.h"

using engine::np;
using engine::nstack;

namespace {

namespace keys = platform::key;

// second op top, for the two-operand keys.
double combine(std::uint32_t key, double second, double top) {
    switch (key) {
    case '+':
        return second + top;
    case '-':
        return second - top;
    case '*':
        return second * top;
    case '/':
        return second / top;
    default: // '^'
        return std::pow(second, top);
    }
}

// Tape text of an operator key, up to the value that follows it.
const char* operatorPrefix(std::uint32_t key) {
    switch (key) {
    case '+':
        return "+\n";
    case '-':
        return "-\n";
    case '*':
        return "*\n";
    case '/':
        return "/\n";
    default:
        return "^\n";
    }
}

void binaryOperator(Tallywick& controller, std::uint32_t key) {
    controller.pushIfNeeded();
    if (!controller.underflow(2)) {
        --np;
        nstack[np] = combine(key, nstack[np], nstack[np + 1]);
    }
    controller.append(calc::tapeTopLine(operatorPrefix(key)).c_str());
}

void changeSign(Tallywick& controller) {
    controller.pushIfNeeded();
    if (!controller.underflow(1)) nstack[np] = -nstack[np];
    controller.append(calc::tapeTopLine("~\n").c_str());
}

void squareRoot(Tallywick& controller) {
    controller.pushIfNeeded();
    if (!controller.underflow(1) && controller.domain(nstack[np] >= 0))
        nstack[np] = std::sqrt(nstack[np]);
    controller.append(calc::tapeTopLine("sqrt\n").c_str());
}

// a b c (c on top) become c a b: the top moves down to third place.
void roll(Tallywick& controller) {
    controller.pushIfNeeded();
    if (controller.underflow(3)) return;
    const double a = nstack[np - 2];
    const double b = nstack[np - 1];
    const double c = nstack[np];
    nstack[np - 2] = c;
    nstack[np - 1] = a;
    nstack[np] = b;
    controller.append("roll    \n");
}

// Return and Enter: push the entry and keep it pending (state Entered), or
// without an entry duplicate the top.
void enter(Tallywick& controller) {
    if (calc::insert == 1) {
        controller.pushIfNeeded();
        calc::insert = 1;
        calc::overwrite = 1;
    } else if (!controller.underflow(1)) {
        engine::push(nstack[np]);
    }
    controller.append(calc::tapeTopLine("").c_str());
}

// The constant goes beneath a pending entry, which stays pending. The name is
// looked up on every press, so a value the user assigned is used.
void pushConstant(Tallywick& controller, const char* name, const char* tape) {
    const auto* value = static_cast<const double*>(kernkit::hash_retrieve(&engine::varTable, name));
    if (value == nullptr) return; // tables not built
    engine::push(*value);
    controller.append(tape);
}

} // namespace

void Tallywick::handleRPNKey(std::uint32_t key) {
    switch (key) {
    case '0':
    case '1':
    case '2':
    case '3':
    case '4':
    case '5':
    case '6':
    case '7':
    case '8':
    case '9':
    case '.':
        enterChar(static_cast<char>(key));
        break;
    case keys::returnKey:
    case keys::enter:
        enter(*this);
        break;
    case '+':
    case '-':
    case '*':
    case '/':
    case '^':
        binaryOperator(*this, key);
        break;
    case '~':
        changeSign(*this);
        break;
    case keys::squareRoot:
        squareRoot(*this);
        break;
    case 'r':
        roll(*this);
        break;
    case 'e':
        pushConstant(*this, "e", "e    \n");
        break;
    case keys::pi:
        pushConstant(*this, "pi", "pi    \n");
        break;
    case keys::deleteKey:
        removeChar();
        break;
    case keys::clear:
        pop();
        append("clear    \n");
        break;
    default:
        break;
    }
    view();
}

void Tallywick::pasteIntoEntry(std::string_view text) {
    // Here most keys are operations: a paste types only a number, and a
    // sign or an exponent ends it, as anything else does.
    std::size_t at = text.find_first_not_of(" \t");
    if (at == std::string_view::npos) return;
    // Going on with an entry being typed continues its number; otherwise
    // the first character starts a new one.
    const bool continuing = calc::insert == 1 && calc::overwrite == 0;
    bool point = continuing && std::strchr(calc::buffer, '.') != nullptr;
    // A character adds at most one byte: the entry never overflows, and a
    // clipboard of leading zeros, which add nothing, is not read to its end.
    std::size_t room = calc::kBufferSize - 1 - (continuing ? std::strlen(calc::buffer) : 0);
    for (; at < text.size() && room > 0; ++at, --room) {
        const char c = text[at];
        if (c == '.') {
            if (point) break;
            point = true;
        } else if (c < '0' || c > '9') {
            break;
        }
        handleRPNKey(static_cast<unsigned char>(c));
    }
}
