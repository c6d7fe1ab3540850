// Process-wide state of the calculator and of the shell around it. It lives
// for the whole run, like the engine's stacks; tests get fresh state by
// running each test in its own process.
#pragma once

#include <cstdint>

namespace calc {

constexpr int kBufferSize = 1024; // an entry holds at most 1023 characters

extern std::int32_t mode;        // 0 algebraic (command line), 1 RPN (keypad)
extern char buffer[kBufferSize]; // the RPN entry being typed, NUL-terminated
extern std::uint8_t insert;      // 1 while the buffer holds a pending entry
extern std::uint8_t overwrite;   // 1 when the next typed character first discards the text
extern std::int32_t timer;       // ticks left of an error message on the main line

} // namespace calc

namespace shell {

extern std::int32_t hotKey;      // index of the chosen hot-key combination
extern std::int32_t collapsed;   // 0 expanded, anything else collapsed
extern std::int32_t left;        // 1: the status item stands at the left
extern std::int8_t active;       // activity last shown by the icon; -1 before the first
extern std::int32_t initialized; // 1 once the application observes activation

} // namespace shell
