#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Names from a disk can hold anything. Those of recovered files follow Windows' rules on every system, since the
// files may well be taken there.

namespace morvane {

/// `name` as the name of one file or folder: never empty, a path or a device. Nor does it end in a dot or a blank,
/// with which other programs could not open it.
[[nodiscard]] std::string sanitize_file_name(std::string_view name);

/// "photo (2).jpg" for "photo.jpg" and 2.
[[nodiscard]] std::string numbered_file_name(std::string_view name, std::uint64_t number);

}  // namespace morvane
