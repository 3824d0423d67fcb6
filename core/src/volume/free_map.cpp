#include "core/volume/free_map.h"

#include "core/volume/clusters.h"
#include "core/volume/directory.h"
#include "core/volume/fat_table.h"

namespace morvane {
namespace {

constexpr std::size_t kRootClustersSearched = 16;
constexpr std::size_t kBitmapFlags = 1;
constexpr std::uint8_t kSecondBitmap = 0x01;

struct Bitmap {
  Cluster first;
  std::uint64_t length;
};

/// Reads the clusters of an exFAT chain, at most `limit`, for as long as `take` asks for more. A FAT entry of 0
/// leads to the next cluster, since a contiguous stretch need not be entered in the FAT.
Result<> exfat_chain_clusters(const VolumeGeometry& volume, Cluster first, std::uint64_t limit,
                              const std::function<bool(ByteView)>& take) {
  SectorBuffer buffer;
  ClusterSet seen;
  for (Cluster cluster = first; limit > 0 && volume.holds(cluster) && seen.insert(cluster); --limit) {
    if (!take(TRY(read_at(volume, volume.offset_of(cluster), volume.cluster_size, buffer)))) break;
    const std::uint32_t next = read_le32(TRY(read_at(volume, volume.fat_offset + 4 * cluster, 4, buffer)), 0);
    cluster = next == 0 ? cluster + 1 : next;
  }
  return {};
}

DiskResult<Bitmap> find_bitmap(const VolumeGeometry& volume) {
  std::optional<Bitmap> bitmap;
  TRY(exfat_chain_clusters(volume, volume.root_cluster, kRootClustersSearched, [&](ByteView slots) {
    for (; !slots.empty() && slots[0] != kEndOfDirectory; slots = slots.subspan(kSlotSize)) {
      if (slots[0] == kExfatBitmapSlot && (slots[kBitmapFlags] & kSecondBitmap) == 0) {
        const DirEntry entry = *read_exfat_system_slot(slots);
        bitmap = {entry.first_cluster, entry.size};
        break;
      }
    }
    return slots.empty();
  }));
  if (!bitmap) return DiskError::text("exFAT allocation bitmap not found.");
  if (!volume.holds(bitmap->first) || bitmap->length > volume.cluster_count * volume.cluster_size) {
    return DiskError::text(kUnsupportedVolume);
  }
  return *bitmap;
}

DiskResult<FreeMap> map_from_bitmap(const VolumeGeometry& volume) {
  const Bitmap bitmap = TRY(find_bitmap(volume));
  const std::uint64_t length = std::min(bitmap.length, divide_up(volume.cluster_count, 8));
  Bytes in_use;
  TRY(exfat_chain_clusters(volume, bitmap.first, divide_up(length, volume.cluster_size), [&](ByteView bytes) {
    in_use.insert(in_use.end(), bytes.begin(), bytes.end());
    return true;
  }));

  FreeMap map{Bytes(std::min(8 * std::min(length, in_use.size()), volume.cluster_count))};
  for (std::size_t i = 0; i < map.flags.size(); ++i) map.flags[i] = (in_use[i / 8] >> (i % 8) & 1) == 0 ? 1 : 0;
  return map;
}

DiskResult<FreeMap> map_from_fat(const VolumeGeometry& volume) {
  FreeMap map;
  TRY(read_fat_entries(volume, [&](std::span<const std::uint32_t> entries) {
    for (const std::uint32_t entry : entries) map.flags.push_back(entry == 0 ? 1 : 0);
  }));
  map.flags.erase(map.flags.begin(), map.flags.begin() + kFirstCluster);
  return map;
}

}  // namespace

DiskResult<FreeMap> free_cluster_map(const VolumeGeometry& volume) {
  return volume.type == FsType::ExFat ? map_from_bitmap(volume) : map_from_fat(volume);
}

}  // namespace morvane
