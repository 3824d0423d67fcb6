#include <algorithm>
#include <bit>
#include <ranges>

#include "base/text.h"
#include "core/volume/directory.h"

namespace morvane {
namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kShortNameLength = 11;
constexpr std::size_t kCaseFlags = 12;
constexpr std::size_t kClusterHigh = 20;
constexpr std::size_t kModifiedTime = 22;
constexpr std::size_t kModifiedDate = 24;
constexpr std::size_t kClusterLow = 26;
constexpr std::size_t kFileSize = 28;

constexpr std::size_t kLongNameChecksum = 13;
constexpr std::size_t kLongNameUnits[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};

constexpr std::uint8_t kVolumeLabelAttribute = 0x08;
constexpr std::uint8_t kLowerCaseBase = 0x08;
constexpr std::uint8_t kLowerCaseExtension = 0x10;
/// Stands for a real first byte of 0xE5, which would mark the slot as deleted.
constexpr std::uint8_t kEscapedFirstByte = 0x05;

std::uint8_t first_name_byte(ByteView slot) {
  return slot[0] == kEscapedFirstByte ? kFatDeletedSlot : slot[0];
}

bool long_name_checksum_matches(ByteView slot, std::span<const ByteView> parts, std::uint8_t first_byte) {
  std::uint8_t sum = first_byte;
  for (const std::uint8_t byte : slot.subspan(1, kShortNameLength - 1)) {
    sum = static_cast<std::uint8_t>(std::rotr(sum, 1) + byte);
  }
  return std::ranges::all_of(parts, [&](ByteView part) { return part[kLongNameChecksum] == sum; });
}

bool parts_belong_to(ByteView slot, std::span<const ByteView> parts) {
  if (long_name_checksum_matches(slot, parts, first_name_byte(slot))) return true;
  if (slot[0] != kFatDeletedSlot) return false;
  // Deleting overwrote the first byte, which the checksum covers.
  for (std::uint8_t candidate = ' '; candidate <= '~'; ++candidate) {
    if (long_name_checksum_matches(slot, parts, candidate)) return true;
  }
  return false;
}

/// The parts stand on the disk with the end of the name first.
std::string long_name(std::span<const ByteView> parts) {
  std::u16string units;
  for (const ByteView part : std::views::reverse(parts)) {
    for (const std::size_t offset : kLongNameUnits) {
      const char16_t unit = read_le16(part, offset);
      if (unit == 0x0000 || unit == 0xFFFF) return utf16_to_utf8(units);
      units += unit;
    }
  }
  return utf16_to_utf8(units);
}

/// The base or the extension of a short name. Its code page is not known, so the bytes are taken as Latin-1.
std::u32string short_name_piece(ByteView bytes, bool lower_case) {
  std::u32string piece(bytes.begin(), bytes.end());
  while (!piece.empty() && is_white_space(piece.back())) piece.pop_back();
  for (char32_t& letter : piece) {
    const bool is_capital = (letter >= U'A' && letter <= U'Z') || (letter >= U'À' && letter <= U'Þ' && letter != U'×');
    if (lower_case && is_capital) letter += U'a' - U'A';
  }
  return piece;
}

std::string short_name(ByteView slot) {
  Bytes name(slot.begin(), slot.begin() + kShortNameLength);
  name[0] = slot[0] == kFatDeletedSlot ? '_' : first_name_byte(slot);
  const std::u32string base =
      short_name_piece(ByteView(name).first(kBaseLength), (slot[kCaseFlags] & kLowerCaseBase) != 0);
  const std::u32string extension =
      short_name_piece(ByteView(name).subspan(kBaseLength), (slot[kCaseFlags] & kLowerCaseExtension) != 0);
  return encode_utf8(extension.empty() ? base : base + U'.' + extension);
}

DirEntry read_entry(ByteView slot, std::span<const ByteView> parts, bool is_fat32) {
  std::string name = parts_belong_to(slot, parts) ? long_name(parts) : "";
  const Cluster high_half = is_fat32 ? read_le16(slot, kClusterHigh) : 0;
  return {.name = name.empty() ? short_name(slot) : std::move(name),
          .modified = format_fat_datetime(read_le16(slot, kModifiedDate), read_le16(slot, kModifiedTime)),
          .first_cluster = high_half << 16 | read_le16(slot, kClusterLow),
          .size = read_le32(slot, kFileSize),
          .is_directory = (slot[kFatAttributes] & kDirectoryAttribute) != 0,
          .deleted = slot[0] == kFatDeletedSlot};
}

}  // namespace

std::vector<DirEntry> read_fat_dir_entries(ByteView directory, bool is_fat32) {
  std::vector<DirEntry> entries;
  std::vector<ByteView> long_name_parts;
  for (; directory.size() >= kSlotSize && directory[0] != kEndOfDirectory; directory = directory.subspan(kSlotSize)) {
    const ByteView slot = directory.first(kSlotSize);
    if (slot[kFatAttributes] == kFatLongNameAttributes) {
      long_name_parts.push_back(slot);
      continue;
    }
    if ((slot[kFatAttributes] & kVolumeLabelAttribute) == 0)
      entries.push_back(read_entry(slot, long_name_parts, is_fat32));
    long_name_parts.clear();
  }
  return entries;
}

}  // namespace morvane
