#pragma once

#include "core/stats/server.h"

namespace morvane {

/// The build's settings for the maker's server; the variable MORVANE_API_BASE overrides the base address.
[[nodiscard]] ServerSettings read_server_settings();

}  // namespace morvane
