#pragma once

#include <string>
#include <vector>

namespace morvane {

/// Runs the helper mode that the first argument after the program's path selects, or else the desktop application.
/// Gives the exit code of a helper mode; the application ends the process itself.
[[nodiscard]] int start_program(const std::vector<std::string>& command_line);

}  // namespace morvane
