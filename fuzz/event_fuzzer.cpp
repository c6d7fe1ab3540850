// Drives the whole program on the headless backend with the events the input
// bytes code (fuzz/session.h), checking the program's invariants after every
// one of them.
//
// The program's state is process-wide, so the program is started once per
// process. Each input runs on the state that start-up leaves; afterwards the
// session brings the program back there (Session::reset), through the
// program's own paths where it has one, and checks that it got there: an
// input's outcome does not depend on the inputs before it. What cannot be
// taken back is the memory of assignments, which is never released by
// design; it only stops being reachable.
//
// "quit", command-q and the Quit menu item end the program: the desktop
// records the request, the input's remaining events are not delivered (the
// program is gone), and the reset starts the next input from the state after
// start-up again, the hot key registered anew.
#include <cstddef>
#include <cstdint>

#include "fuzz/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Never destroyed: the program lives as long as the process.
    static fuzzing::Session* const session = new fuzzing::Session;
    session->run(data, size);
    session->reset();
    return 0;
}
