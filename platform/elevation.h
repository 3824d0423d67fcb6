#pragma once

#include "platform/process.h"

namespace morvane::platform {

/// The launcher that runs `helper` through the system's prompt for administrator rights and ends when it has.
[[nodiscard]] Command elevated_helper_command(const Command& helper);

/// Whether a launcher ended because the user did not give the rights.
[[nodiscard]] bool elevation_was_refused(const ProcessOutcome& launcher);

/// Called first in a helper process: the files and folders that it creates belong to the user who asked for it.
Result<> create_files_as_requester();

}  // namespace morvane::platform
