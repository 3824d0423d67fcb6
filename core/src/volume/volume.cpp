#include "core/volume/volume.h"

namespace morvane {
namespace {

/// A layout whose FAT would end beyond the device is not that of the volume on it.
bool fat_passes_the_end(const VolumeGeometry& volume) {
  const Result<> end = read_fat_end(volume);
  return !end && end.error().kind == ErrorKind::EndOfFile;
}

}  // namespace

std::uint64_t VolumeGeometry::fat_size() const {
  const std::uint64_t bits_per_entry = type == FsType::Fat12 ? 12 : type == FsType::Fat16 ? 16 : 32;
  return divide_up((kFirstCluster + cluster_count) * bits_per_entry, 8);
}

DiskResult<VolumeGeometry> open_volume(platform::System& system, const std::string& device,
                                       platform::DeviceAccess access) {
  Result<std::unique_ptr<platform::Device>> opened = system.open_device(device, access);
  if (!opened && opened.error().kind == ErrorKind::PermissionDenied) return DiskError::needs_admin(device);
  std::unique_ptr<platform::Device> handle = TRY(std::move(opened));

  SectorBuffer buffer;
  const std::span<std::uint8_t> boot_sector = buffer.take(kLargestSector);
  TRY(read_exact_at(*handle, boot_sector, 0));
  std::optional<VolumeGeometry> volume = parse_boot_sector(boot_sector);
  if (volume) volume->device = std::move(handle);
  if (!volume || fat_passes_the_end(*volume)) return DiskError::text(kUnsupportedVolume);
  return *std::move(volume);
}

std::span<std::uint8_t> SectorBuffer::take(std::size_t size) {
  if (size + kLargestSector > capacity_) {
    storage_ = std::make_unique_for_overwrite<std::uint8_t[]>(size + kLargestSector);
    capacity_ = size + kLargestSector;
  }
  void* start = storage_.get();
  std::size_t room = capacity_;
  return {static_cast<std::uint8_t*>(std::align(kLargestSector, size, start, room)), size};
}

Result<> read_exact_at(platform::Device& device, std::span<std::uint8_t> buffer, std::uint64_t offset) {
  while (!buffer.empty()) {
    const std::size_t count = TRY(device.read_some(buffer, offset));
    if (count == 0) return std::unexpected(Error{"unexpected end of file", ErrorKind::EndOfFile});
    buffer = buffer.subspan(count);
    offset += count;
  }
  return {};
}

Result<ByteView> read_at(const VolumeGeometry& volume, std::uint64_t offset, std::size_t length, SectorBuffer& buffer) {
  const std::uint64_t lead = offset % volume.sector_size;
  const std::span<std::uint8_t> sectors =
      buffer.take(divide_up(lead + length, volume.sector_size) * volume.sector_size);
  TRY(read_exact_at(*volume.device, sectors, offset - lead));
  return sectors.subspan(lead, length);
}

Result<Bytes> read_at(const VolumeGeometry& volume, std::uint64_t offset, std::size_t length) {
  SectorBuffer buffer;
  const ByteView bytes = TRY(read_at(volume, offset, length, buffer));
  return Bytes(bytes.begin(), bytes.end());
}

Result<> read_fat_end(const VolumeGeometry& volume) {
  TRY(read_at(volume, volume.fat_offset + volume.fat_size() - 1, 1));
  return {};
}

}  // namespace morvane
