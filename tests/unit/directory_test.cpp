#include "core/volume/directory.h"

#include <gmock/gmock.h>

#include "support/made_volume.h"

namespace morvane::test {
namespace {

using Names = std::vector<std::string>;

/// The checksum of the short name "REPORT  TXT".
constexpr std::uint8_t kReportChecksum = 0xA3;

Names names_of(FsType type, const std::string& slots) {
  Names names;
  for (const DirEntry& entry : read_dir_entries(type, as_bytes(slots))) names.push_back(entry.name);
  return names;
}

std::string long_name_slot(std::u16string units, std::uint8_t checksum = kReportChecksum) {
  constexpr std::size_t kOffsets[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
  units.resize(13);
  Bytes slot(32);
  put_le(slot, 0, 1, 0xE5);
  put_le(slot, 11, 1, 0x0F);
  put_le(slot, 13, 1, checksum);
  for (std::size_t i = 0; i < units.size(); ++i) put_le(slot, kOffsets[i], 2, units[i]);
  return std::string(as_text(slot));
}

std::string with_byte(std::string slots, std::size_t offset, std::uint8_t value) {
  slots.at(offset) = static_cast<char>(value);
  return slots;
}

TEST(FatDirectory, NamesAnEntryByItsLongNameOnlyWhenThatBelongsToIt) {
  const std::string live = fat_slot("REPORT  TXT", 0x20, 2, 1);
  const std::string deleted = with_byte(live, 0, 0xE5);
  const std::string two_parts = long_name_slot(u"😀.txt") + long_name_slot(u"Annual report");
  const std::pair<std::string, Names> cases[] = {
      {two_parts + live, {"Annual report😀.txt"}},
      {two_parts + deleted + deleted, {"Annual report😀.txt", "_EPORT.TXT"}},
      {long_name_slot(u"other", kReportChecksum + 1) + live, {"REPORT.TXT"}},
      {long_name_slot(u"other", kReportChecksum + 1) + two_parts + deleted, {"_EPORT.TXT"}},
      {long_name_slot(u"") + live, {"REPORT.TXT"}},
      {two_parts + fat_slot("LABEL      ", 0x08, 0, 0) + live, {"REPORT.TXT"}},
      {with_byte(fat_slot("\xC4PFEL   TXT", 0, 2, 1), 12, 0x08), {"äpfel.TXT"}},
      {with_byte(live, 12, 0x10), {"REPORT.txt"}},
      {fat_slot("\x05X         ", 0, 2, 1), {"åX"}},
      {live + std::string(32, '\0') + live, {"REPORT.TXT"}},
      {live.substr(0, 31), {}},
  };
  for (const auto& [slots, names] : cases) EXPECT_EQ(names_of(FsType::Fat16, slots), names);
}

TEST(FatDirectory, OnlyFat32HasAnUpperHalfOfTheFirstCluster) {
  const std::string slot = fat_slot("A          ", 0, 0x12345, 1);
  EXPECT_EQ(read_dir_entries(FsType::Fat16, as_bytes(slot)).at(0).first_cluster, 0x2345);
  EXPECT_EQ(read_dir_entries(FsType::Fat32, as_bytes(slot)).at(0).first_cluster, 0x12345);
}

TEST(ExfatDirectory, PassesOverSetsThatAreNotWhole) {
  const std::string two_name_slots = exfat_slots({u"twenty units in here"});
  const std::string next = exfat_slots({.name = u"next", .deleted = true});
  const std::pair<std::string, Names> cases[] = {
      {two_name_slots + next, {"twenty units in here", "next"}},
      {with_byte(two_name_slots, 1, 1) + next, {"next"}},
      {with_byte(two_name_slots, 32, 0x40) + next, {"next"}},
      {with_byte(two_name_slots, 96, 0x41) + next, {"twenty units in", "next"}},
      {two_name_slots.substr(0, 127), {}},
      {std::string(32, '\0') + next, {}},
  };
  for (const auto& [slots, names] : cases) EXPECT_EQ(names_of(FsType::ExFat, slots), names);
}

TEST(FatTimestamp, IsARealMomentOrNothing) {
  const auto stamp = [](int year, int month, int day, int hour, int minute, int two_seconds) {
    return format_fat_datetime(static_cast<std::uint16_t>((year - 1980) << 9 | month << 5 | day),
                               static_cast<std::uint16_t>(hour << 11 | minute << 5 | two_seconds));
  };
  EXPECT_EQ(stamp(1980, 1, 1, 0, 0, 0), (Timestamp{"1980-01-01 00:00", 315'532'800}));
  EXPECT_EQ(stamp(2104, 2, 29, 23, 59, 30), (Timestamp{"2104-02-29 23:59", 4'233'772'799}));
  for (const auto& invalid : {stamp(2024, 0, 1, 0, 0, 0), stamp(2024, 13, 1, 0, 0, 0), stamp(2024, 1, 0, 0, 0, 0),
                              stamp(2100, 2, 29, 0, 0, 0), stamp(2024, 1, 1, 24, 0, 0), stamp(2024, 1, 1, 0, 60, 0)}) {
    EXPECT_EQ(invalid, std::nullopt);
  }
}

}  // namespace
}  // namespace morvane::test
