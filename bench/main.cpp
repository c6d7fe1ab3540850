// The benchmark program. The engine and the shell print their diagnostics on
// standard output, as the program does; here that output goes to /dev/null
// (still formatted and written, so its cost is measured) and the results go
// to the original standard output.
#include <benchmark/benchmark.h>
#include <ext/stdio_filebuf.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>

#include <muParserDef.h>

#include "bench/benchmarks.h"
#include "engine/builtins.h"

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    std::fflush(stdout);
    const int results = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (results < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0) {
        std::perror("tallywick_bench: redirecting standard output");
        return 1;
    }
    close(null);
    __gnu_cxx::stdio_filebuf<char> buffer(results, std::ios::out);
    std::ostream out(&buffer);

    benchmark::AddCustomContext("muparser", mu::ParserVersion);
    engine::init(&engine::varTable, &engine::funcTable, &engine::unitTable);
    bench::registerEngineBenchmarks();
    bench::registerPlotBenchmarks();
    bench::registerKeyBenchmarks();

    benchmark::ConsoleReporter console(benchmark::ConsoleReporter::OO_Tabular);
    console.SetOutputStream(&out);
    console.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&console);
    benchmark::Shutdown();
    out.flush();
    return 0;
}
