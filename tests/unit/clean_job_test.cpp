#include <gmock/gmock.h>

#include "core/wipe/leftovers.h"
#include "support/app_client.h"
#include "support/made_volume.h"
#include "support/pretend_disk.h"

namespace morvane::test {
namespace {

using Kind = Operation::Kind;
using testing::ElementsAre;
using testing::IsEmpty;

/// A FAT stick with a trash folder and one deleted name.
class CleanJobTest : public testing::Test {
 protected:
  CleanJobTest() {
    MadeVolume volume(FsType::Fat12, 100);
    put_text(volume.image, volume.root_offset(), fat_slot("\xE5SECRET", 0x20, 9, 9));
    disk_.images[TestSystem::device_of(disk_.mount())] = volume.image;
    put_file(disk_ / ".Trashes/photo", "x");
  }

  Json::Object request(std::string_view method = "fast") {
    return {{"mount", disk_.mount()}, {"method", method}, {"remove", Json::Array{".Trashes"}}};
  }

  Result<Json> clean(std::string_view method = "fast") {
    return app_.run_job("clean", "start_cleaning", request(method));
  }

  /// The events so far, without repeats.
  std::vector<std::string> steps() {
    std::vector<std::string> names;
    for (const Json& message : app_.messages()) {
      if (message.find("event")) names.push_back(member<std::string>(message, "event"));
    }
    names.erase(std::ranges::unique(names).begin(), names.end());
    return names;
  }

  std::string counted() { return member(must(app_.call("get_stats")), "total").dump(); }

  /// Runs `action` on the job's thread before each operation of `kind`; its failure becomes the operation's.
  void before_each(Kind kind, std::function<Result<>(const Operation&)> action) {
    disk_.intercept = [kind, action = std::move(action)](const Operation& next) -> Result<std::size_t> {
      if (next.kind == kind && !next.name.starts_with("statistics")) TRY(action(next));
      return next.length;
    };
  }

