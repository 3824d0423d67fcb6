#include "core/wipe/scrub.h"

#include <gmock/gmock.h>

#include <set>

#include "core/volume/directory.h"
#include "support/made_volume.h"
#include "support/results.h"
#include "support/test_system.h"

namespace morvane::test {
namespace {

using Kind = Operation::Kind;

constexpr const char* kDevice = "stick";
constexpr const char* kInUse = "The disk is in use. Close the files and programs that use it and try again.";

std::string blanked(std::string slots) {
  for (std::size_t i = 0; i < slots.size(); ++i) slots[i] = i % kSlotSize == 0 ? slots[i] : '\0';
  return slots;
}

/// A volume of either family with clusters of 512 bytes, and the slots to put on it.
struct Stick : MadeVolume {
  explicit Stick(FsType type) : MadeVolume(type, 200), exfat(type == FsType::ExFat) {}

  [[nodiscard]] std::string entry(Cluster first, std::uint64_t clusters, bool is_directory, bool contiguous) const {
    const auto size = static_cast<std::uint32_t>(512 * clusters);
    if (exfat) return exfat_slots({u"live", first, size, is_directory, false, contiguous});
    return fat_slot("LIVE       ", is_directory ? kDirectoryAttribute : 0x20, first, is_directory ? 0 : size);
  }
  [[nodiscard]] std::string file(Cluster first, std::uint64_t clusters = 1) const {
    return entry(first, clusters, false, false);
  }
  [[nodiscard]] std::string folder(Cluster first) const { return entry(first, 1, true, false); }
  /// Three slots for one name.
  [[nodiscard]] std::string deleted(Cluster first = 99, bool is_directory = false) const {
    if (exfat) return exfat_slots({.name = u"secret", .first = first, .is_directory = is_directory, .deleted = true});
    const std::string long_name = fat_slot("\xE5long name", kFatLongNameAttributes, 0, 0);
    return long_name + long_name +
           fat_slot(
               "\xE5"
               "ECRET  TXT",
               is_directory ? kDirectoryAttribute : 0x20, first, 9);
  }

  /// Behind the slot of the exFAT bitmap.
  void put_root(std::string_view slots) { put_text(image, root_offset() + (exfat ? kSlotSize : 0), slots); }
  void put_chain(std::vector<Cluster> chain, std::string content) {
    content.resize(512 * chain.size());
    chain.push_back(0xFFFFFFFF);
    for (std::size_t i = 0; i + 1 < chain.size(); ++i) {
      link(chain[i], static_cast<std::uint32_t>(chain[i + 1]));
      put(chain[i], content.substr(512 * i, 512));
    }
  }

