// The plot: «x^2» and «sin(x)*x» sampled at 121 points through the
// controller's graph(), which parses the text afresh for every sample, beside
// muparser compiling the text once and evaluating it 121 times.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "bench/allocations.h"
#include "bench/benchmarks.h"
#include "bench/muparser_peer.h"
#include "bench/started_program.h"
#include "graph/graph_data.h"

namespace bench {
namespace {

constexpr double kXMin = -12;
constexpr double kXMax = 12;
constexpr int kSamples = graphing::kSteps + 1;

void tallywickPlot(benchmark::State& state, const std::string& expression) {
    ConnectedController connected;
    std::strcpy(graphing::graphEQ, expression.c_str());
    const AllocationMeter meter;
    for (auto _ : state) {
        connected.controller.graph();
        benchmark::DoNotOptimize(graphing::graphData.samples[0]);
    }
    meter.report(state);
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// The abscissa steps as graph() steps it, by repeated addition.
void sampleWith(mu::Parser& parser, double& x, double* samples) {
    const double step = ((kXMax - kXMin) / 240) * 2;
    x = kXMin;
    for (int i = 0; i < kSamples; ++i) {
        samples[i] = parser.Eval();
        x += step;
    }
}

// One plot: compile the text once, evaluate it 121 times.
void muparserPlot(benchmark::State& state, const std::string& expression) {
    double x = 0;
    double samples[kSamples];
    mu::Parser parser;
    definePeerFunctions(parser);
    parser.DefineVar("x", &x);
    const AllocationMeter meter;
    for (auto _ : state) {
        parser.SetExpr(expression);
        sampleWith(parser, x, samples);
        benchmark::DoNotOptimize(samples[0]);
    }
    meter.report(state);
    state.SetItemsProcessed(state.iterations() * kSamples);
}

// The 121 evaluations alone, the text compiled before the clock starts: what
// a plot would cost muparser if it never had to read the text.
void muparserEvaluationsOnly(benchmark::State& state, const std::string& expression) {
    double x = 0;
    double samples[kSamples];
    mu::Parser parser;
    definePeerFunctions(parser);
    parser.DefineVar("x", &x);
    parser.SetExpr(expression);
    parser.Eval();
    const AllocationMeter meter;
    for (auto _ : state) {
        sampleWith(parser, x, samples);
        benchmark::DoNotOptimize(samples[0]);
    }
    meter.report(state);
    state.SetItemsProcessed(state.iterations() * kSamples);
}

void compareSamples(const std::string& expression) {
    ConnectedController connected;
    std::strcpy(graphing::graphEQ, expression.c_str());
    connected.controller.graph();
    double x = 0;
    double samples[kSamples];
    mu::Parser parser;
    definePeerFunctions(parser);
    parser.DefineVar("x", &x);
    parser.SetExpr(expression);
    sampleWith(parser, x, samples);
    int differ = 0;
    for (int i = 0; i < kSamples; ++i)
        if (samples[i] != graphing::graphData.samples[i]) ++differ;
    if (differ != 0)
        std::fprintf(stderr, "note: plot of %s: %d of %d samples differ from muparser's\n",
                     expression.c_str(), differ, kSamples);
}

const std::string kSquare = "x^2";
const std::string kSineTimesX = "sin(x)*x";

} // namespace

void registerPlotBenchmarks() {
    compareSamples(kSquare);
    compareSamples(kSineTimesX);
    benchmark::RegisterBenchmark("Plot/tallywick/x^2", tallywickPlot, kSquare);
    benchmark::RegisterBenchmark("Plot/muparser/x^2", muparserPlot, kSquare);
    benchmark::RegisterBenchmark("Plot/muparser-eval-only/x^2", muparserEvaluationsOnly, kSquare);
    benchmark::RegisterBenchmark("Plot/tallywick/sin(x)*x", tallywickPlot, kSineTimesX);
    benchmark::RegisterBenchmark("Plot/muparser/sin(x)*x", muparserPlot, kSineTimesX);
    benchmark::RegisterBenchmark("Plot/muparser-eval-only/sin(x)*x", muparserEvaluationsOnly,
                                 kSineTimesX);
}

} // namespace bench
