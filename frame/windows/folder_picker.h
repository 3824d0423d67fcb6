#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace morvane::frame {

/// Shows Windows' folder picker over `owner` and waits until it is closed. It runs on the calling thread, so that the
/// owner's thread goes on delivering answers and events.
[[nodiscard]] std::optional<std::string> run_folder_picker(HWND owner, const std::string& title,
                                                           const std::optional<std::string>& start_folder);

}  // namespace morvane::frame
