#include "core/recover/carve/carver.h"

namespace morvane {

std::optional<CarvedFile> Carver::carve_riff(ByteView header) {
  constexpr std::size_t kContentSize = 4;
  constexpr std::size_t kContent = 8;
  constexpr std::uint64_t kFormTypeSize = 4;

  const std::uint64_t content_size = read_le32(header, kContentSize);
  if (content_size <= kFormTypeSize) return std::nullopt;
  const std::uint64_t size = kContent + content_size;
  if (has_bytes_at(header, kContent, "AVI ")) return CarvedFile{"Video (AVI)", "avi", size};
  if (has_bytes_at(header, kContent, "WAVE")) return CarvedFile{"Audio (WAV)", "wav", size};
  if (has_bytes_at(header, kContent, "WEBP")) return CarvedFile{"Image (WebP)", "webp", size};
  return std::nullopt;
}

}  // namespace morvane
