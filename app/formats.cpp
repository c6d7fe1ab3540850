/*
 * Both formatters write into a 64-byte buffer through engine::formatNumber; the tape line reads
 * engine::nstack at engine::np, where a negative np means an empty stack.
 */
#include "app/formats.h"

#include "engine/evaluator.h"
#include "engine/format.h"

namespace calc {

std::string displayText(double value) {
    char text[64];
    engine::formatNumber(text, sizeof text, "%.12g", value);
    return text;
}

std::string tapeTopLine(const char* prefix) {
    std::string line = prefix;
    if (engine::np < 0) return line + "-\n";
    char text[64];
    engine::formatNumber(text, sizeof text, "%.9e\n", engine::nstack[engine::np]);
    return line + text;
}

} // namespace calc
