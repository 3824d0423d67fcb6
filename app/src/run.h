#pragma once

#include <string>
#include <vector>

namespace morvane {

/// The desktop application, from its start to the end of the process.
[[noreturn]] void run(const std::vector<std::string>& command_line);

}  // namespace morvane
