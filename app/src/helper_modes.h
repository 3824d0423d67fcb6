#pragma once

#include <optional>
#include <string>
#include <vector>

namespace morvane {

/// Runs the helper mode that the first argument after the program's path selects, and gives its exit code. Nothing
/// when the command line selects no mode.
[[nodiscard]] std::optional<int> run_helper_mode(const std::vector<std::string>& command_line);

}  // namespace morvane
