// Everything the program may use of the desktop, in one include. Only
// platform/ and its backends know which desktop runs the program; engine/,
// graph/ and app/ see nothing else. backend.h lists the operations a backend
// must supply, by concern.
#pragma once

#include "platform/action.h"
#include "platform/application.h"
#include "platform/backend.h"
#include "platform/drawing.h"
#include "platform/event.h"
#include "platform/geometry.h"
#include "platform/hot_key.h"
#include "platform/interface.h"
#include "platform/menu.h"
#include "platform/notification_center.h"
#include "platform/services.h"
#include "platform/status_bar.h"
#include "platform/text.h"
#include "platform/views.h"
#include "platform/window.h"
