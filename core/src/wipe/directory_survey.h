#pragma once

#include <functional>

#include "core/volume/volume.h"

// Finds out whether the directories of a volume can be written to without harming anything that lives on it.

namespace morvane {

/// A range of the volume's bytes.
struct Region {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

struct LiveDirectory {
  /// Their bytes, one after the other, are the directory.
  std::vector<Region> regions;
  /// 0 for the root.
  unsigned depth = 0;
};

Result<Bytes> read_directory(const VolumeGeometry& volume, const LiveDirectory& directory);

/// Shows every live directory to `visit` once, however deep it lies, and succeeds only when each has its clusters to
/// itself: on the volume, marked as used, and shared with no file, no table and no other directory. Otherwise the
/// sentence says that the disk needs repair, and what `visit` saw may have been anything.
DiskResult<> survey_directories(const VolumeGeometry& volume,
                                const std::function<void(const LiveDirectory&, Bytes content)>& visit);

}  // namespace morvane
