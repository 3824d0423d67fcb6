#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

// What the process can learn about itself and its user.

namespace morvane::platform {

/// "windows" or "linux".
[[nodiscard]] std::string_view system_name();

/// The arguments of this process, its own path first. Windows gives `main` only a lossy form of them.
[[nodiscard]] std::vector<std::string> command_line(int argc, char** argv);
Result<std::string> executable_path();

/// Nothing when the variable is not set or is not valid Unicode.
[[nodiscard]] std::optional<std::string> environment_variable(const std::string& name);

/// Where applications keep the user's data: the roaming application-data folder, or XDG_DATA_HOME.
[[nodiscard]] std::optional<std::string> user_data_folder();
[[nodiscard]] std::optional<std::string> desktop_folder();
[[nodiscard]] std::string temporary_folder();

/// The wall clock in the user's time zone.
[[nodiscard]] std::tm local_time_now();

/// Writes `line` and a line break to standard error, where the starting process provided one.
void print_error_line(std::string_view line);

/// Opens the file manager on a folder. Anything else is refused, since the file manager would run it.
Result<> show_folder(const std::string& path);

}  // namespace morvane::platform
