#include <algorithm>

#include "base/text.h"
#include "core/recover/carve/carver.h"

namespace morvane {
namespace {

constexpr std::uint64_t kSignatureSize = 8;
constexpr std::size_t kChunkType = 4;
constexpr std::size_t kChunkTypeSize = 4;
/// The length, the type and the checksum, none of which the length counts.
constexpr std::uint64_t kChunkFrameSize = 12;

}  // namespace

std::optional<CarvedFile> Carver::carve_png(std::uint64_t start) {
  std::optional<CarvedFile> file;
  const auto next_chunk = [&](std::uint64_t position) -> std::optional<std::uint64_t> {
    const ByteView bytes = reader_.bytes_from(position, kChunkType + kChunkTypeSize);
    if (bytes.empty()) return std::nullopt;
    const std::string_view type = as_text(bytes.subspan(kChunkType, kChunkTypeSize));
    if (!std::ranges::all_of(type, is_ascii_letter)) return std::nullopt;
    const std::uint64_t end = position + kChunkFrameSize + read_be32(bytes, 0);
    if (type != "IEND") return end;
    file = {"Image (PNG)", "png", end - start};
    return std::nullopt;
  };
  png_chunks_.walk(start + kSignatureSize, limit_of(start, limits_.png) - kChunkFrameSize + 1, next_chunk);
  return file;
}

}  // namespace morvane
