#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Names from a disk can hold anything. Those of recovered files follow Windows' rules on every system, since the
// files may well be taken there.

namespace morvane {

/// `name` as the name of one file: never empty, a path or a device.
[[nodiscard]] std::string sanitize_file_name(std::string_view name);

/// The same for a folder, which Windows could not open again if its name ended in a blank.
[[nodiscard]] std::string sanitize_folder_name(std::string_view name);

/// "photo (2).jpg" for "photo.jpg" and 2.
[[nodiscard]] std::string numbered_file_name(std::string_view name, std::uint64_t number);

}  // namespace morvane
