// The program on the headless backend, in the two shapes the benchmarks need.
#pragma once

#include "app/Application.h"
#include "platform/headless/backend.h"

namespace bench {

// The whole program started as the desktop starts it: interface, plot view,
// awakeFromNib, and the application object as the event sink.
struct StartedProgram {
    StartedProgram();

    platform::headless::Backend backend;
    platform::BackendScope scope{backend};
    Program program;
};

// The controller connected to the interface with the engine's tables built
// and the plot bounds -12, 12, -9, 9, but no plot view attached: graph()
// samples and asks the view to redraw, and the redraw draws nothing. What
// is timed is the sampling, not the drawing.
struct ConnectedController {
    ConnectedController();

    platform::headless::Backend backend;
    platform::BackendScope scope{backend};
    Tallywick controller;
};

} // namespace bench
