// long_day: a long day at the desktop program. Types COMMANDS command lines
// (default 100,000) at the strip of the whole program on the Qt backend, the
// tape window open and holding every line, and reports the time per command
// and the memory at checkpoints.
//
//     long_day [--commands N] [--block N] [--hidden-tape]
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise, with settings in a
// temporary folder. A command is its keys, one press each, then Return, then
// one turn of the event loop (the tape's repaint and layout happen there);
// its time is taken around all of it. The lines are bench/corpus.txt's
// expressions in turn (TALLYWICK_CORPUS overrides the file).
//
// Prints one tab-separated row per checkpoint (after the first block, and at
// every power of ten of commands from there):
//   commands  median_us  mean_us  p90_us  rss_kb  heap_kb  tape_bytes
// where the times are over the block of BLOCK commands (default 1000) ending
// at the checkpoint, heap_kb is the allocator's bytes in use (mallinfo2) and
// tape_bytes the tape's text in UTF-16.
#include <fcntl.h>
#include <malloc.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QWindow>

#include "app/Application.h"
#include "platform/qt/backend.h"
#include "platform/qt/interface.h"
#include "platform/qt/status_bar.h"
#include "platform/qt/windows.h"

namespace {

double nowMicroseconds() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) * 1e6 + static_cast<double>(t.tv_nsec) * 1e-3;
}

long residentKilobytes() {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

std::vector<std::string> commandLines() {
    const char* path = std::getenv("TALLYWICK_CORPUS");
    std::ifstream file(path && *path ? path : TALLYWICK_CORPUS);
    std::vector<std::string> lines;
    for (std::string line; std::getline(file, line);)
        if (!line.empty()) lines.push_back(line);
    return lines;
}

void press(QWindow* window, int key, const QString& text) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, 0, 0, 0, text);
    QCoreApplication::sendEvent(window, &event);
}

struct Options {
    long commands = 100000;
    long block = 1000;
    bool hiddenTape = false;
};

bool parse(int argc, char** argv, Options& options) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--hidden-tape") == 0) {
            options.hiddenTape = true;
        } else if (i + 1 < argc && std::strcmp(argv[i], "--commands") == 0) {
            options.commands = std::atol(argv[++i]);
        } else if (i + 1 < argc && std::strcmp(argv[i], "--block") == 0) {
            options.block = std::atol(argv[++i]);
        } else {
            return false;
        }
    }
    return options.commands > 0 && options.block > 0 && options.block <= options.commands;
}

} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options)) {
        std::fputs("usage: long_day [--commands N] [--block N] [--hidden-tape]\n", stderr);
        return 2;
    }
    const std::vector<std::string> lines = commandLines();
    if (lines.empty()) {
        std::fputs("long_day: no command lines in the corpus\n", stderr);
        return 2;
    }

    // The program's diagnostics go to /dev/null; the rows to the original output.
    std::fflush(stdout);
    const int results = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY);
    if (results < 0 || null < 0 || dup2(null, STDOUT_FILENO) < 0) {
        std::perror("long_day: redirecting standard output");
        return 2;
    }
    close(null);
    FILE* out = fdopen(results, "w");

    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir settings(QDir::tempPath() + QStringLiteral("/tallywick-long-day-XXXXXX"));
    if (!settings.isValid()) return 2;
    qputenv("XDG_CONFIG_HOME", settings.path().toUtf8());
    QApplication app(argc, argv);
    std::setlocale(LC_ALL, "C");

    platform::qt::Backend backend;
    platform::BackendScope scope(backend);
    Program program;
    program.start();
    platform::qt::InterfaceObjects& ui = *backend.interfaceObjects();
    if (!options.hiddenTape) ui.tapeWindow->makeKeyAndOrderFront();
    QCoreApplication::processEvents();
    QWindow* strip = backend.systemStatusBar().items().at(0)->strip().windowHandle();
    if (strip == nullptr) {
        std::fputs("long_day: the strip has no window\n", stderr);
        return 1;
    }

    std::fprintf(out, "commands\tmedian_us\tmean_us\tp90_us\trss_kb\theap_kb\ttape_bytes\n");
    std::vector<double> block;
    block.reserve(std::size_t(options.block));
    long nextCheckpoint = options.block;
    for (long n = 1; n <= options.commands; ++n) {
        const std::string& line = lines[std::size_t(n - 1) % lines.size()];
        const double start = nowMicroseconds();
        for (char c : line) {
            const QChar ch = QLatin1Char(c);
            press(strip, ch.toUpper().unicode(), QString(ch));
        }
        press(strip, Qt::Key_Return, QStringLiteral("\r"));
        QCoreApplication::processEvents();
        block.push_back(nowMicroseconds() - start);
        if (long(block.size()) > options.block) block.erase(block.begin());

        if (n == nextCheckpoint || n == options.commands) {
            std::vector<double> sorted = block;
            std::sort(sorted.begin(), sorted.end());
            double sum = 0;
            for (double t : sorted) sum += t;
            const struct mallinfo2 heap = mallinfo2();
            std::fprintf(out, "%ld\t%.2f\t%.2f\t%.2f\t%ld\t%zu\t%zu\n", n,
                         sorted[sorted.size() / 2], sum / double(sorted.size()),
                         sorted[sorted.size() * 9 / 10], residentKilobytes(), heap.uordblks / 1024,
                         ui.tapeField->length() * 2);
            std::fflush(out);
            nextCheckpoint = nextCheckpoint * 10 > options.commands && n < options.commands
                                 ? options.commands
                                 : nextCheckpoint * 10;
        }
    }
    fclose(out);
    return 0;
}
