#pragma once

#include "core/volume/volume.h"

// Volumes put together byte by byte, for the cases that no formatter would write.

namespace morvane::test {

void put_le(Bytes& bytes, std::size_t offset, std::size_t width, std::uint64_t value);
void put_text(Bytes& bytes, std::size_t offset, std::string_view text);

/// An empty volume with one FAT. On FAT32 and exFAT cluster 2 is the root directory; on exFAT the allocation bitmap
/// follows it. `type` only chooses the layout: keep `clusters` within its range.
struct MadeVolume {
  MadeVolume(FsType type, std::uint64_t clusters, std::uint64_t cluster_size = 512, std::uint64_t sector_size = 512);

  /// Sets the FAT entry of `cluster`; on exFAT its bit in the bitmap follows.
  void link(Cluster cluster, std::uint32_t next);
  /// Marks `cluster` as used and as the end of its chain.
  void use(Cluster cluster) { link(cluster, 0xFFFFFFFF); }
  void put(Cluster cluster, std::string_view content) { put_text(image, layout.offset_of(cluster), content); }
  [[nodiscard]] std::uint64_t root_offset() const;

  VolumeGeometry layout;
  Bytes image;
};

/// A short FAT directory slot. `name` is the 11 bytes as stored.
[[nodiscard]] std::string fat_slot(std::string_view name, std::uint8_t attributes, Cluster first, std::uint32_t size);

struct ExfatEntry {
  std::u16string name;
  Cluster first = 0;
  std::uint64_t size = 0;
  bool is_directory = false;
  bool deleted = false;
  bool contiguous = true;
};

/// The slots of an exFAT entry set.
[[nodiscard]] std::string exfat_slots(const ExfatEntry& entry);

}  // namespace morvane::test
