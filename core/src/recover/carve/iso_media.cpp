#include <algorithm>

#include "base/text.h"
#include "core/recover/carve/carver.h"

// MP4, MOV and HEIC files are a row of boxes. Nothing marks the last one, so a file ends where its boxes do.

namespace morvane {
namespace {

constexpr std::size_t kBoxType = 4;
constexpr std::size_t kBoxHeaderSize = 8;
/// As a size, says that the real one follows the header in 64 bits.
constexpr std::uint64_t kLargeBox = 1;
constexpr std::size_t kBrand = 8;
constexpr std::size_t kCodeSize = 4;

struct Box {
  std::uint64_t end;
  bool holds_media;
};

bool is_type_character(char character) {
  return character == ' ' || is_ascii_letter(character) || (character >= '0' && character <= '9');
}

/// The box at `position`, when there is one and it fits the run.
std::optional<Box> box_at(RunReader& reader, std::uint64_t position) {
  ByteView bytes = reader.bytes_from(position, kBoxHeaderSize);
  if (bytes.empty()) return std::nullopt;
  const std::string_view type = as_text(bytes.subspan(kBoxType, kCodeSize));
  if (!std::ranges::all_of(type, is_type_character)) return std::nullopt;
  const bool holds_media = type == "mdat" || type == "moov" || type == "meta";

  std::uint64_t size = read_be32(bytes, 0);
  if (size == kLargeBox) {
    bytes = reader.bytes_from(position, kBoxHeaderSize + sizeof size);
    if (bytes.empty()) return std::nullopt;
    size = read_be64(bytes, kBoxHeaderSize);
  }
  if (size < kBoxHeaderSize || size > reader.end() - position) return std::nullopt;
  return Box{position + size, holds_media};
}

CarvedFile file_of_brand(std::string_view brand) {
  if (brand == "qt  ") return {"Video (MOV)", "mov"};
  if (brand == "mif1" || brand == "msf1" || brand == "heic" || brand == "heix") return {"Photo (HEIC)", "heic"};
  return {"Video (MP4)", "mp4"};
}

}  // namespace

std::optional<CarvedFile> Carver::carve_iso_media(std::uint64_t start, ByteView header) {
  CarvedFile file = file_of_brand(as_text(header.subspan(kBrand, kCodeSize)));
  std::optional<Box> box;
  boxes_.walk(start, reader_.end(), [&](std::uint64_t position) {
    box = box_at(reader_, position);
    return box && !box->holds_media ? std::optional(box->end) : std::nullopt;
  });
  if (!box || !box->holds_media) return std::nullopt;
  // From here on it is a file, which no later walk enters.
  for (; box; box = box_at(reader_, box->end)) file.size = box->end - start;
  return file;
}

}  // namespace morvane
