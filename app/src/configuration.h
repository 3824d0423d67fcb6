#pragma once

#include "frame/configuration.h"

namespace morvane {

/// The files of the page, as the build embedded them.
[[nodiscard]] frame::AssetTable page_assets();

/// What the frame makes the application from. The version and the updater's key are in app/settings.h.
[[nodiscard]] frame::Configuration generate_configuration(const frame::AssetTable& assets);

}  // namespace morvane
