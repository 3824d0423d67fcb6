#pragma once

#include <string>

#include "core/volume/fat_table.h"

namespace morvane {

/// Every directory is a row of slots of this size, and a slot that begins with 0 ends it.
inline constexpr std::size_t kSlotSize = 32;
inline constexpr std::uint8_t kEndOfDirectory = 0x00;

inline constexpr std::uint8_t kFatDeletedSlot = 0xE5;
inline constexpr std::size_t kFatAttributes = 11;
inline constexpr std::uint8_t kFatLongNameAttributes = 0x0F;
/// Deleting an exFAT entry clears this bit in the first byte of each of its slots.
inline constexpr std::uint8_t kExfatInUse = 0x80;
inline constexpr std::uint8_t kExfatDeletedFile = 0x05;
inline constexpr std::uint8_t kExfatBitmapSlot = 0x81;
inline constexpr std::uint8_t kDirectoryAttribute = 0x10;

/// How far the walks over a volume go: the root has depth 0.
inline constexpr unsigned kDeepestDirectory = 32;
inline constexpr std::uint64_t kLargestDirectory = 64 * kMiB;

/// A time as a directory stores it, read as if it were UTC.
struct Timestamp {
  /// "2024-05-01 14:32"
  std::string text;
  std::int64_t unix_seconds = 0;

  bool operator==(const Timestamp&) const = default;
};

struct DirEntry {
  std::string name;
  std::optional<Timestamp> modified;
  Cluster first_cluster = 0;
  std::uint64_t size = 0;
  bool is_directory = false;
  bool deleted = false;
  /// exFAT only: the clusters are one run, and the FAT says nothing about them.
  bool contiguous = false;
};

/// The files and folders of one directory in their order: live and deleted, "." and ".." too. What is damaged is
/// passed over or gives what its bytes say.
[[nodiscard]] std::vector<DirEntry> read_dir_entries(FsType type, ByteView directory);
[[nodiscard]] std::vector<DirEntry> read_fat_dir_entries(ByteView directory, bool is_fat32);
[[nodiscard]] std::vector<DirEntry> read_exfat_dir_entries(ByteView directory);

/// What else an exFAT directory holds clusters for, as entries without a name: the allocation bitmap, the up-case
/// table and the data of vendors.
[[nodiscard]] std::vector<DirEntry> read_exfat_system_entries(ByteView directory);
/// The entry of one such slot, at the start of `slot`; nothing when the slot is none of them.
[[nodiscard]] std::optional<DirEntry> read_exfat_system_slot(ByteView slot);

/// Nothing unless the two words give a real date and time.
[[nodiscard]] std::optional<Timestamp> format_fat_datetime(std::uint16_t date, std::uint16_t time);

/// The clusters of a live directory, up to `most_bytes` of them. A contiguous run is taken as the entry states it,
/// so it can leave a damaged volume.
[[nodiscard]] std::vector<Cluster> live_directory_clusters(const VolumeGeometry& volume, const FatTable& fat,
                                                           const DirEntry& directory,
                                                           std::uint64_t most_bytes = kLargestDirectory);

}  // namespace morvane
