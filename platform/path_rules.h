#pragma once

#include <string_view>

// How the system writes paths. Only the platform layer includes this.

namespace morvane::platform {

/// The usual one comes first.
extern const std::string_view kSeparators;

/// How much of `path` names a root: "/", "E:\" or "\\server\share\". 0 for a relative path.
[[nodiscard]] std::size_t root_length(std::string_view path);

}  // namespace morvane::platform
