#pragma once

#include "base/record.h"
#include "platform/system.h"

namespace morvane {

/// One disk as the user sees it.
struct VolumeEntry {
  /// The label, or the mount point when there is none.
  std::string name;
  std::string mount_point;
  std::string file_system;
  platform::DiskKind kind = platform::DiskKind::Unknown;
  bool removable = false;
  bool read_only = false;
  std::uint64_t total_bytes = 0;
  std::uint64_t available_bytes = 0;
  std::uint64_t free_bytes = 0;
  std::uint64_t block_size = 0;
  std::uint64_t total_blocks = 0;
  std::uint64_t free_blocks = 0;
  /// The scan, the search and the names scrub can read its file system.
  bool deep_scan = false;

  static constexpr auto fields() {
    return std::tuple{field("name", &VolumeEntry::name),
                      field("mountPoint", &VolumeEntry::mount_point),
                      field("fileSystem", &VolumeEntry::file_system),
                      field("kind", &VolumeEntry::kind),
                      field("removable", &VolumeEntry::removable),
                      field("readOnly", &VolumeEntry::read_only),
                      field("totalBytes", &VolumeEntry::total_bytes),
                      field("availableBytes", &VolumeEntry::available_bytes),
                      field("freeBytes", &VolumeEntry::free_bytes),
                      field("blockSize", &VolumeEntry::block_size),
                      field("totalBlocks", &VolumeEntry::total_blocks),
                      field("freeBlocks", &VolumeEntry::free_blocks),
                      field("deepScan", &VolumeEntry::deep_scan)};
  }
};

/// The disks as they are now: the startup disk, then the fixed ones, then the removable ones, each by mount point.
[[nodiscard]] std::vector<VolumeEntry> enumerate_disks(platform::System& system);

/// The disk with exactly this mount point, or the sentence that it is gone.
Result<VolumeEntry> find_disk(platform::System& system, const std::string& mount);

/// The device of the disk at `mount`, or the sentence that it could not be determined.
Result<std::string> find_device(platform::System& system, const std::string& mount);

}  // namespace morvane