  bool exfat;
};

/// The same small tree before and after its scrub: 4 names in 12 slots, and 4 slots behind an end marker.
Bytes tree(FsType type, bool scrubbed) {
  Stick stick(type);
  const auto gone = [&](const std::string& slots) { return scrubbed ? blanked(slots) : slots; };
  stick.put_root(gone(stick.deleted()) + stick.folder(10) + gone(stick.deleted(30, true)) + stick.folder(10));
  stick.put(30, stick.deleted());
  stick.put_chain({20, 22}, std::string(1024, stick.exfat ? '\x05' : '\xE5'));

  // A deleted name across the first two clusters, the end in the third, and stale slots from there into the fourth.
  std::string slots;
  while (slots.size() < 15 * kSlotSize) slots += stick.file(20, 2);
  slots += gone(stick.deleted()) + stick.folder(40);
  while (slots.size() < 33 * kSlotSize) slots += stick.file(0, 0);
  const std::string stale = std::string(1, '\0') + "stale";
  slots += scrubbed ? "" : stale;
  slots.resize(47 * kSlotSize);
  slots += scrubbed ? "" : stick.deleted();
  stick.put_chain({10, 14, 15, 12}, slots);

  const std::string kept =
      stick.exfat ? "" : fat_slot("..         ", kDirectoryAttribute, 10, 0) + fat_slot("\x05LIVE", 0, 0, 0);
  stick.put_chain({40}, kept + blanked(stick.deleted()) + gone(stick.deleted()) + stick.file(20, 2));
  return stick.image;
}

TEST(Scrub, ChangesTheDeletedSlotsAndNothingElseAndOnlyOnce) {
  for (const FsType type : {FsType::Fat12, FsType::Fat32, FsType::ExFat}) {
    SCOPED_TRACE(enum_text(type));
    TestSystem system;
    system.images[kDevice] = tree(type, false);
    EXPECT_EQ(write_record(must(scrub_names(system, kDevice))), R"({"namesRemoved":4,"entriesCleared":16})");
    EXPECT_TRUE(system.images[kDevice] == tree(type, true));

    system.intercept = [](const Operation& next) {
      EXPECT_NE(next.kind, Kind::Write);
      return next.length;
    };
    EXPECT_EQ(must(scrub_names(system, kDevice)).entries_cleared, 0);
  }
}

TEST(Scrub, AFailureAtAnyPointIsToldAndLeavesEveryLiveByte) {
  for (const FsType type : {FsType::Fat12, FsType::Fat32, FsType::ExFat}) {
    const Bytes before = tree(type, false);
    const Bytes after = tree(type, true);
    std::set<Kind> failed;
    for (int steps = 0;; ++steps) {
      TestSystem system;
      Bytes& image = system.images[kDevice] = before;
      int to_go = steps;
      Kind failing{};
      // A sector at a time, so that the failure also falls inside a region.
      system.intercept = [&](const Operation& next) -> Result<std::size_t> {
        if (to_go-- != 0) return next.kind == Kind::Write ? 512 : next.length;
        failed.insert(failing = next.kind);
        return fail("bad sector");
      };
      const DiskResult<ScrubResult> outcome = scrub_names(system, kDevice);
      const bool complete = image == after;
      if (to_go >= 0) {
        EXPECT_TRUE(outcome && complete);
        break;
      }
      EXPECT_TRUE(outcome
                      ? complete && !failed.contains(Kind::Flush)
                      : failure_of(outcome) == (failing == Kind::Lock ? kInUse : "Error while scanning: bad sector"))
          << "step " << steps;
      for (std::size_t sector = 0; sector < image.size(); sector += 512) {
        const auto of = [&](const Bytes& bytes) { return as_text(bytes).substr(sector, 512); };
        ASSERT_TRUE(of(image) == of(before) || of(image) == of(after)) << "step " << steps;
      }
    }
    EXPECT_THAT(failed, testing::IsSupersetOf({Kind::Read, Kind::Lock, Kind::Write, Kind::Flush}));
  }
}

TEST(Scrub, WritesNothingOnADamagedVolume) {
  struct Case {
    const char* what;
    /// Gives the live entries of the root.
    std::function<std::string(Stick&)> damage;
    bool exfat_only = false;
  };
  const Case cases[] = {
      {"a folder starts inside a file", [](Stick& s) { return s.folder(11) + s.file(10, 3); }},
      {"a folder's chain joins a file's", [](Stick& s) { return s.link(20, 12), s.file(10, 3) + s.folder(20); }},
      {"a file's chain is longer than its size", [](Stick& s) { return s.file(10, 1) + s.folder(12); }},
      {"a file's chain is lost", [](Stick& s) { return s.file(19, 2) + s.folder(20); }},
      {"the file lies deeper than the scrub goes",
       [](Stick& s) {
         for (Cluster level = 50; level < 90; ++level) s.put_chain({level}, s.folder(level + 1));
         s.put_chain({90}, s.file(10, 3));
         return s.folder(11) + s.folder(50);
       }},
      {"a folder's chain joins another's", [](Stick& s) { return s.link(21, 20), s.folder(20) + s.folder(21); }},
      {"a folder's chain leads to a free cluster", [](Stick& s) { return s.link(20, 30), s.folder(20); }},
      {"a folder's chain leaves the volume", [](Stick& s) { return s.link(20, 202), s.folder(20); }},
      {"a folder starts outside the volume", [](Stick& s) { return s.folder(202); }},
      {"a folder's run leaves the volume", [](Stick& s) { return s.use(201), s.entry(201, 2, true, true); }, true},
      {"a file's run covers a folder", [](Stick& s) { return s.entry(12, 9, false, true) + s.folder(20); }, true},
      {"a folder has two lengths",
       [](Stick& s) { return s.use(21), s.entry(20, 1, true, true) + s.entry(20, 2, true, true); }, true},
      {"a folder is the bitmap", [](Stick& s) { return s.folder(3); }, true},
      {"a folder lies in the up-case table",
       [](Stick& s) {
         Bytes slot(kSlotSize);
         slot[0] = 0x82;
         put_le(slot, 20, 4, 10);
         return std::string(as_text(slot)) + s.folder(12);
       },
       true}};
  for (const FsType type : {FsType::Fat12, FsType::Fat32, FsType::ExFat}) {
    for (const auto& [what, damage, exfat_only] : cases) {
      if (exfat_only && type != FsType::ExFat) continue;
      SCOPED_TRACE(fmt::format("{}: {}", enum_text(type), what));
      Stick stick(type);
      // Read as a directory, each cluster of the file ends at once and has much to clear behind that.
      const std::string content = '\0' + std::string(511, 'x');
      stick.put_chain({10, 11, 12}, content + content + content);
      stick.put_chain({20}, stick.deleted());
      stick.put_root(stick.deleted() + damage(stick));

      TestSystem system;
      system.images[kDevice] = stick.image;
      EXPECT_THAT(failure_of(scrub_names(system, kDevice)), testing::HasSubstr("needs repair"));
      EXPECT_TRUE(system.images[kDevice] == stick.image);
    }
  }
}

TEST(Scrub, GoesThirtyTwoLevelsDownAndSurvivesALoop) {
  Stick stick(FsType::Fat32);
  stick.put_root(stick.folder(11));
  for (Cluster level = 1; level <= 33; ++level) {
    stick.put_chain({10 + level}, stick.deleted() + stick.folder(level == 33 ? 11 : 11 + level));
  }
  TestSystem system;
  system.images[kDevice] = stick.image;
  EXPECT_EQ(must(scrub_names(system, kDevice)).names_removed, 32);
}

TEST(Scrub, KeepsTheRestOfTheSectorInWhichAFixedRootEnds) {
  // The root ends inside a sector of either size, and in a sector of 4096 bytes not even at a multiple of 512.
  constexpr std::uint64_t kRootSlots = 495;
  for (const std::uint64_t sector : {512, 4096}) {
    SCOPED_TRACE(sector);
    MadeVolume volume(FsType::Fat12, 200, sector, sector);
    put_le(volume.image, 17, 2, kRootSlots);
    const std::uint64_t root_end = volume.layout.root_offset + kRootSlots * kSlotSize;
    put_text(volume.image, root_end - kSlotSize, std::string(2 * kSlotSize, 'x'));
    TestSystem system;
    system.images[kDevice] = volume.image;
    must(scrub_names(system, kDevice));
    put_text(volume.image, root_end - kSlotSize, std::string(kSlotSize, '\0'));
    EXPECT_TRUE(system.images[kDevice] == volume.image);
  }
}

TEST(Scrub, ARefusedLockMeansInUseOrNeedsRights) {
  const std::pair<ErrorKind, std::string> cases[] = {
      {ErrorKind::InUse, kInUse},
      {ErrorKind::Other, kInUse},
      {ErrorKind::NotFound, kInUse},
      {ErrorKind::PermissionDenied, "Administrator rights are needed to read stick."}};
  for (const auto& [kind, sentence] : cases) {
    TestSystem system;
    system.images[kDevice] = tree(FsType::ExFat, false);
    system.intercept = [&](const Operation& next) -> Result<std::size_t> {
      EXPECT_NE(next.kind, Kind::Write);
      if (next.kind == Kind::Lock) return std::unexpected(Error{"refused", kind});
      return next.length;
    };
    const DiskResult<ScrubResult> outcome = scrub_names(system, kDevice);
    EXPECT_EQ(failure_of(outcome), sentence);
    EXPECT_EQ(needs_admin(outcome), kind == ErrorKind::PermissionDenied);
  }
}

}  // namespace
}  // namespace morvane::test
