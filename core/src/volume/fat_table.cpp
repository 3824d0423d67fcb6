#include "core/volume/fat_table.h"

#include "core/volume/clusters.h"

namespace morvane {
namespace {

/// Holds whole sectors and whole entries of every width.
constexpr std::uint64_t kPieceSize = 768 * kKiB;
constexpr std::uint32_t kFat32EntryBits = 0x0FFFFFFF;

void decode_entries(FsType type, ByteView bytes, std::vector<std::uint32_t>& entries) {
  const auto decode = [&](std::size_t bits, auto entry_at) {
    entries.resize(bytes.size() * 8 / bits);
    for (std::size_t i = 0; i < entries.size(); ++i) entries[i] = entry_at(i);
  };
  switch (type) {
    case FsType::Fat12:
      // Two entries share three bytes.
      return decode(12, [&](std::size_t i) { return (read_le16(bytes, i + i / 2) >> (i % 2 * 4)) & 0xFFFU; });
    case FsType::Fat16:
      return decode(16, [&](std::size_t i) { return read_le16(bytes, 2 * i); });
    case FsType::Fat32:
      return decode(32, [&](std::size_t i) { return read_le32(bytes, 4 * i) & kFat32EntryBits; });
    case FsType::ExFat:
      return decode(32, [&](std::size_t i) { return read_le32(bytes, 4 * i); });
  }
}

}  // namespace

std::uint32_t chain_limit(FsType type) {
  constexpr std::uint32_t kLimits[] = {0xFF7, 0xFFF7, 0x0FFFFFF7, 0xFFFFFFF7};
  return kLimits[std::to_underlying(type)];
}

Result<> read_fat_entries(const VolumeGeometry& volume,
                          const std::function<void(std::span<const std::uint32_t>)>& take) {
  SectorBuffer buffer;
  std::vector<std::uint32_t> entries;
  for (std::uint64_t done = 0; done < volume.fat_size(); done += kPieceSize) {
    const std::size_t length = std::min(kPieceSize, volume.fat_size() - done);
    decode_entries(volume.type, TRY(read_at(volume, volume.fat_offset + done, length, buffer)), entries);
    take(entries);
  }
  return {};
}

Result<FatTable> load_fat(const VolumeGeometry& volume) {
  // Room for the whole table spares the copies of growing, but is taken only once its end has proved to exist.
  TRY(read_fat_end(volume));
  FatTable fat{.limit = chain_limit(volume.type)};
  fat.entries.reserve(kFirstCluster + volume.cluster_count);
  TRY(read_fat_entries(volume, [&](auto piece) { fat.entries.insert(fat.entries.end(), piece.begin(), piece.end()); }));
  return fat;
}

std::vector<Cluster> follow_cluster_chain(const FatTable& fat, Cluster first, std::size_t limit) {
  std::vector<Cluster> chain;
  ClusterSet seen;
  for (Cluster cluster = first; cluster >= kFirstCluster && cluster < fat.entries.size() && chain.size() < limit;
       cluster = fat.entries[cluster]) {
    if (!seen.insert(cluster)) break;
    chain.push_back(cluster);
    if (fat.entries[cluster] >= fat.limit) break;
  }
  return chain;
}

}  // namespace morvane
