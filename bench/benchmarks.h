// Each file registers its benchmarks; main runs them all in one process.
#pragma once

namespace bench {

void registerEngineBenchmarks();
void registerPlotBenchmarks();
void registerKeyBenchmarks();

} // namespace bench
