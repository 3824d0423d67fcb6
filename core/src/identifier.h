#pragma once

#include <string_view>

namespace morvane {

/// Names the application's folders among those of the user.
inline constexpr std::string_view kIdentifier = "com.talbrook.morvane";

}  // namespace morvane
