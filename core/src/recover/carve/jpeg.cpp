#include "core/recover/carve/carver.h"
#include "core/recover/jpeg_markers.h"

namespace morvane {
namespace {

using namespace jpeg;

/// TEM, the eight restart markers and the start of an image.
bool has_no_length(std::uint8_t marker) {
  return marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8);
}

/// The last FF of the row that `bytes` begin with. A long row is taken in steps that end at fixed offsets, so that
/// the walks which enter it at different places soon meet.
std::uint64_t skip_fill_bytes(std::uint64_t position, ByteView bytes) {
  constexpr std::uint64_t kStep = 4 * kKiB;
  const std::size_t count = std::min(bytes.size(), kStep - position % kStep + 1);
  return position + find_index(count, [row = bytes.data()](std::size_t i) { return row[i] != kMarkerPrefix; }) - 1;
}

}  // namespace

std::optional<CarvedFile> Carver::carve_jpeg(std::uint64_t start) {
  const std::uint64_t limit = limit_of(start, limits_.jpeg);
  // Going by the lengths passes over the thumbnail, which has an end marker of its own.
  std::optional<std::uint64_t> image_data;
  const auto next_segment = [&](std::uint64_t position) -> std::optional<std::uint64_t> {
    const ByteView bytes = reader_.bytes_from(position, kSegmentHeaderSize);
    if (bytes.empty() || bytes[0] != kMarkerPrefix) return std::nullopt;
    if (bytes[1] == kMarkerPrefix) return skip_fill_bytes(position, bytes);
    if (has_no_length(bytes[1])) return position + kMarkerSize;
    if (bytes[1] != kStartOfScan) return position + segment_size(bytes);
    image_data = position + segment_size(bytes);
    return std::nullopt;
  };
  jpeg_segments_.walk(start + kMarkerSize, limit, next_segment);
  if (!image_data) return std::nullopt;

  const std::optional<std::uint64_t> end_marker = jpeg_end_.find_pattern(reader_, start, *image_data, limit);
  if (!end_marker) return std::nullopt;
  return CarvedFile{"Photo (JPEG)", "jpg", *end_marker + kMarkerSize - start};
}

}  // namespace morvane
