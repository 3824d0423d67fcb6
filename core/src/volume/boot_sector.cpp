#include <bit>

#include "core/volume/directory.h"
#include "core/volume/volume.h"

namespace morvane {
namespace {

constexpr std::size_t kSmallestSector = 512;
constexpr std::size_t kFileSystemName = 3;
constexpr std::size_t kSignature = 510;

namespace exfat {
constexpr std::size_t kFatOffset = 80;
constexpr std::size_t kClusterHeapOffset = 88;
constexpr std::size_t kClusterCount = 92;
constexpr std::size_t kRootCluster = 96;
constexpr std::size_t kSectorShift = 108;
constexpr std::size_t kClusterShift = 109;
constexpr unsigned kLargestClusterShift = 25;
constexpr std::uint64_t kMostClusters = 0xFFFFFFF5;
}  // namespace exfat

namespace fat {
constexpr std::size_t kBytesPerSector = 11;
constexpr std::size_t kSectorsPerCluster = 13;
constexpr std::size_t kReservedSectors = 14;
constexpr std::size_t kFatCount = 16;
constexpr std::size_t kRootEntries = 17;
constexpr std::size_t kTotalSectors16 = 19;
constexpr std::size_t kSectorsPerFat16 = 22;
constexpr std::size_t kTotalSectors32 = 32;
constexpr std::size_t kSectorsPerFat32 = 36;
constexpr std::size_t kRootCluster = 44;
constexpr std::uint64_t kMostFat12Clusters = 4084;
constexpr std::uint64_t kMostFat16Clusters = 65524;
constexpr std::uint64_t kMostFat32Clusters = 0x0FFFFFF5;
}  // namespace fat

bool is_sector_size(std::uint64_t size) {
  return std::has_single_bit(size) && size >= kSmallestSector && size <= kLargestSector;
}

std::optional<VolumeGeometry> parse_exfat(ByteView sector) {
  const unsigned sector_shift = sector[exfat::kSectorShift] % 64U;
  const unsigned cluster_shift = sector_shift + sector[exfat::kClusterShift] % 64U;
  if (cluster_shift > exfat::kLargestClusterShift) return std::nullopt;

  const std::uint64_t sector_size = std::uint64_t{1} << sector_shift;
  VolumeGeometry volume{.sector_size = sector_size,
                        .cluster_size = std::uint64_t{1} << cluster_shift,
                        .fat_offset = read_le32(sector, exfat::kFatOffset) * sector_size,
                        .data_offset = read_le32(sector, exfat::kClusterHeapOffset) * sector_size,
                        .cluster_count = read_le32(sector, exfat::kClusterCount),
                        .root_cluster = read_le32(sector, exfat::kRootCluster),
                        .type = FsType::ExFat};
  if (!is_sector_size(sector_size) || volume.cluster_count > exfat::kMostClusters ||
      volume.fat_offset + volume.fat_size() > volume.data_offset) {
    return std::nullopt;
  }
  return volume;
}

FsType fat_type(ByteView sector, std::uint64_t clusters) {
  // Formatters also write the FAT32 layout with few clusters, and drivers mount it as FAT32.
  const bool fat32_layout = read_le16(sector, fat::kRootEntries) == 0 && read_le16(sector, fat::kSectorsPerFat16) == 0;
  if (fat32_layout || clusters > fat::kMostFat16Clusters) return FsType::Fat32;
  return clusters > fat::kMostFat12Clusters ? FsType::Fat16 : FsType::Fat12;
}

std::optional<VolumeGeometry> parse_fat(ByteView sector) {
  const auto small_or_large = [&](std::size_t small, std::size_t large) -> std::uint64_t {
    return read_le16(sector, small) != 0 ? read_le16(sector, small) : read_le32(sector, large);
  };
  const std::uint64_t sector_size = read_le16(sector, fat::kBytesPerSector);
  const std::uint64_t sectors_per_cluster = sector[fat::kSectorsPerCluster];
  if (!is_sector_size(sector_size) || !std::has_single_bit(sectors_per_cluster) || sector[fat::kFatCount] == 0) {
    return std::nullopt;
  }

  const std::uint64_t reserved_sectors = read_le16(sector, fat::kReservedSectors);
  const std::uint64_t sectors_per_fat = small_or_large(fat::kSectorsPerFat16, fat::kSectorsPerFat32);
  const std::uint64_t total_sectors = small_or_large(fat::kTotalSectors16, fat::kTotalSectors32);
  const std::uint64_t root_size = read_le16(sector, fat::kRootEntries) * kSlotSize;
  const std::uint64_t root_start = reserved_sectors + sector[fat::kFatCount] * sectors_per_fat;
  const std::uint64_t data_start = root_start + divide_up(root_size, sector_size);
  if (data_start >= total_sectors) return std::nullopt;

  const std::uint64_t clusters = (total_sectors - data_start) / sectors_per_cluster;
  const FsType type = fat_type(sector, clusters);
  VolumeGeometry volume{.sector_size = sector_size,
                        .cluster_size = sector_size * sectors_per_cluster,
                        .fat_offset = reserved_sectors * sector_size,
                        .data_offset = data_start * sector_size,
                        .cluster_count = clusters,
                        .root_cluster = type == FsType::Fat32 ? read_le32(sector, fat::kRootCluster) : 0,
                        .root_offset = root_start * sector_size,
                        .root_size = type == FsType::Fat32 ? 0 : root_size,
                        .type = type};
  if (clusters > fat::kMostFat32Clusters || volume.fat_size() > sectors_per_fat * sector_size) return std::nullopt;
  return volume;
}

}  // namespace

std::optional<VolumeGeometry> parse_boot_sector(ByteView sector) {
  if (!has_bytes_at(sector, kSignature, "\x55\xAA")) return std::nullopt;
  std::optional<VolumeGeometry> volume =
      has_bytes_at(sector, kFileSystemName, "EXFAT   ") ? parse_exfat(sector) : parse_fat(sector);
  const bool has_root = volume && (volume->root_size != 0 || volume->holds(volume->root_cluster));
  return has_root ? std::move(volume) : std::nullopt;
}

}  // namespace morvane
