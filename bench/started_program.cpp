/*
 * Constructs the two benchmark fixtures; each body runs only after its backend and scope members,
 * declared first, have been built.
 */
#include "bench/started_program.h"

#include "engine/builtins.h"

namespace bench {

StartedProgram::StartedProgram() {
    program.start();
}

ConnectedController::ConnectedController() {
    controller.connect(platform::loadInterface(controller, &controller));
    controller.userDefaults = &platform::standardUserDefaults();
    // Builds the engine's variable, function and unit tables anew on each construction.
    engine::init(&engine::varTable, &engine::funcTable, &engine::unitTable);
    controller.xMin->setDoubleValue(-12);
    controller.xMax->setDoubleValue(12);
    controller.yMin->setDoubleValue(-9);
    controller.yMax->setDoubleValue(9);
}

} // namespace bench
