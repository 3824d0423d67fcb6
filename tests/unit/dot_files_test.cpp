#include "core/wipe/dot_files.h"

#include <gmock/gmock.h>

#include "support/app_client.h"
#include "support/busy_slot.h"
#include "support/test_system.h"

namespace morvane::test {
namespace {

using namespace std::string_literals;

const std::string kAppleDouble = "\0\5\x16\7metadata"s;

TEST(DotFiles, AreCountedByNameAndRemovedOnlyWhenTheyAreAppleDouble) {
  enum class Fate { Ignored, Left, Removed };
  const std::tuple<std::string, std::string, Fate> files[] = {
      {"._a", kAppleDouble, Fate::Removed},
      {"deep/er/._größe 😀", kAppleDouble.substr(0, 4), Fate::Removed},
      {"._folder/._inside", kAppleDouble, Fate::Removed},
      {"other/$Recycle.Bin/._b", kAppleDouble, Fate::Removed},
      {"._empty", "", Fate::Left},
      {"._short", kAppleDouble.substr(0, 3), Fate::Left},
      {"._single", "\0\5\x16\0metadata"s, Fate::Left},
      {"._", kAppleDouble, Fate::Ignored},
      {"a._b", kAppleDouble, Fate::Ignored},
      {".Spotlight-V100/._a", kAppleDouble, Fate::Ignored},
      {".fseventsd/._a", kAppleDouble, Fate::Ignored},
      {".DocumentRevisions-V100/._a", kAppleDouble, Fate::Ignored},
      {"System Volume Information/below/._a", kAppleDouble, Fate::Ignored},
      {"$RECYCLE.BIN/._a", kAppleDouble, Fate::Ignored},
      {"deep/lost+found/._a", kAppleDouble, Fate::Ignored}};
  const TempFolder disk;
  for (const auto& [path, content, fate] : files) put_file(disk / path, content);
  TestSystem system;
  system.disks.emplace();
  LocalApp app(system);

  const Json::Object mount{{"mount", disk.path()}};
  EXPECT_EQ(must(app.call("count_dot_files", mount)).dump(), R"({"count":7,"bytes":55,"truncated":false})");
  EXPECT_EQ(must(app.call("clean_dot_files", mount)).dump(), R"({"removed":4,"removedBytes":40,"left":3})");
  for (const auto& [path, content, fate] : files) {
    EXPECT_EQ(platform::read_file(disk / path).value_or("gone"), fate == Fate::Removed ? "gone" : content) << path;
  }
  EXPECT_EQ(must(app.call("count_dot_files", {{"mount", disk / "missing"}})).dump(),
            R"({"count":0,"bytes":0,"truncated":false})");
}

TEST(DotFiles, CountingStopsAtTheEntryLimitOrWhenCancelled) {
  const TempFolder disk;
  for (const char* path : {"._a", "photo", "folder/._b", "folder/._c"}) put_file(disk / path, "");
  const std::tuple<bool, std::uint64_t, std::uint64_t, bool> cases[] = {
      {false, 5, 3, false}, {false, 4, 2, true}, {true, 5, 0, true}};
  for (const auto& [cancelled, limit, count, truncated] : cases) {
    const DotFileCount found = count_dot_files_walk(disk.path(), CancelFlag(cancelled), limit);
    EXPECT_EQ(std::pair(found.count, found.truncated), std::pair(count, truncated)) << limit;
  }
}

TEST(DotFiles, StayOnTheStartupDiskAndWhileAJobRuns) {
  const TempFolder startup;
  const TempFolder stick;
  put_file(startup / "._a", kAppleDouble);
  put_file(stick / "._a", kAppleDouble);
  TestSystem system;
  system.disks.emplace();
  system.startup_mount = startup.path();
  LocalApp app(system);

  EXPECT_TRUE(must(app.call("count_dot_files", {{"mount", startup.path()}})).is_null());
  EXPECT_EQ(failure_of(app.call("clean_dot_files", {{"mount", startup.path()}})),
            "Not available for the startup disk.");
  const BusySlot busy(app.state().scan_slot);
  for (const TempFolder* disk : {&startup, &stick}) {
    EXPECT_EQ(failure_of(app.call("clean_dot_files", {{"mount", disk->path()}})),
              "Wait until cleaning or the scan has finished.");
    EXPECT_EQ(get_file(*disk / "._a"), kAppleDouble);
  }
  EXPECT_EQ(member<int>(must(app.call("count_dot_files", {{"mount", stick.path()}})), "count"), 1);
}

}  // namespace
}  // namespace morvane::test
