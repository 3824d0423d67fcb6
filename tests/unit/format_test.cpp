#include "core/wipe/format.h"

#include <gmock/gmock.h>

#include "base/text.h"
#include "core/wipe/format_options.h"
#include "support/app_client.h"
#include "support/busy_slot.h"
#include "support/test_system.h"

namespace morvane::test {
namespace {

using platform::PlatformDisk;

constexpr std::uint64_t kLargestFat32 = 34'359'738'368;

PlatformDisk disk(const std::string& mount, const std::string& name, std::uint64_t size = kLargestFat32) {
  return {.name = name, .file_system = "exfat", .mount_point = mount, .total_bytes = size};
}

/// A system whose formatter only notes what it is asked for.
struct NotingSystem : TestSystem {
  NotingSystem() {
    disks = {disk("system", "System"), disk("stick", "OLD"), disk("large", "BACKUP", kLargestFat32 + 1)};
    startup_mount = "system";
  }

  Result<> format_disk_worker(const platform::FormatJob& job) override {
    jobs.push_back(job);
    return outcome;
  }

  std::vector<platform::FormatJob> jobs;
  Result<> outcome;
};

TEST(UpperCase, FollowsUnicodesFullMappingWithoutTheRulesOfOneLanguage) {
  const std::pair<std::string_view, std::string_view> cases[] = {{"straße 1-a", "STRASSE 1-A"},
                                                                 {"iıÿµ", "IIŸΜ"},
                                                                 {"фото ς", "ФОТО Σ"},
                                                                 {"ﬃǅ", "FFIǄ"},
                                                                 {"\u1FB3", "\u0391\u0399"},
                                                                 {"\u0390", "\u0399\u0308\u0301"},
                                                                 {"\U00010428写\u0307", "\U00010400写\u0307"}};
  for (const auto& [text, upper] : cases) EXPECT_EQ(to_upper(text), upper);
}

TEST(VolumeLabel, IsFilteredThenCapitalisedThenTrimmedAndCut) {
  const std::array<std::string_view, 3> cases[] = {
      {"exfat", "  My Photos: 2024/05  ", "My Photos 20240"},
      {"exfat", "😀😀😀😀😀😀😀😀ääääääää", "😀😀😀😀😀😀😀😀äääääää"},
      {"exfat", " . \u3000/", "Untitled"},
      {"fat32", "usb stick 2024", "USB STICK 2"},
      {"fat32", "abcdefghij kl", "ABCDEFGHIJ"},
      {"fat32", "großes maß", "GROSSES MAS"},
      {"fat32", "", "UNTITLED"},
      {"ntfs", "a\"'*+,./:;<=>?[\\]|\x1F\x7F\u009Fb", "ab"},
      {"ntfs", "\u00A0Tom’s (A&B)_-!~$ 0123456789012345678", "Tom’s (A&B)_-!~$ 012345678901234"}};
  for (const auto& [id, name, label] : cases) {
    EXPECT_EQ(sanitize_volume_label(must(check_fat32_size(0, id)), name), label) << name;
  }
}

TEST(FormatOptions, DependOnTheDiskAndNeverFail) {
  const std::string exfat =
      R"({"id":"exfat","label":"exFAT","note":"Works on Mac, Windows and Linux; files larger than 4 GB. )"
      R"(Best choice for USB sticks and external disks.","maxName":15,"uppercase":false},)";
  const std::string fat32 =
      R"json({"id":"fat32","label":"FAT32 (MS-DOS)","note":"Works almost everywhere, also in cars, TVs and cameras. )json"
      R"(Files up to 4 GB.","maxName":11,"uppercase":true},)";
  const std::string ntfs =
      R"({"id":"ntfs","label":"NTFS","note":"Windows. A Mac can read it but not write to it.","maxName":32,)"
      R"("uppercase":false})";
  const std::tuple<const char*, std::string, Json, Json> cases[] = {
      {"stick", exfat + fat32 + ntfs, nullptr, nullptr},
      {"large", exfat + ntfs, nullptr,
       "FAT32 is only offered for disks up to 32 GB; larger FAT32 disks become very slow on a Mac. "
       "exFAT works on Mac, Windows and Linux."},
      {"system", "", "The startup disk cannot be formatted.", nullptr},
      {"gone", "", "Disk gone is no longer available.", nullptr}};
  NotingSystem system;
  LocalApp app(system);
  for (const auto& [mount, options, reason, notice] : cases) {
    EXPECT_EQ(must(app.call("format_options", {{"mount", mount}})).dump(),
              fmt::format(
                  R"({{"options":[{}],"reason":{},"wholeDisk":false,"deviceName":null,"otherVolumes":[],"notice":{}}})",
                  options, reason.dump(), notice.dump()));
  }
}

TEST(FormatDisk, RefusesBeforeTheFormatterRunsOrTheLastSearchIsCleared) {
  NotingSystem system;
  LocalApp app(system);
  *app.state().last_search.lock() = FoundFiles{};
  const auto format = [&](const char* mount, const char* fs) {
    return failure_of(app.call("format_disk", {{"mount", mount}, {"fs", fs}, {"name", "usb: stick"}}));
  };

  EXPECT_EQ(format("gone", "zfs"), "Disk gone is no longer available.");
  EXPECT_EQ(format("system", "zfs"), "The startup disk cannot be formatted.");
  EXPECT_EQ(format("stick", "FAT32"), "File system FAT32 is not available on this system.");
  EXPECT_EQ(format("large", "fat32"), "FAT32 is only possible for disks up to 32 GB. Choose exFAT for this disk.");
  for (JobSlot* slot : {&app.state().cleaning_slot, &app.state().scan_slot}) {
    const BusySlot busy(*slot);
    EXPECT_EQ(format("stick", "exfat"), "Wait until cleaning or the scan has finished.");
  }
  EXPECT_TRUE(system.jobs.empty());
  EXPECT_TRUE(app.state().last_search.lock()->has_value());

  system.outcome = fail("The formatter says no.");
  EXPECT_EQ(format("stick", "fat32"), "The formatter says no.");
  ASSERT_EQ(system.jobs.size(), 1);
  EXPECT_EQ(system.jobs[0].label, "USB STICK");
  EXPECT_FALSE(app.state().last_search.lock()->has_value());
}

TEST(FormatDisk, FindsItsOwnDiskAgainAndNeverAnotherOfTheSameName) {
  const PlatformDisk namesake = disk("large", "BACKUP");
  const struct {
    /// What is listed from the third look on; before that only the namesake is.
    std::vector<PlatformDisk> listed;
    std::optional<std::string> found;
    int waited_ms;
  } cases[] = {{{namesake, disk("new", "BACKUP"), disk("stick", "not read yet")}, "stick", 1800},
               {{namesake, disk("moved", "BACKUP")}, "moved", 1800},
               {{namesake, disk("new", "Backup")}, std::nullopt, 5800}};
  for (const auto& [listed, found, waited_ms] : cases) {
    NotingSystem system;
    std::chrono::milliseconds waited{};
    int looks = 0;
    const FormatResult result =
        must(format_and_find_again(system, {.mount_point = "stick", .label = "BACKUP"}, [&](auto time) {
          waited += time;
          system.disks = ++looks < 3 ? std::vector{namesake} : listed;
        }));
    EXPECT_EQ(result.mount_point, found);
    EXPECT_EQ(waited.count(), waited_ms);
  }
}

}  // namespace
}  // namespace morvane::test
