#pragma once

#include <unordered_map>

#include "base/record.h"
#include "core/volume/volume.h"

// Lists, runs and sets of clusters.

namespace morvane {

/// A run of consecutive clusters.
struct Extent {
  Cluster cluster = 0;
  std::uint64_t count = 0;

  bool operator==(const Extent&) const = default;

  static constexpr auto fields() {
    return std::tuple{field("cluster", &Extent::cluster), field("count", &Extent::count)};
  }
};

/// The numbers from `first` up to, but without, `end`.
[[nodiscard]] std::vector<Cluster> contiguous_clusters(Cluster first, Cluster end);

/// The runs that `clusters` form, in their order.
[[nodiscard]] std::vector<Extent> clusters_to_extents(std::span<const Cluster> clusters);

/// The bytes of `extents` in order, at most `limit` of them. An extent outside the volume is a failure.
Result<Bytes> read_clusters(const VolumeGeometry& volume, std::span<const Extent> extents, std::uint64_t limit);

/// A set of cluster numbers that stays small both for a few scattered clusters and for long runs.
class ClusterSet {
 public:
  /// False when the cluster was in the set already.
  bool insert(Cluster cluster) {
    std::uint64_t& group = groups_[cluster / kGroupSize];
    const std::uint64_t bit = std::uint64_t{1} << (cluster % kGroupSize);
    return (std::exchange(group, group | bit) & bit) == 0;
  }

 private:
  static constexpr Cluster kGroupSize = 64;

  std::unordered_map<Cluster, std::uint64_t> groups_;
};

}  // namespace morvane
