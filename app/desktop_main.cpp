// tallywick-desktop: the program on the Qt backend, the strip at the top of
// the screen. `tallywick` without arguments starts this executable; keeping
// Qt out of `tallywick` itself keeps its command-line modes quick to start.
//
// One program per session (platform/qt/instance.h): a start while the
// program runs hands its request to it before building any window, and ends.
#include <clocale>
#include <cstdio>
#include <cstring>
#include <vector>

#include <QApplication>
#include <QCoreApplication>

#include "app/Application.h"
#include "app/identity.h"
#include "app/session.h"
#include "platform/qt/backend.h"
#include "platform/qt/instance.h"

namespace {

using platform::qt::Handoff;
using platform::qt::InstanceRequest;

const QString appId() {
    return QString::fromLatin1(identity::kAppId.data(), qsizetype(identity::kAppId.size()));
}

void printHelp() {
    std::puts("usage: tallywick-desktop [--toggle | --quit] [Qt options]\n"
              "Starts the calculator strip at the top of the screen, or brings forward the\n"
              "one already running. It needs an X11 display (DISPLAY), or XWayland under\n"
              "Wayland.\n"
              "  --toggle   as the hot key: bring the program forward, or hide it when it is\n"
              "             in front; starts it when it is not running\n"
              "  --quit     end the running program (status 1 when none runs)\n"
              "  --version  print the version\n"
              "Command-line modes: tallywick --help");
}

// Hands request to the running program. Answers the exit status when this
// start is done, -1 when it should become the program.
int handOff(InstanceRequest request, const QString& token) {
    switch (platform::qt::handToRunning(appId(), request, token)) {
    case Handoff::done:
        return 0;
    case Handoff::noAnswer:
        std::fputs("tallywick: the running Tallywick does not answer\n", stderr);
        return 1;
    case Handoff::noInstance:
    case Handoff::noBus:
        break;
    }
    return -1;
}

} // namespace

int main(int argc, char** argv) {
    // Read before Qt starts: Qt's X11 platform takes DESKTOP_STARTUP_ID out of
    // the environment for the program's own first window.
    const QString token = platform::qt::startupToken();
    InstanceRequest request = InstanceRequest::show;
    // Qt sees every argument but ours.
    std::vector<char*> qtArgs{argv[0]};
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            printHelp();
            return 0;
        }
        if (std::strcmp(arg, "--version") == 0) {
            std::printf("tallywick-desktop %.*s\n", int(identity::kVersion.size()),
                        identity::kVersion.data());
            return 0;
        }
        if (std::strcmp(arg, "--toggle") == 0) {
            request = InstanceRequest::toggle;
        } else if (std::strcmp(arg, "--quit") == 0) {
            request = InstanceRequest::quit;
        } else {
            qtArgs.push_back(argv[i]);
        }
    }
    int qtArgc = int(qtArgs.size());
    qtArgs.push_back(nullptr);

    if (request == InstanceRequest::quit) {
        // Ending the program needs the bus, not a display.
        QCoreApplication core(qtArgc, qtArgs.data());
        const int status = handOff(request, token);
        if (status >= 0) return status;
        std::fputs("tallywick: Tallywick is not running\n", stderr);
        return 1;
    }

    // QApplication ends the process with a page of plugin advice when there
    // is no display: say it in one line instead.
    if (!platform::qt::prepareDisplay()) {
        // A running program can still be reached without a display of our own.
        {
            QCoreApplication core(qtArgc, qtArgs.data());
            if (const int status = handOff(request, token); status >= 0) return status;
        }
        std::fputs("tallywick: no display to show the calculator on (DISPLAY is not set or the X "
                   "server refuses the connection); try tallywick -e EXPR\n",
                   stderr);
        return 2;
    }
    QApplication app(qtArgc, qtArgs.data());
    if (const int status = handOff(request, token); status >= 0) return status;
    // QApplication took the desktop's locale; the program formats and reads
    // numbers in the C locale ("3.14", not "3,14").
    std::setlocale(LC_ALL, "C");
    // The diagnostic lines go to standard output as they happen, also when
    // it is a pipe or a file.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    session::keepAtDefaultLocation();

    platform::qt::Backend backend;
    platform::BackendScope scope(backend);
    backend.setApplicationId(appId());
    platform::qt::InstanceService instance({
        [&backend](const QString& startupId) { backend.showRequested(startupId); },
        [&backend](const QString& startupId) { backend.toggleRequested(startupId); },
        [&backend] { backend.quitRequested(); },
    });
    // Another start took the name since we looked: it is the program.
    if (!instance.claim(appId())) {
        if (const int status = handOff(request, token); status >= 0) return status;
    }
    return applicationMain();
}
