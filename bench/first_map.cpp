// first_map: starts a program and reports how long it took until the first
// window was mapped on the display, and its resident memory after a while.
//
//     first_map [--idle SECONDS] [--timeout SECONDS] -- PROGRAM [ARGS...]
//
// prints one line: "map_ms=12.345 rss_kb=45678" (rss_kb after --idle
// seconds, default 2; 0 to skip), then ends the program (SIGTERM, then
// SIGKILL after 2 s). The map is seen as a MapNotify on the root window,
// selected with SubstructureNotifyMask before the program is started, so no
// polling delay enters the figure. Exit status 1 when no window was mapped
// in time (default 30 s). The program's standard output goes to /dev/null.
#include <X11/Xlib.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

double now() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

long residentKilobytes(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Waits for a MapNotify of a child of the root window until the deadline.
bool waitForMap(Display* display, double deadline) {
    const int fd = ConnectionNumber(display);
    for (;;) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == MapNotify) return true;
        }
        const double left = deadline - now();
        if (left <= 0) return false;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, static_cast<int>(left * 1000) + 1);
    }
}

void end(pid_t pid) {
    kill(pid, SIGTERM);
    for (int i = 0; i < 200; ++i) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
}

int usage() {
    std::fputs("usage: first_map [--idle SECONDS] [--timeout SECONDS] -- PROGRAM [ARGS...]\n",
               stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    double idle = 2;
    double timeout = 30;
    int i = 1;
    for (; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (i + 1 >= argc) return usage();
        if (std::strcmp(argv[i], "--idle") == 0)
            idle = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--timeout") == 0)
            timeout = std::atof(argv[++i]);
        else
            return usage();
    }
    if (i + 1 >= argc) return usage();
    char** command = argv + i + 1;

    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr) {
        std::fputs("first_map: cannot open the display\n", stderr);
        return 2;
    }
    XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
    XSync(display, False); // selected before the program can map anything

    const double start = now();
    const pid_t pid = fork();
    if (pid < 0) {
        std::perror("first_map: fork");
        return 2;
    }
    if (pid == 0) {
        close(ConnectionNumber(display));
        // The program's own output would mix with the figures.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        execvp(command[0], command);
        std::perror("first_map: exec");
        _exit(127);
    }
    const bool mapped = waitForMap(display, start + timeout);
    const double mappedAt = now();
    if (!mapped) {
        std::fprintf(stderr, "first_map: %s mapped no window in %g s\n", command[0], timeout);
        end(pid);
        return 1;
    }
    long rss = 0;
    if (idle > 0) {
        usleep(static_cast<useconds_t>(idle * 1e6));
        rss = residentKilobytes(pid);
    }
    std::printf("map_ms=%.3f rss_kb=%ld\n", (mappedAt - start) * 1000, rss);
    std::fflush(stdout);
    end(pid);
    XCloseDisplay(display);
    return 0;
}
