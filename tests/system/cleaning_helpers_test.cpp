#include <gmock/gmock.h>

#include "core/wipe/system_folders.h"
#include "rig/plain_user.h"
#include "rig/sandbox.h"
#include "rig/volumes.h"
#include "rig/wine.h"

namespace morvane::test {
namespace {

using testing::ElementsAre;

/// The two helper modes of a cleaning, started as a job starts them.
class CleaningHelpers : public SandboxTest {
 protected:
  /// Each gives the text of the result file.
  std::string on_linux(const std::string& mode, const std::string& target, const Words& names = {}) {
    return result_of(Words{built("morvane"), mode, target, work_.path()} + names);
  }

  std::string under(const Wine& wine, const std::string& mode, const std::string& target, const Words& names = {}) {
    return result_of(
        wine.command(Words{built_for_windows("morvane.exe"), mode, target, Wine::windows_path(work_.path())} + names));
  }

 private:
  std::string result_of(const Words& command) {
    put_file(work_ / "result.json", "");
    tool(command);
    return get_file(work_ / "result.json");
  }

  TempFolder work_;
};

TEST_F(CleaningHelpers, ScrubTheImagesOfOtherToolsOnBothSystems) {
  const Wine wine;
  const std::tuple<FsType, std::uint64_t, bool> cases[] = {{FsType::Fat12, 4096, false},
                                                           {FsType::Fat16, 512, false},
                                                           {FsType::Fat32, 512, false},
                                                           {FsType::Fat12, 512, true}};
  for (const auto& [type, sector_size, windows] : cases) {
    SCOPED_TRACE(fmt::format("{}, sectors of {}", enum_text(type), sector_size));
    const Image image(type, sector_size);
    image.mtools({"mmd", "::/album"});
    std::map<std::string, std::string> live;
    for (unsigned i = 0; i < 12; ++i) {
      const std::string folder = i % 4 == 0 ? "/" : "/album/";
      const std::string name = fmt::format("{}a photo to keep {}.jpg", folder, i);
      image.put(name, live[name] = noise(700 * i, i));
      image.put(fmt::format("{}a secret name {}.jpg", folder, i), "x");
    }
    image.mtools({"mdel", "::/a secret*", "::/album/a secret*"});
    wine.add_drive('e', "/nowhere", image.path());
    const auto scrub = [&] {
      return windows ? under(wine, "--scrub-names", R"(\\.\E:)") : on_linux("--scrub-names", image.path());
    };

    const std::string before = get_file(image.path());
    const std::string_view long_name("e\0t\0 \0n\0a\0", 10);
    ASSERT_TRUE(before.contains("SECRE") && before.contains(long_name));
    EXPECT_EQ(scrub(), R"({"result":{"namesRemoved":12,"entriesCleared":36},"error":null})");
    const std::string after = get_file(image.path());
    EXPECT_FALSE(after.contains("SECRE") || after.contains(long_name));
    const std::uint64_t end_of_fats = must(parse_boot_sector(as_bytes(before))).root_offset;
    EXPECT_EQ(before.compare(0, end_of_fats, after, 0, end_of_fats), 0);
    for (const auto& [name, content] : live) EXPECT_TRUE(image.mtools({"mtype", "::" + name}) == content) << name;
    EXPECT_EQ(image.complaints(), "");
    EXPECT_EQ(scrub(), R"({"result":{"namesRemoved":0,"entriesCleared":0},"error":null})");
  }
}

TEST_F(CleaningHelpers, RemoveLinksInSystemFoldersButNeverFollowOne) {
  const Wine wine;
  for (const bool windows : {false, true}) {
    const TempFolder root;
    put_file(root / "precious/file", "precious");
    put_file(root / ".Trashes/501/read-only", "12");
    tool({"chmod", "a-w", root / ".Trashes/501/read-only"});
    tool({"ln", "-s", root / "precious", root / ".Trash-1000"});
    tool({"mkdir", root / ".fseventsd"});
    tool({"ln", "-s", root / "precious", root / ".fseventsd/link"});
    EXPECT_EQ(write_record(list_system_folders(root.path())),
              R"x([{"name":".fseventsd","kind":"fsevents","label":"File-event log","bytes":0,"files":0},)x"
              R"x({"name":".Trashes","kind":"trash","label":"Trash (macOS)","bytes":2,"files":1}])x");

    const Words names{".Trash-1000", ".Trashes", ".fseventsd"};
    if (windows) {
      // Wine shows a link to a folder as a junction, but cannot remove it as Windows does.
      EXPECT_THAT(under(wine, "--remove-system-folders", Wine::windows_path(root.path()), names),
                  testing::StartsWith(R"x({"result":{"removed":["Trash (macOS)")x"));
    } else {
      EXPECT_EQ(
          on_linux("--remove-system-folders", root.path(), names),
          R"x({"result":{"removed":["Trash (macOS)","File-event log"],"failed":[],"needsAdmin":false},"error":null})x");
      EXPECT_THAT(names_in(root / ".fseventsd"), testing::IsEmpty());
    }
    EXPECT_THAT(names_in(root.path()), ElementsAre(".Trash-1000", ".fseventsd", "precious"));
    EXPECT_EQ(get_file(root / "precious/file"), "precious");
  }
}

TEST_F(CleaningHelpers, TellAFailureInTheResult) {
  EXPECT_EQ(on_linux("--scrub-names", "/nowhere"),
            R"x({"result":null,"error":"Error while scanning: No such file or directory (os error 2)"})x");

  const PlainUser user;
  const TempFolder root;
  put_file(root / ".Spotlight-V100/index", "x");
  tool(user.command(
      {user.install(built("morvane")), "--remove-system-folders", root.path(), user.home(), ".Spotlight-V100"}));
  EXPECT_EQ(get_file(user.home() + "/result.json"),
            R"x({"result":{"removed":[],"failed":["Spotlight index: Permission denied (os error 13)"],)x"
            R"("needsAdmin":true},"error":null})");
}

}  // namespace
}  // namespace morvane::test
