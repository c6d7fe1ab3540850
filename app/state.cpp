/*
 * Defines the calculator and shell globals declared in state.h, with their values at start-up.
 */
#include "app/state.h"

namespace calc {

std::int32_t mode = 0;
char buffer[kBufferSize];
std::uint8_t insert = 0;
std::uint8_t overwrite = 1;
std::int32_t timer = 0;

} // namespace calc

namespace shell {

std::int32_t hotKey = 0;
std::int32_t collapsed = 0;
std::int32_t left = 0;
std::int8_t active = -1;
std::int32_t initialized = 0;

} // namespace shell
