#pragma once

#include "base/record.h"
#include "core/volume/disk_error.h"
#include "platform/system.h"

namespace morvane {

struct ScrubResult {
  /// Deleted files and folders whose names are gone.
  std::uint64_t names_removed = 0;
  /// Directory slots that were changed in any way.
  std::uint64_t entries_cleared = 0;

  static constexpr auto fields() {
    return std::tuple{field("namesRemoved", &ScrubResult::names_removed),
                      field("entriesCleared", &ScrubResult::entries_cleared)};
  }
};

/// Blanks the slots of deleted entries, and all behind the end marker, in the live directories of a FAT or exFAT
/// volume, which it locks meanwhile. No other byte changes, so a failure at any point leaves every live file as it was.
/// A volume that is in use, or whose directories are damaged, is refused and not written at all.
DiskResult<ScrubResult> scrub_names(platform::System& system, const std::string& device);

}  // namespace morvane