  PretendDisk disk_{kMiB, "FAT32"};
  LocalApp app_{disk_};
};

TEST_F(CleanJobTest, RemovesFoldersFillsCountsAndScrubs) {
  app_.state().last_search.lock()->emplace();
  must(app_.call("cancel_cleaning"));
  const Json finished = must(clean("safer"));
  EXPECT_EQ(
      finished.dump(),
      R"({"method":"safer","passesCompleted":3,"cleanedBytes":1048576,"totalWritten":3145728,"cancelled":false,)"
      R"("elapsedSecs":)" +
          member(finished, "elapsedSecs").dump() +
          R"x(,"leftBytes":0,"namesRemoved":1,"namesError":null,"foldersRemoved":["Trash (macOS)"],"foldersFailed":[]})x");
  EXPECT_THAT(steps(), ElementsAre("clean-prepare", "clean-progress", "clean-names", "clean-finished"));
  EXPECT_EQ(counted(), R"({"fast":0,"safer":1048576,"safest":0})");
  EXPECT_THAT(names_in(disk_.mount()), IsEmpty());
  EXPECT_FALSE(app_.state().last_search.lock()->has_value());
}

TEST_F(CleanJobTest, LeavesTheFoldersOfTheStartupDiskAndTheNamesOnNtfs) {
  EXPECT_THAT(must(app_.call("system_folders", request())).dump(), testing::HasSubstr(".Trashes"));
  disk_.startup_mount = disk_.mount();
  disk_.disks->front().file_system = "NTFS";
  EXPECT_EQ(must(app_.call("system_folders", request())).dump(), "[]");
  EXPECT_TRUE(member(must(clean()), "namesRemoved").is_null());
  EXPECT_THAT(steps(), ElementsAre("clean-progress", "clean-finished"));
  EXPECT_THAT(names_in(disk_.mount()), ElementsAre(".Trashes"));
}

TEST_F(CleanJobTest, ACancelCountsTheCompletedPassAndSkipsTheNames) {
  before_each(Kind::WriteFile, [&](const Operation& next) {
    if (next.bytes[0] == 0xFF) app_.state().cleaning_slot.cancel();
    return Result<>();
  });
  EXPECT_TRUE(member<bool>(must(clean("safest")), "cancelled"));
  EXPECT_THAT(steps(), ElementsAre("clean-prepare", "clean-progress", "clean-finished"));
  EXPECT_EQ(counted(), R"({"fast":0,"safer":0,"safest":1048576})");
}

TEST_F(CleanJobTest, AFailedFillEndsItButAFailedScrubDoesNot) {
  before_each(Kind::FlushFile, [](const Operation&) { return fail("bad sector"); });
  EXPECT_EQ(failure_of(clean()), "Error while cleaning: bad sector");
  EXPECT_THAT(steps(), ElementsAre("clean-prepare", "clean-progress", "clean-failed"));
  EXPECT_EQ(counted(), R"({"fast":0,"safer":0,"safest":0})");

  before_each(Kind::Write, [](const Operation&) { return fail("bad sector"); });
  const Json finished = must(clean());
  EXPECT_EQ(member(finished, "namesError"), Json("Error while scanning: bad sector"));
  EXPECT_TRUE(member(finished, "namesRemoved").is_null());
}

TEST_F(CleanJobTest, IsRefusedForAnUnknownDiskOrMethodAndBesideAScan) {
  EXPECT_EQ(failure_of(app_.call("start_cleaning", {{"mount", "X:"}, {"method", "fast"}})),
            "Disk X: is no longer available.");
  EXPECT_THAT(failure_of(app_.call("start_cleaning", request("Fast"))), testing::StartsWith("invalid args `method`"));
  must(app_.state().scan_slot.start("", [] {
    return [](const CancelFlag& cancel) { wait_until("the scan was stopped", [&] { return cancel.load(); }); };
  }));
  EXPECT_EQ(failure_of(app_.call("start_cleaning", request())), "Wait until the scan has finished.");
  EXPECT_THAT(steps(), IsEmpty());
}

TEST_F(CleanJobTest, WaitsForWhoeverWorksOnTheFillFilesAndCanBeCancelledThere) {
  std::optional<platform::Handle> claim = must(claim_fill_files(disk_, disk_.mount()));
  must(app_.call("start_cleaning", request()));
  EXPECT_EQ(failure_of(app_.call("start_cleaning", request())), "Cleaning is already running.");
  must(app_.call("cancel_cleaning"));
  EXPECT_TRUE(member<bool>(must(app_.await_job("clean")), "cancelled"));
  EXPECT_THAT(steps(), ElementsAre("clean-finished"));

  app_.state().cleaning_slot.wait();
  put_file(disk_ / ".Morvaning/Morvaning.x000", "takes room that the fill must reach");
  must(app_.call("start_cleaning", request()));
  claim.reset();
  EXPECT_EQ(member<int>(must(app_.await_job("clean")), "passesCompleted"), 1);
  EXPECT_THAT(names_in(disk_.mount()), IsEmpty());
}

TEST_F(CleanJobTest, AnotherStartOfTheProgramLeavesTheFilesOfARunningCleaning) {
  std::vector<std::string> seen;
  before_each(Kind::WriteFile, [&](const Operation&) {
    const LocalApp second_copy(disk_);
    seen = names_in(disk_.mount());
    return Result<>();
  });
  must(clean());
  EXPECT_THAT(seen, ElementsAre(".Morvaning.x000"));
}

TEST(Leftovers, TheStartRemovesFillFilesAndNothingElse) {
  PretendDisk disk(kMiB);
  for (const char* name : {".Morvaning.x000", ".Morvaning.xprobe", ".Morvaning.x001/in a folder", "Morvaning.x000",
                           ".Morvaning/Morvaning.x1000", ".Morvaning/notes"}) {
    put_file(disk / name, "x");
  }
  const LocalApp app(disk);
  EXPECT_THAT(names_in(disk.mount()), ElementsAre(".Morvaning", ".Morvaning.x001", "Morvaning.x000"));
  EXPECT_THAT(names_in(disk / ".Morvaning"), ElementsAre("notes"));
}

}  // namespace
}  // namespace morvane::test
