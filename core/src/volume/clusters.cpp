#include "core/volume/clusters.h"

#include <numeric>

namespace morvane {

std::vector<Cluster> contiguous_clusters(Cluster first, Cluster end) {
  std::vector<Cluster> clusters(end > first ? end - first : 0);
  std::iota(clusters.begin(), clusters.end(), first);
  return clusters;
}

std::vector<Extent> clusters_to_extents(std::span<const Cluster> clusters) {
  std::vector<Extent> extents;
  for (const Cluster cluster : clusters) {
    if (extents.empty() || cluster != extents.back().cluster + extents.back().count) extents.push_back({cluster, 0});
    ++extents.back().count;
  }
  return extents;
}

Result<Bytes> read_clusters(const VolumeGeometry& volume, std::span<const Extent> extents, std::uint64_t limit) {
  Bytes bytes;
  SectorBuffer buffer;
  for (const Extent& extent : extents) {
    if (bytes.size() >= limit) break;
    if (!volume.holds(extent.cluster, extent.count)) return fail("the data lies outside the volume");
    const std::size_t length = std::min(extent.count * volume.cluster_size, limit - bytes.size());
    const ByteView piece = TRY(read_at(volume, volume.offset_of(extent.cluster), length, buffer));
    bytes.insert(bytes.end(), piece.begin(), piece.end());
  }
  return bytes;
}

}  // namespace morvane
