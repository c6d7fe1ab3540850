// Single-shot evaluation of the corpus, one expression at a time and all of
// it in one loop: parse on an emptied number stack, beside muparser doing
// SetExpr + Eval on the same texts; and the two floors, a pass summing the
// corpus's bytes and strtod over its numbers.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/allocations.h"
#include "bench/benchmarks.h"
#include "bench/corpus.h"
#include "bench/muparser_peer.h"
#include "engine/evaluator.h"

namespace bench {
namespace {

double evaluate(const char* text) {
    engine::np = -1;
    engine::parse(text);
    return engine::np >= 0 ? engine::nstack[engine::np] : 0;
}

void tallywickOne(benchmark::State& state, const std::string& text) {
    const char* expression = text.c_str();
    const AllocationMeter meter;
    for (auto _ : state) {
        engine::np = -1;
        engine::parse(expression);
        benchmark::DoNotOptimize(engine::nstack[0]);
    }
    meter.report(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(text);
}

void muparserOne(benchmark::State& state, const std::string& text) {
    mu::Parser parser;
    definePeerFunctions(parser);
    const AllocationMeter meter;
    for (auto _ : state) {
        parser.SetExpr(text);
        benchmark::DoNotOptimize(parser.Eval());
    }
    meter.report(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.SetLabel(text);
}

std::vector<const char*> texts() {
    std::vector<const char*> all;
    for (const std::string& e : corpus().expressions) all.push_back(e.c_str());
    return all;
}

void tallywickCorpus(benchmark::State& state) {
    const std::vector<const char*> all = texts();
    const AllocationMeter meter;
    for (auto _ : state) {
        for (const char* expression : all) {
            engine::np = -1;
            engine::parse(expression);
            benchmark::DoNotOptimize(engine::nstack[0]);
        }
    }
    meter.report(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus().bytes));
}

void muparserCorpus(benchmark::State& state) {
    mu::Parser parser;
    definePeerFunctions(parser);
    const std::vector<std::string>& all = corpus().expressions;
    const AllocationMeter meter;
    for (auto _ : state) {
        for (const std::string& expression : all) {
            parser.SetExpr(expression);
            benchmark::DoNotOptimize(parser.Eval());
        }
    }
    meter.report(state);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus().bytes));
}

// Reading memory once: every byte of the corpus file added up.
void byteSumFloor(benchmark::State& state) {
    const std::string& text = corpus().text;
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const std::size_t size = text.size();
    for (auto _ : state) {
        benchmark::DoNotOptimize(bytes);
        unsigned sum = 0;
        for (std::size_t i = 0; i < size; ++i) sum += bytes[i];
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}
bool isNameByte(char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return (b >= 'a' && b <= 'z') || (b >= 'A' && b <= 'Z') || b == '_' || b == 0xB9 || b == 0xC3;
}

// Where each number of the corpus starts, by the evaluator's own rules: a
// number starts at a digit or '.', and digits inside a name are none.
std::vector<const char*> numberStarts() {
    std::vector<const char*> starts;
    for (const std::string& e : corpus().expressions) {
        const char* p = e.c_str();
        while (*p) {
            if (isDigit(*p) || *p == '.') {
                starts.push_back(p);
                while (isDigit(*p)) ++p;
                if (*p == '.')
                    for (++p; isDigit(*p); ++p) {
                    }
                if (*p == 'e') {
                    ++p;
                    if (*p == '-') ++p;
                    while (isDigit(*p)) ++p;
                }
            } else if (isNameByte(*p)) {
                while (isNameByte(*p)) ++p;
            } else {
                ++p;
            }
        }
    }
    return starts;
}

// Converting the corpus's numbers with the C library alone, their places
// known beforehand: the least any evaluator of this text must spend on them.
void strtodFloor(benchmark::State& state) {
    const std::vector<const char*> starts = numberStarts();
    for (auto _ : state) {
        double sum = 0;
        for (const char* s : starts) sum += std::strtod(s, nullptr);
        benchmark::DoNotOptimize(sum);
    }
    state.counters["numbers"] = static_cast<double>(starts.size());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * corpus().bytes));
}

// Both evaluators should agree on the corpus; say so where they do not, so
// that a difference in work (a missed function, an error path) is seen.
void compareResults() {
    mu::Parser parser;
    definePeerFunctions(parser);
    for (const std::string& e : corpus().expressions) {
        const double ours = evaluate(e.c_str());
        parser.SetExpr(e);
        const double theirs = parser.Eval();
        if (ours != theirs)
            std::fprintf(stderr, "note: %-40s tallywick %.17g, muparser %.17g\n", e.c_str(), ours,
                         theirs);
    }
}

} // namespace

void registerEngineBenchmarks() {
    compareResults();
    const std::vector<std::string>& all = corpus().expressions;
    for (std::size_t i = 0; i < all.size(); ++i) {
        char name[64];
        std::snprintf(name, sizeof name, "Single/tallywick/%02zu", i + 1);
        benchmark::RegisterBenchmark(name, tallywickOne, all[i]);
        std::snprintf(name, sizeof name, "Single/muparser/%02zu", i + 1);
        benchmark::RegisterBenchmark(name, muparserOne, all[i]);
    }
    benchmark::RegisterBenchmark("Corpus/tallywick", tallywickCorpus);
    benchmark::RegisterBenchmark("Corpus/muparser", muparserCorpus);
    benchmark::RegisterBenchmark("Floor/bytesum", byteSumFloor);
    benchmark::RegisterBenchmark("Floor/strtod", strtodFloor);
}

} // namespace bench
