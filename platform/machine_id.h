#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace morvane::platform {

/// A text that stays the same for this computer: Windows' MachineGuid, or on Linux, whose machine ID must not leave
/// the machine, a hash of that ID keyed with `application`.
[[nodiscard]] std::optional<std::string> machine_id(std::string_view application);

}  // namespace morvane::platform
