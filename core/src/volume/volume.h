#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "base/bytes.h"
#include "core/volume/disk_error.h"
#include "platform/system.h"

namespace morvane {

using Cluster = std::uint64_t;

/// The numbers 0 and 1 name no cluster.
inline constexpr Cluster kFirstCluster = 2;

/// The largest sector of a volume that we read: memory on this boundary serves raw reads from any of them, and this
/// many bytes hold a whole boot sector.
inline constexpr std::size_t kLargestSector = 4096;

enum class FsType { Fat12, Fat16, Fat32, ExFat };

constexpr auto enum_texts(FsType /*unused*/) {
  return std::array{"FAT12", "FAT16", "FAT32", "exFAT"};
}

/// An opened volume and where its parts lie, in bytes. It serves one thread at a time.
struct VolumeGeometry {
  std::unique_ptr<platform::Device> device;
  /// From 512 to 4096; also the unit of every read and write.
  std::uint64_t sector_size = 0;
  /// From one sector to 32 MiB.
  std::uint64_t cluster_size = 0;
  std::uint64_t fat_offset = 0;
  std::uint64_t data_offset = 0;
  std::uint64_t cluster_count = 0;
  /// The root directory is a chain on FAT32 and exFAT, and a fixed area (`root_size` is not 0) on FAT12 and FAT16.
  Cluster root_cluster = 0;
  std::uint64_t root_offset = 0;
  std::uint64_t root_size = 0;
  FsType type = FsType::Fat12;

  /// Whether the `count` clusters from `first` all lie on the volume. Ask before trusting a number from the disk.
  [[nodiscard]] bool holds(Cluster first, std::uint64_t count = 1) const {
    return first >= kFirstCluster && count <= cluster_count && first - kFirstCluster <= cluster_count - count;
  }

  [[nodiscard]] std::uint64_t offset_of(Cluster cluster) const {
    return data_offset + (cluster - kFirstCluster) * cluster_size;
  }

  /// How many bytes of the FAT hold the entries of all clusters.
  [[nodiscard]] std::uint64_t fat_size() const;
};

/// The layout that a boot sector describes, without a device; nothing unless it is a possible FAT or exFAT layout.
[[nodiscard]] std::optional<VolumeGeometry> parse_boot_sector(ByteView sector);

/// Fails with `NeedsAdmin` when the device is refused to this process, and with `kUnsupportedVolume` when its boot
/// sector describes no FAT or exFAT layout, or one whose FAT would pass the end of the device.
DiskResult<VolumeGeometry> open_volume(platform::System& system, const std::string& device,
                                       platform::DeviceAccess access = platform::DeviceAccess::Read);

/// Memory on a sector boundary, as raw reads and writes need it. A loop keeps one to spare allocations and copies.
class SectorBuffer {
 public:
  /// `size` bytes of unspecified content, which replace those given out before.
  [[nodiscard]] std::span<std::uint8_t> take(std::size_t size);

 private:
  std::unique_ptr<std::uint8_t[]> storage_;
  std::size_t capacity_ = 0;
};

/// Fills `buffer` from `offset`; both are whole sectors.
Result<> read_exact_at(platform::Device& device, std::span<std::uint8_t> buffer, std::uint64_t offset);

/// Exactly `length` bytes from `offset`, wherever the sectors begin. They lie in `buffer` until its next use.
Result<ByteView> read_at(const VolumeGeometry& volume, std::uint64_t offset, std::size_t length, SectorBuffer& buffer);
Result<Bytes> read_at(const VolumeGeometry& volume, std::uint64_t offset, std::size_t length);

/// Reads the last byte of the FAT, which fails with `ErrorKind::EndOfFile` when the device ends before it.
Result<> read_fat_end(const VolumeGeometry& volume);

/// How many clusters one large read takes: 4 MiB of them, and at least one.
[[nodiscard]] inline std::uint64_t clusters_per_read(const VolumeGeometry& volume) {
  return std::max<std::uint64_t>(4 * kMiB / volume.cluster_size, 1);
}

}  // namespace morvane
