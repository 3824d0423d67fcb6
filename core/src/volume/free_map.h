#pragma once

#include <algorithm>

#include "core/volume/volume.h"

namespace morvane {

/// Which clusters of a volume are free.
struct FreeMap {
  /// 1 for a free cluster, from the first cluster on. Those beyond its end count as in use.
  Bytes flags;

  [[nodiscard]] Cluster end() const { return kFirstCluster + flags.size(); }

  [[nodiscard]] bool is_free(Cluster cluster) const {
    return cluster >= kFirstCluster && cluster < end() && flags[cluster - kFirstCluster] != 0;
  }

  [[nodiscard]] std::uint64_t free_count() const { return std::ranges::count(flags, 1); }

  /// How many of the `count` clusters from `first`, which is a cluster of the volume, are free.
  [[nodiscard]] std::uint64_t free_count(Cluster first, std::uint64_t count) const {
    const ByteView rest = ByteView(flags).subspan(std::min(first, end()) - kFirstCluster);
    return std::ranges::count(rest.first(std::min(count, rest.size())), 1);
  }
};

/// Reads the map from the FAT, or on exFAT from the allocation bitmap.
DiskResult<FreeMap> free_cluster_map(const VolumeGeometry& volume);

}  // namespace morvane
