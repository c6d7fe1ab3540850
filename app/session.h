// Where the program keeps its session. Nothing is kept unless a front end
// says where: the desktop program its default folder, script mode the file
// given with --session. Tests therefore never touch the user's own session.
#pragma once

#include <optional>

#include "app/session_store.h"

namespace session {

void keepAt(std::optional<Location> location);
// keepAt the user's own folder (defaultLocation); says so on standard error
// when the environment names none.
void keepAtDefaultLocation();
const std::optional<Location>& keptAt();

} // namespace session
