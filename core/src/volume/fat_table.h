#pragma once

#include <functional>

#include "core/volume/volume.h"

namespace morvane {

/// The first FAT of a volume: for each cluster, the one that follows it.
struct FatTable {
  /// One for every cluster number from 0 to the last. On FAT12, FAT16 and FAT32, 0 marks a free cluster.
  std::vector<std::uint32_t> entries;
  /// The smallest entry that marks a bad cluster or the end of a chain.
  std::uint32_t limit = 0;
};

[[nodiscard]] std::uint32_t chain_limit(FsType type);

/// Holds the whole FAT in memory, four bytes for each cluster; `read_fat_entries` does not.
Result<FatTable> load_fat(const VolumeGeometry& volume);

/// Hands all entries of the FAT to `take`, in order and a piece at a time, without holding the whole table.
Result<> read_fat_entries(const VolumeGeometry& volume,
                          const std::function<void(std::span<const std::uint32_t>)>& take);

/// The clusters of the chain that starts at `first`, at most `limit` of them.
/// A damaged FAT can loop, so the walk also ends at a cluster it has seen.
[[nodiscard]] std::vector<Cluster> follow_cluster_chain(const FatTable& fat, Cluster first, std::size_t limit);

}  // namespace morvane
