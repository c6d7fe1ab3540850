// Key throughput: 100,000 key events through Application::sendEvent on the
// headless backend, in algebraic and in RPN mode. One iteration is one key,
// so the time per iteration is the time per key, end to end: routing, the
// mode's handling, the display and the backend's own recording.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/allocations.h"
#include "bench/benchmarks.h"
#include "bench/started_program.h"
#include "platform/event.h"

namespace bench {
namespace {

constexpr int kKeys = 100000;

std::vector<platform::Event> keysOf(const std::u16string& typed) {
    std::vector<platform::Event> events;
    for (char16_t c : typed)
        events.push_back(platform::Event::keyDown(std::u16string(1, c), 0, false, nullptr));
    return events;
}

void keys(benchmark::State& state, bool rpn, const std::u16string& cycle) {
    StartedProgram started;
    Application& application = started.program.application;
    if (rpn) {
        platform::Event backquote = platform::Event::keyDown(u"`", 0, false, nullptr);
        application.sendEvent(backquote);
    }
    std::vector<platform::Event> events = keysOf(cycle);
    std::size_t next = 0;
    const AllocationMeter meter;
    for (auto _ : state) {
        application.sendEvent(events[next]);
        if (++next == events.size()) next = 0;
    }
    meter.report(state);
    state.SetItemsProcessed(state.iterations());
}

} // namespace

void registerKeyBenchmarks() {
    // The typical command: type 2*(3+4), then Return.
    benchmark::RegisterBenchmark("Keys/algebraic", keys, false, std::u16string(u"2*(3+4)\r"))
        ->Iterations(kKeys);
    // 2 Return 3 + 4 *, then Clear drops the result: the stack stays small.
    benchmark::RegisterBenchmark("Keys/rpn", keys, true,
                                 std::u16string(u"2\r3+4*") + char16_t(platform::key::clear))
        ->Iterations(kKeys);
}

} // namespace bench
