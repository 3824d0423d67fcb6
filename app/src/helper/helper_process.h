#pragma once

#include "app/helper/helper_mode.h"

namespace morvane {

/// The helper's side: runs `mode` with the arguments that follow its option and gives the exit code, 2 when arguments
/// are missing and otherwise 0, since a failure travels in the result file.
[[nodiscard]] int run_helper_process(const HelperMode& mode, std::vector<std::string> arguments);

}  // namespace morvane
