/*
 * Puts together the frame's configuration from fixed values and the given table of assets.
 */
#include "app/configuration.h"

#include <fmt/core.h>

#include "core/identifier.h"

namespace morvane {

frame::Configuration generate_configuration(const frame::AssetTable& assets) {
  // The policy has no rule for scripts, so they fall under `default-src` and must come from the
  // page's own origin. In `connect-src` the scheme gets its colon from the format text, while the
  // origin is inserted whole.
  return {.identifier = std::string(kIdentifier),
          .window = {.title = "Morvane",
                     .page = "/index.html",
                     .icon = "/logo.png",
                     .size = {1040, 780},
                     .least_size = {860, 660},
                     .font_families = {"-apple-system", "BlinkMacSystemFont", "Segoe UI", "Roboto", "Ubuntu",
                                       "sans-serif"}},
          // The page can connect to the frame alone: the maker's server is reached through commands.
          .security_policy = fmt::format(
              "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:; connect-src {}: {}",
              frame::kScheme, frame::kHttpOrigin),
          .assets = assets};
}

}  // namespace morvane
