// Feeds arbitrary bytes to the evaluator, input after input on the same state,
// as a long session does, and checks the stack indices after every call.
#include "engine/evaluator.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

bool initialized = false;

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Tables are built once; assignments then allocate for good, as in a real
    // session, so long runs need a raised -rss_limit_mb.
    if (!initialized) {
        engine::init(&engine::varTable, &engine::funcTable, &engine::unitTable);
        initialized = true;
    }
    std::vector<char> text(data, data + size);
    text.push_back('\0');

    // The first byte's low bit picks the angle mode, so both are explored.
    engine::trigMode = size > 0 ? (data[0] & 1) : 0;
    const int fpBefore = engine::fp;
    engine::parse(text.data());

    check(engine::np >= -1 && engine::np < engine::kStackSize, "np in -1..1023");
    check(engine::op >= -1 && engine::op < engine::kStackSize, "op in -1..1023");
    check(engine::fp == fpBefore, "fp restored by parse");
    check(std::memchr(engine::name, '\0', engine::kNameSize) != nullptr, "name terminated");
    return 0;
}
