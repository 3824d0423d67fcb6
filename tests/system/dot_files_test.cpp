#include <gmock/gmock.h>

#include "base/scope_exit.h"
#include "rig/sandbox.h"
#include "rig/volumes.h"
#include "rig/wine.h"

namespace morvane::test {
namespace {

constexpr std::string_view kAppleDouble{"\0\5\x16\7", 4};

/// A disk with one "._" file of its own, and links to a folder elsewhere that holds another.
class DotFileLinks : public SandboxTest {
 protected:
  void SetUp() override {
    SandboxTest::SetUp();
    if (IsSkipped() || HasFailure()) return;
    disk.emplace(Image(16 * kMiB, {"mkfs.ext4", "-q"}), "ext4");
    put_file(*disk / "folder/._own", kAppleDouble);
    put_file(elsewhere / "._foreign", kAppleDouble);
    tool({"ln", "-s", elsewhere.path(), *disk / "link"});
    tool({"ln", "-s", elsewhere.path(), *disk / "._link"});
    tool({"ln", "-s", "..", *disk / "folder/loop"});
  }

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

}  // namespace
}  // namespace morvane::test
