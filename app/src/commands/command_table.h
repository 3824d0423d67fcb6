#pragma once

#include "app/context.h"

namespace morvane {

/// The one door through which the page reaches the program. False, with the call unanswered, when no command has
/// its name; otherwise the call is answered once, before the return or later by a task.
bool handle_invoke(frame::AppHandle& app, platform::System& system, AppState& state, frame::Call call);

}  // namespace morvane
