#pragma once

#include <chrono>

#include "base/record.h"
#include "platform/system.h"

namespace morvane {

struct FormatResult {
  /// The label of the new volume.
  std::string name;
  /// Nothing when the volume was not listed again in time.
  std::optional<std::string> mount_point;

  static constexpr auto fields() {
    return std::tuple{field("name", &FormatResult::name), field("mountPoint", &FormatResult::mount_point)};
  }
};

using Sleep = std::function<void(std::chrono::milliseconds)>;

/// Formats a disk and waits a few seconds for it to be listed again: at its mount point, or else with its new label at
/// one that no disk had before.
Result<FormatResult> format_and_find_again(platform::System& system, const platform::FormatJob& job,
                                           const Sleep& sleep);

}  // namespace morvane
