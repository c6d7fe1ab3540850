// Counts the heap allocations the process makes (malloc, calloc, realloc,
// and operator new, which goes through malloc), so that a benchmark can
// show how many of them one iteration costs.
#pragma once

#include <cstdint>

namespace bench {

std::uint64_t allocationCount();

} // namespace bench

#include <benchmark/benchmark.h>

namespace bench {

// Started right before a benchmark's loop; report() sets the counter
// "allocs" to the allocations per iteration made since.
class AllocationMeter {
  public:
    void report(benchmark::State& state) const {
        const auto made = static_cast<double>(allocationCount() - start_);
        state.counters["allocs"] = made / static_cast<double>(state.iterations());
    }

  private:
    std::uint64_t start_ = allocationCount();
};

} // namespace bench
