/*
 * Counts and removes "._" files on a real ext4 volume, and checks that nothing beyond the volume
 * is touched. The fixture surrounds one removable file with links that lead out of the disk or
 * back up into it. The same expectations then run in this process and through the Windows program
 * under Wine. The last test takes the disk away in the middle of a removal, to see that the file
 * is reported as left.
 */
#include "core/wipe/dot_files.h"

#include <fcntl.h>
#include <gmock/gmock.h>

#include <csignal>

#include "base/scope_exit.h"
#include "rig/sandbox.h"
#include "rig/volumes.h"
#include "rig/wine.h"

namespace morvane::test {
namespace {

// The length is given because the first byte is zero: a view made from the bare literal would be
// empty.
constexpr std::string_view kAppleDouble{"\0\5\x16\7", 4};

/// A disk with one "._" file of its own, and links to a folder elsewhere that holds another.
class DotFileLinks : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    // A skip or failure in the base SetUp doesn't end this function, so without this check the
    // mounting would go ahead.
    if (IsSkipped() || HasFailure()) return;
    disk.emplace(Image(16 * kMiB, {"mkfs.ext4", "-q"}), "ext4");
    put_file(*disk / "folder/._own", kAppleDouble);
    put_file(elsewhere / "._foreign", kAppleDouble);
    tool({"ln", "-s", elsewhere.path(), *disk / "link"});
    // This link has a matching name itself, while "loop" leads back to the root of the disk, where
    // a walk that followed it would go round.
    tool({"ln", "-s", elsewhere.path(), *disk / "._link"});
    tool({"ln", "-s", "..", *disk / "folder/loop"});
  }

  // Counts first, since cleaning leaves nothing to count. The unchanged names at the top show that
  // "._link" itself stays, and the foreign file shows that no link was followed.
  void expect_only_its_own_file_goes(AppClient& app, const std::string& mount) {
    const std::vector<std::string> names = names_in(disk->path());
    EXPECT_EQ(must(app.call("count_dot_files", {{"mount", mount}})).dump(),
              R"({"count":1,"bytes":4,"truncated":false})");
    EXPECT_EQ(must(app.call("clean_dot_files", {{"mount", mount}})).dump(),
              R"({"removed":1,"removedBytes":4,"left":0})");
    EXPECT_THAT(names_in(*disk / "folder"), testing::ElementsAre("loop"));
    EXPECT_EQ(names_in(disk->path()), names);
    EXPECT_EQ(get_file(elsewhere / "._foreign"), kAppleDouble);
  }

  TempFolder elsewhere;
  std::optional<LoopMount> disk;
};

TEST_F(DotFileLinks, AreNeverFollowedNorAreMountPoints) {
  tool({"ln", "-s", elsewhere / "._foreign", *disk / "._file link"});
  // Here the foreign file lies behind a real folder, not a link, so only the change of volume can
  // hold the walk back.
  tool({"mount", "--mkdir", "--bind", elsewhere.path(), *disk / "mounted"});
  const ScopeExit unbind([&] { run({"umount", *disk / "mounted"}); });
  platform::System system;
  LocalApp app(system);
  expect_only_its_own_file_goes(app, disk->path());
}

TEST_F(DotFileLinks, AreNeverFollowedUnderWine) {
  const Wine wine;
  wine.add_drive('e', disk->path());
  RemoteApp app(wine.headless());
  expect_only_its_own_file_goes(app, "E:\\");
}

using DotFileRemoval = SandboxTest;

TEST_F(DotFileRemoval, ADiskThatGoesAwayDoesNotCountAsRidOfThem) {
  // These are static because a signal handler can't be a lambda with captures.
  static const TempFolder folder;
  static const std::string disk = folder / "disk";
  static const std::string gone = folder / "gone";
  put_file(disk + "/._a", std::string("\0\5\x16\7", 4));
  // The lease refuses the removal's look into the file, and its signal takes the disk away at that very moment.
  const platform::Handle file = open_for_reading(disk + "/._a");
  // Set before the lease is taken, as SIGIO ends a process that has no handler for it.
  std::signal(SIGIO, [](int) { std::rename(disk.c_str(), gone.c_str()); });
  ASSERT_EQ(fcntl(static_cast<int>(file.native()), F_SETLEASE, F_WRLCK), 0);

  // The file still exists under the new folder name, so it counts as left, not as removed.
  EXPECT_EQ(write_record(clean_dot_files_worker(disk)), R"({"removed":0,"removedBytes":0,"left":1})");
  EXPECT_THAT(names_in(gone), testing::ElementsAre("._a"));
}

}  // namespace
}  // namespace morvane::test
