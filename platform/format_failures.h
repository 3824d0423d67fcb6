#pragma once

#include "base/result.h"
#include "base/text.h"

// How a formatting fails on both systems. Only the platform layer includes this.

namespace morvane::platform {

[[nodiscard]] inline std::unexpected<Error> formatting_not_allowed() {
  return fail("Formatting needs administrator rights, which were not given.");
}

[[nodiscard]] inline std::unexpected<Error> formatting_failed(std::string_view reason) {
  return fail("The disk could not be formatted. {}", trim(to_valid_utf8(reason)));
}

}  // namespace morvane::platform
