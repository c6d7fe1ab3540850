// tallywick-desktop: the program on the Qt backend, the strip at the top of
// the screen. `tallywick` without arguments starts this executable; keeping
// Qt out of `tallywick` itself keeps its command-line modes quick to start.
#include <clocale>
#include <cstdio>
#include <cstring>

#include <QApplication>

#include "app/Application.h"
#include "app/session.h"
#include "platform/qt/backend.h"

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::puts("usage: tallywick-desktop [Qt options]\n"
                      "Starts the calculator strip at the top of the screen. It needs an X11\n"
                      "display (DISPLAY), or XWayland under Wayland. Command-line modes: tallywick "
                      "--help");
            return 0;
        }
    }
    // QApplication ends the process with a page of plugin advice when there
    // is no display: say it in one line instead.
    if (!platform::qt::prepareDisplay()) {
        std::fputs("tallywick: no display to show the calculator on (DISPLAY is not set or the X "
                   "server refuses the connection); try tallywick -e EXPR\n",
                   stderr);
        return 2;
    }
    QApplication app(argc, argv);
    // QApplication took the desktop's locale; the program formats and reads
    // numbers in the C locale ("3.14", not "3,14").
    std::setlocale(LC_ALL, "C");
    // The diagnostic lines go to standard output as they happen, also when
    // it is a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    if (auto location = session::defaultLocation())
        session::keepAt(std::move(location));
    else
        std::fputs("tallywick: neither XDG_STATE_HOME nor HOME names a folder; the session is not "
                   "kept\n",
                   stderr);

    platform::qt::Backend backend;
    platform::BackendScope scope(backend);
    return applicationMain();
}
