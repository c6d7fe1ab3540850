// The cost of one command while the session is kept, with a short and with a
// long tape journal: the snapshot is rewritten and the journal appended to
// after each command, so neither may cost more as the tape grows. One
// iteration is one whole command (+1 and Return) through the application
// object, with the program's own handling and display; "none" keeps no
// session, for the cost of keeping it.
//
//   build-bench/bench/session_bench --benchmark_repetitions=10
#include <benchmark/benchmark.h>
#include <ext/stdio_filebuf.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "app/Application.h"
#include "app/session.h"
#include "platform/event.h"
#include "platform/headless/backend.h"

namespace {

std::vector<platform::Event> keysOf(const std::u16string& typed) {
    std::vector<platform::Event> events;
    for (char16_t c : typed)
        events.push_back(platform::Event::keyDown(std::u16string(1, c), 0, false, nullptr));
    return events;
}

void appendTapeLines(const std::string& journal, long lines) {
    std::ofstream out(journal, std::ios::binary | std::ios::app);
    for (long k = 0; k < lines; ++k)
        out << session::encodeRecord({k % 2 == 0, k % 2 == 0 ? "+1" : "1.000000000e+00"});
}

// tapeLines < 0: no session kept.
void command(benchmark::State& state, long tapeLines) {
    const std::string folder = std::filesystem::temp_directory_path().string() +
                               "/tallywick-session-bench-" + std::to_string(::getpid());
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const session::Location location = session::locationOf(folder + "/session");
    if (tapeLines >= 0) {
        // Start-up cuts the journal to its last 10,000 lines and shows them
        // on the tape; the rest is written past that point, as a long-running
        // program would have.
        appendTapeLines(location.journal,
                        std::min(tapeLines, static_cast<long>(session::kKeptTapeLines)));
        session::keepAt(location);
    } else {
        session::keepAt(std::nullopt);
    }
    {
        platform::headless::Backend backend;
        platform::BackendScope scope{backend};
        Program program;
        program.start();
        const long kept = static_cast<long>(session::kKeptTapeLines);
        if (tapeLines > kept) appendTapeLines(location.journal, tapeLines - kept);
        Application& application = program.application;
        std::vector<platform::Event> first = keysOf(u"0\r");
        for (platform::Event& event : first) application.sendEvent(event);
        // The stack stays at one value; the snapshot changes with every command.
        std::vector<platform::Event> events = keysOf(u"+1\r");
        for (auto _ : state) {
            for (platform::Event& event : events) application.sendEvent(event);
        }
        state.SetItemsProcessed(state.iterations());
        program.controller.sessionStore.reset();
    }
    session::keepAt(std::nullopt);
    std::filesystem::remove_all(folder);
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // The program's diagnostics go to /dev/null, still written; the results
    // to the original standard output.
    std::fflush(stdout);
    const int results = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (results < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0) {
        std::perror("session_bench: redirecting standard output");
        return 1;
    }
    close(null);
    __gnu_cxx::stdio_filebuf<char> buffer(results, std::ios::out);
    std::ostream out(&buffer);

    benchmark::RegisterBenchmark("Command/none", command, -1L)->Iterations(20000);
    benchmark::RegisterBenchmark("Command/tape10", command, 10L)->Iterations(20000);
    benchmark::RegisterBenchmark("Command/tape100000", command, 100000L)->Iterations(20000);

    benchmark::ConsoleReporter console(benchmark::ConsoleReporter::OO_Tabular);
    console.SetOutputStream(&out);
    console.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&console);
    benchmark::Shutdown();
    out.flush();
    return 0;
}
