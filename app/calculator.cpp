// The state both input modes share: the RPN entry, the stack tests, the error
// display with its countdown, the two display lines and the tape.
#include <cstdlib>
#include <cstring>

#include "app/Tallywick.h"
#include "app/formats.h"
#include "app/state.h"
#include "engine/evaluator.h"

using namespace calc;
using engine::np;
using engine::nstack;

namespace {

// Red marks an error on the top line; the other three colours tell the two input modes apart (see
// colorize).
const platform::Color kRed = platform::colorWithCalibratedRed(1, 0, 0, 1);
const platform::Color kBlack = platform::colorWithCalibratedRed(0, 0, 0, 1);
const platform::Color kBlue = platform::colorWithCalibratedRed(0, 0, 1, 1);
const platform::Color kDarkBlue = platform::colorWithCalibratedRed(0, 0, 0.5, 1);

void clearBuffer() {
    buffer[0] = '\0';
}

} // namespace

// While insert is 1, the buffer holds a typed number that is not on the stack yet. atof converts
// it, so "12.5" pushes 12.5, and resetting insert makes sure it is pushed only once.
void Tallywick::pushIfNeeded() {
    if (insert == 1) {
        engine::push(std::atof(buffer));
        insert = 0;
    }
}

// The first key after a push starts an empty buffer, and a set overwrite flag makes the next key
// replace the entry. A leading '0' is dropped, so typing "05" gives "5". Keys beyond kBufferSize-1
// are dropped, but the line is still redrawn.
void Tallywick::enterChar(char c) {
    if (insert == 0) {
        clearBuffer();
        insert = 1;
    }
    if (overwrite == 1) {
        overwrite = 0;
        clearBuffer();
    }
    std::size_t length = std::strlen(buffer);
    if (length == 0 && c == '0') return; // an entry never starts with 0
    if (length < kBufferSize - 1) {
        buffer[length] = c;
        buffer[length + 1] = '\0';
    }
    stack1->setStringValue(platform::stringWithCString(buffer));
}

// In overwrite state this clears the whole entry. While typing, it removes the last character, or
// reports "*Woof!*" when nothing is left. Otherwise it does nothing. It does not redraw.
void Tallywick::removeChar() {
    if (overwrite == 1) {
        overwrite = 0;
        clearBuffer();
    } else if (insert == 1) {
        std::size_t length = std::strlen(buffer);
        if (length == 0)
            setError("*Woof!*");
        else
            buffer[length - 1] = '\0';
    }
}

// The pending entry is pushed first, so pop discards the number being typed.
void Tallywick::pop() {
    pushIfNeeded();
    if (!underflow(1, "Stack empty")) --np;
}

bool Tallywick::underflow(std::int32_t n, const char* message) {
    // np is the index of the top value (-1 when empty), so np+1 is the count. With one value
    // (np=0) and n=2, 1 >= 2 fails, the message shows, and the answer is true.
    if (np + 1 >= n) return false;
    setError(message);
    return true;
}

bool Tallywick::underflow(std::int32_t n) {
    return underflow(n, "*Underflow*");
}

bool Tallywick::domain(bool condition) {
    if (condition) return true;
    setError("*Domain error!*");
    return false;
}

void Tallywick::setError(const char* message) {
    // The message stays for two decrement calls: the first takes timer from 2 to 1, the second
    // restores the colours and the view. Until then, view leaves stack1 alone.
    timer = 2;
    stack1->setTextColor(kRed);
    stack1->setStringValue(platform::stringWithCString(message));
    platform::beep();
}

void Tallywick::decrement() {
    if (timer <= 0) return;
    if (timer == 1) {
        timer = 0;
        colorize();
        view();
    } else {
        --timer;
    }
}

void Tallywick::colorize() {
    // Mode 0 is the algebraic command line, so a half-typed RPN entry is pushed before leaving
    // RPN.
    if (mode == 0) {
        pushIfNeeded();
        stack2->setTextColor(kBlack);
        stack1->setTextColor(kDarkBlue);
    } else {
        stack1->setTextColor(kBlack);
        stack2->setTextColor(kBlue);
    }
}

void Tallywick::view() {
    if (timer <= 0) {
        if (insert == 1)
            stack1->setStringValue(buffer[0] ? platform::stringWithCString(buffer) : "0");
        else
            stack1->setStringValue(np >= 0 ? displayText(nstack[np]) : "-");
    }
    if (mode == 1) {
        // While an entry is being typed it acts as the top value, so the line below shows
        // nstack[np] rather than nstack[np-1]; "-" means there is nothing below.
        int below = insert == 1 ? np : np - 1;
        stack2->setStringValue(below >= 0 ? displayText(nstack[below]) : "-");
    }
    calcView->display();
}

void Tallywick::scrollStack2() {
    // The frame is taken before sizeToFit, so frame.width is the field's width. For a 200-wide
    // field and a line that fits at 260, x becomes -60.
    platform::Rect frame = stack2->frame();
    double x = 0;
    if (mode == 0) {
        // A command line as wide as its field stays at the left edge; a
        // wider one is shifted by the excess, which keeps its end in view.
        stack2->sizeToFit();
        double overflow = stack2->frame().width - frame.width;
        if (overflow > 0) x = -overflow; // not -0 for a line exactly as wide
    }
    stack2->setFrame({x, frame.y, frame.width, frame.height});
    stack2->display();
    calcView->display();
}

void Tallywick::toggleMode() {
    mode = mode == 0 ? 1 : 0;
    colorize();
    stack2->setStringValue("");
    view();
    displayMode();
}

void Tallywick::displayMode() {
    modeIcon->setImage(platform::imageNamed(mode == 0 ? "alg.png" : "rpn.png"));
}

void Tallywick::append(const char* text) {
    showOnTape(text);
    keepTapeText(text);
}

// Inserts at the end through an empty range and only shows the text; append also keeps it in the
// session.
void Tallywick::showOnTape(const char* text) {
    std::size_t end = tapeField->length();
    tapeField->replaceCharactersInRange(end, 0, platform::stringWithCString(text));
    tapeField->moveDown();
}
