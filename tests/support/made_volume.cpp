/*
 * Builds FAT and exFAT volumes in memory, with only the fields set that are written here; the rest
 * of the image stays zero. The constructor works out the layout, sizes the image, writes the boot
 * sector and then marks the clusters that the volume itself occupies. Tests add to it with `link`,
 * `use` and `put`, and write into directories the slots that `fat_slot` and `exfat_slots` return
 * as raw bytes.
 */
#include "support/made_volume.h"

#include "core/volume/directory.h"

namespace morvane::test {
namespace {

constexpr Cluster kBitmapCluster = 3;
constexpr std::uint64_t kRootEntries = 512;

void put_fat_boot_sector(Bytes& image, const VolumeGeometry& layout) {
  const bool is_fat32 = layout.type == FsType::Fat32;
  const std::uint64_t sector = layout.sector_size;
  put_le(image, 11, 2, sector);
  put_le(image, 13, 1, layout.cluster_size / sector);
  put_le(image, 14, 2, layout.fat_offset / sector);
  put_le(image, 16, 1, 1);
  // The number of 32-byte root slots: 512 on FAT12 and FAT16, 0 on FAT32, whose root is a chain of
  // clusters.
  put_le(image, 17, 2, layout.root_size / 32);
  put_le(image, 32, 4, image.size() / sector);
  // FAT32 keeps the sectors per FAT in a wider field of its own; the 16-bit one at 22 then stays
  // 0.
  put_le(image, is_fat32 ? 36 : 22, is_fat32 ? 4 : 2, divide_up(layout.fat_size(), sector));
  put_le(image, 44, 4, layout.root_cluster);
}

void put_exfat_boot_sector(Bytes& image, const VolumeGeometry& layout) {
  const std::uint64_t sector = layout.sector_size;
  put_text(image, 3, "EXFAT   ");
  put_le(image, 80, 4, layout.fat_offset / sector);
  put_le(image, 88, 4, layout.data_offset / sector);
  put_le(image, 92, 4, layout.cluster_count);
  put_le(image, 96, 4, layout.root_cluster);
  // exFAT stores these sizes as exponents, so both must be powers of two: 512-byte sectors give 9,
  // and 8 sectors per cluster give 3.
  put_le(image, 108, 1, std::countr_zero(sector));
  put_le(image, 109, 1, std::countr_zero(layout.cluster_size / sector));
}

}  // namespace

// Lowest byte first. Bits above `width` bytes are dropped, which callers use to store the low part
// of a value; a write past the end throws.
void put_le(Bytes& bytes, std::size_t offset, std::size_t width, std::uint64_t value) {
  for (std::size_t i = 0; i < width; ++i) bytes.at(offset + i) = static_cast<std::uint8_t>(value >> (8 * i));
}

void put_text(Bytes& bytes, std::size_t offset, std::string_view text) {
  if (offset + text.size() > bytes.size()) throw std::out_of_range("the text does not fit");
  std::ranges::copy(as_bytes(text), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

MadeVolume::MadeVolume(FsType type, std::uint64_t clusters, std::uint64_t cluster_size, std::uint64_t sector_size)
    : layout{.sector_size = sector_size,
             .cluster_size = cluster_size,
             .fat_offset = 8 * sector_size,
             .cluster_count = clusters,
             .type = type} {
  const bool has_fixed_root = type == FsType::Fat12 || type == FsType::Fat16;
  layout.root_cluster = has_fixed_root ? 0 : kFirstCluster;
  layout.root_size = has_fixed_root ? kRootEntries * kSlotSize : 0;
  layout.root_offset = layout.fat_offset + divide_up(layout.fat_size(), sector_size) * sector_size;
  layout.data_offset = layout.root_offset + layout.root_size;
  // The image must have its full size, and the layout its offsets, before anything is written: the
  // helpers below throw rather than grow it.
  image.resize(layout.data_offset + clusters * cluster_size);
  put_text(image, 510, "\x55\xAA");
  (type == FsType::ExFat ? put_exfat_boot_sector : put_fat_boot_sector)(image, layout);
  if (!has_fixed_root) use(layout.root_cluster);
  if (type != FsType::ExFat) return;

  const std::uint64_t bitmap_size = divide_up(clusters, 8);
  // The root's first slot describes the allocation bitmap: its type, its first cluster at 20 and
  // its length in bytes at 24.
  put_le(image, root_offset(), 1, 0x81);
  put_le(image, root_offset() + 20, 4, kBitmapCluster);
  put_le(image, root_offset() + 24, 8, bitmap_size);
  // 5000 clusters need 625 bytes of bitmap, so two clusters of 512: `last` is 3 + 2 - 1 = 4,
  // cluster 3 links to 4, and 4 ends the chain.
  const Cluster last = kBitmapCluster + divide_up(bitmap_size, cluster_size) - 1;
  for (Cluster cluster = kBitmapCluster; cluster < last; ++cluster)
    link(cluster, static_cast<std::uint32_t>(cluster + 1));
  use(last);
}

void MadeVolume::link(Cluster cluster, std::uint32_t next) {
  if (layout.type == FsType::Fat12) {
    // Two 12-bit entries share three bytes: that of cluster 4 starts at byte 6 of the FAT, that of
    // cluster 5 at byte 7, in its upper four bits.
    const std::size_t offset = layout.fat_offset + cluster + cluster / 2;
    const unsigned shift = cluster % 2 == 0 ? 0 : 4;
    put_le(image, offset, 2, (read_le16(image, offset) & ~(0xFFFU << shift)) | (next & 0xFFFU) << shift);
    return;
  }
  const std::size_t width = layout.type == FsType::Fat16 ? 2 : 4;
  // The all-ones value of `use` is cut to the width of the entry, so it marks the end of a chain
  // on FAT16 as well.
  put_le(image, layout.fat_offset + width * cluster, width, next);
  if (layout.type != FsType::ExFat) return;
  // Bit 0 stands for cluster 2, so cluster 12 is bit 2 of byte 1. This counts on the bitmap lying
  // in consecutive clusters, as the constructor lays it.
  const std::size_t offset = layout.offset_of(kBitmapCluster) + (cluster - kFirstCluster) / 8;
  const unsigned bit = 1U << (cluster - kFirstCluster) % 8;
  // An entry of 0 means a free cluster, so it clears the bit; any other value sets it.
  put_le(image, offset, 1, next == 0 ? image[offset] & ~bit : image[offset] | bit);
}

std::uint64_t MadeVolume::root_offset() const {
  return layout.root_size != 0 ? layout.root_offset : layout.offset_of(layout.root_cluster);
}

std::string fat_slot(std::string_view name, std::uint8_t attributes, Cluster first, std::uint32_t size) {
  Bytes slot(32);
  put_text(slot, 0, name);
  put_le(slot, 11, 1, attributes);
  // The cluster number is stored in two halves: 0x12345 puts 0x0001 at 20 and 0x2345 at 26.
  put_le(slot, 20, 2, first >> 16);
  put_le(slot, 26, 2, first);
  put_le(slot, 28, 4, size);
  return std::string(as_text(slot));
}

std::string exfat_slots(const ExfatEntry& entry) {
  // A name slot holds 15 UTF-16 units. A name of 20 takes two, so the set has four slots, 128
  // bytes, and its count byte is 3, as the first slot does not count itself.
  const std::size_t name_slots = divide_up(entry.name.size(), 15);
  // The top bit of a slot's type says that it is in use; deleting clears only that, so 0x85
  // becomes 0x05 and the rest stays readable.
  const unsigned in_use = entry.deleted ? 0x00 : 0x80;
  Bytes slots(32 * (2 + name_slots));
  put_le(slots, 0, 1, in_use | 0x05);
  put_le(slots, 1, 1, 1 + name_slots);
  put_le(slots, 4, 2, entry.is_directory ? 0x10 : 0x20);
  put_le(slots, 32, 1, in_use | 0x40);
  // Bit 1 says that the clusters lie in a row and the FAT is not to be consulted.
  put_le(slots, 33, 1, entry.contiguous ? 0x03 : 0x01);
  put_le(slots, 35, 1, entry.name.size());
  put_le(slots, 52, 4, entry.first);
  put_le(slots, 56, 8, entry.size);
  for (std::size_t i = 0; i < entry.name.size(); ++i) {
    const std::size_t slot = 64 + 32 * (i / 15);
    put_le(slots, slot, 1, in_use | 0x41);
    // Unit 17 belongs to the second name slot, at 96, and lands at 96 + 2 + 2 * 2 = 102.
    put_le(slots, slot + 2 + 2 * (i % 15), 2, entry.name[i]);
  }
  return std::string(as_text(slots));
}

}  // namespace morvane::test
