#include "core/recover/carve/run_reader.h"

namespace morvane {
namespace {

constexpr std::uint64_t kLargestRead = 256 * kKiB;

}  // namespace

Result<> RunReader::Window::read(const VolumeGeometry& volume, std::uint64_t offset, std::size_t length) {
  start = offset;
  // A read that fails has spoilt the buffer all the same.
  bytes = {};
  bytes = TRY(read_at(volume, offset, length, buffer));
  return {};
}

Result<ByteView> RunReader::batch_from(Cluster cluster, std::uint64_t count) {
  const std::uint64_t offset = volume_.offset_of(cluster);
  if (!batch_.holds(offset, volume_.cluster_size)) {
    TRY(batch_.read(volume_, offset, std::min(count * volume_.cluster_size, end_ - offset)));
  }
  return batch_.from(offset);
}

bool RunReader::read_beyond(std::uint64_t offset, std::size_t least) {
  if (offset + least > end_) return false;
  interrupted_ = cancel_;
  if (interrupted_) return false;

  const std::uint64_t start = offset - offset % volume_.sector_size;
  // A carver that leaps from header to header gets small reads, and one that reads straight on ever larger ones.
  const bool reads_on = beyond_.holds(start, 0);
  const std::uint64_t ahead = std::clamp(reads_on ? 2 * beyond_.bytes.size() : 0, volume_.sector_size, kLargestRead);
  const std::uint64_t stop = std::min(std::max(start + ahead, offset + least), end_);
  return beyond_.read(volume_, start, stop - start).has_value();
}

}  // namespace morvane
