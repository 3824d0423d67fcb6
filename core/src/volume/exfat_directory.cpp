#include "base/text.h"
#include "core/volume/directory.h"

// An exFAT entry is a set of slots: the file, its stream extension, then the pieces of its name.

namespace morvane {
namespace {

/// The types of the slots without their in-use bit.
constexpr std::uint8_t kFileSlot = kExfatDeletedFile;
constexpr std::uint8_t kStreamSlot = 0x40;
constexpr std::uint8_t kNameSlot = 0x41;

/// The types of slots in use that name their clusters in the same place as a stream extension.
constexpr std::uint8_t kUpCaseTableSlot = 0x82;
constexpr std::uint8_t kVendorDataSlot = 0xE1;

constexpr std::size_t kSecondaryCount = 1;
constexpr std::size_t kFileAttributes = 4;
constexpr std::size_t kModifiedTime = 12;
constexpr std::size_t kModifiedDate = 14;

constexpr std::size_t kStreamFlags = 1;
constexpr std::uint8_t kNoFatChain = 0x02;
constexpr std::size_t kNameLength = 3;
constexpr std::size_t kStreamFirstCluster = 20;
constexpr std::size_t kDataLength = 24;

constexpr std::size_t kNameUnits = 2;

/// The whole entry set that begins at the first of `slots`; empty when none does.
ByteView entry_set_at(ByteView slots) {
  constexpr std::size_t kSmallestSet = 3 * kSlotSize;
  const std::uint8_t in_use = slots[0] & kExfatInUse;
  const std::size_t size = (1 + slots[kSecondaryCount]) * kSlotSize;
  const bool is_set = slots[0] == (kFileSlot | in_use) && size >= kSmallestSet && size <= slots.size() &&
                      slots[kSlotSize] == (kStreamSlot | in_use);
  return slots.first(is_set ? size : 0);
}

DirEntry read_entry(ByteView set) {
  const std::uint8_t in_use = set[0] & kExfatInUse;
  const ByteView stream = set.subspan(kSlotSize);
  std::u16string name;
  for (ByteView slot = stream.subspan(kSlotSize); !slot.empty() && slot[0] == (kNameSlot | in_use);
       slot = slot.subspan(kSlotSize)) {
    for (std::size_t offset = kNameUnits; offset < kSlotSize; offset += 2) name += char16_t{read_le16(slot, offset)};
  }
  return {.name = utf16_to_utf8(name.substr(0, stream[kNameLength])),
          .modified = format_fat_datetime(read_le16(set, kModifiedDate), read_le16(set, kModifiedTime)),
          .first_cluster = read_le32(stream, kStreamFirstCluster),
          .size = read_le64(stream, kDataLength),
          .is_directory = (set[kFileAttributes] & kDirectoryAttribute) != 0,
          .deleted = in_use == 0,
          .contiguous = (stream[kStreamFlags] & kNoFatChain) != 0};
}

}  // namespace

std::vector<DirEntry> read_exfat_dir_entries(ByteView directory) {
  std::vector<DirEntry> entries;
  while (directory.size() >= kSlotSize && directory[0] != kEndOfDirectory) {
    const ByteView set = entry_set_at(directory);
    if (!set.empty()) entries.push_back(read_entry(set));
    directory = directory.subspan(std::max(set.size(), kSlotSize));
  }
  return entries;
}

std::vector<DirEntry> read_exfat_system_entries(ByteView directory) {
  std::vector<DirEntry> entries;
  for (; directory.size() >= kSlotSize && directory[0] != kEndOfDirectory; directory = directory.subspan(kSlotSize)) {
    if (std::optional<DirEntry> entry = read_exfat_system_slot(directory)) entries.push_back(*std::move(entry));
  }
  return entries;
}

std::optional<DirEntry> read_exfat_system_slot(ByteView slot) {
  const std::uint8_t type = slot[0];
  if (type != kExfatBitmapSlot && type != kUpCaseTableSlot && type != kVendorDataSlot) return std::nullopt;
  return DirEntry{.first_cluster = read_le32(slot, kStreamFirstCluster),
                  .size = read_le64(slot, kDataLength),
                  .contiguous = type == kVendorDataSlot && (slot[kStreamFlags] & kNoFatChain) != 0};
}

}  // namespace morvane
