#pragma once

#include <optional>
#include <string>
#include <vector>

namespace morvane {

/// The helper's side: runs the mode that the first argument after the program's path selects and gives the exit code,
/// 2 when arguments are missing and otherwise 0, since a failure travels in the result file. Nothing when the
/// command line selects no mode.
[[nodiscard]] std::optional<int> run_helper_mode(const std::vector<std::string>& command_line);

}  // namespace morvane
