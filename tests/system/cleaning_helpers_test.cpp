#include <gmock/gmock.h>

#include "core/volume/directory.h"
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

/// Files to keep and files with secret names, by path; a third of each in the root, the rest in a folder.
struct Files {
  Files() {
    for (unsigned i = 0; i < 12; ++i) {
      const std::string folder = i % 4 == 0 ? "/" : "/album/";
      kept[fmt::format("{}a photo to keep {}.jpg", folder, i)] = noise(700 * i, i);
      secret.push_back(fmt::format("{}a secret name {}.jpg", folder, i));
    }
  }

  /// Writes them all and deletes the secret ones: on FAT with mtools, on exFAT through the driver.
  void write_then_delete(const Image& image, FsType type) const {
    if (type != FsType::ExFat) {
      image.mtools({"mmd", "::/album"});
      for (const auto& [path, content] : kept) image.put(path, content);
      for (const std::string& path : secret) image.put(path, "x");
      image.mtools({"mdel", "::/a secret*", "::/album/a secret*"});
      return;
    }
    const LoopMount stick(image);
    for (const auto& [path, content] : kept) put_file(stick.path() + path, content);
    for (const std::string& path : secret) put_file(stick.path() + path, "x");
    for (const std::string& path : secret) tool({"rm", stick.path() + path});
    stick.unmount();
  }

  void expect_kept(const Image& image, FsType type) const {
    std::optional<LoopMount> stick;
    if (type == FsType::ExFat) stick.emplace(image, "exfat-fuse", "ro");
    for (const auto& [path, content] : kept) {
      EXPECT_TRUE((stick ? get_file(stick->path() + path) : image.mtools({"mtype", "::" + path})) == content) << path;
    }
  }

  std::map<std::string, std::string> kept;
  std::vector<std::string> secret;
};

/// What tells the clusters in use: the boot region and the FATs, and on exFAT the allocation bitmap as well.
std::string allocation_of(const std::string& image) {
  const VolumeGeometry volume = must(parse_boot_sector(as_bytes(image)));
  if (volume.type != FsType::ExFat) return image.substr(0, volume.root_offset);
  // The bitmap's entry is one of the first in the root directory.
  const ByteView root = as_bytes(image).subspan(volume.offset_of(volume.root_cluster), volume.cluster_size);
  for (ByteView slot = root; slot.size() >= kSlotSize; slot = slot.subspan(kSlotSize)) {
    if (slot[0] != kExfatBitmapSlot) continue;
    const DirEntry bitmap = *read_exfat_system_slot(slot);
    return image.substr(0, volume.data_offset) + image.substr(volume.offset_of(bitmap.first_cluster), bitmap.size);
  }
  give_up("the exFAT image has no allocation bitmap");
}

TEST_F(CleaningHelpers, ScrubTheImagesOfOtherToolsOnBothSystems) {
  const Wine wine;
  const Files files;
  // Each file has one short and two long-name slots on FAT, and a File, a Stream and two File Name entries on exFAT.
  const std::tuple<FsType, std::uint64_t, bool, unsigned> cases[] = {
      {FsType::Fat12, 4096, false, 36}, {FsType::Fat16, 512, false, 36}, {FsType::Fat32, 512, false, 36},
      {FsType::ExFat, 512, false, 48},  {FsType::Fat12, 512, true, 36},  {FsType::ExFat, 512, true, 48}};
  for (const auto& [type, sector_size, windows, slots] : cases) {
    SCOPED_TRACE(fmt::format("{}, sectors of {}{}", enum_text(type), sector_size, windows ? ", under Wine" : ""));
    const Image image(type, sector_size);
    files.write_then_delete(image, type);
    wine.add_drive('e', "/nowhere", image.path());
    const auto scrub = [&] {
      return windows ? under(wine, "--scrub-names", R"(\\.\E:)") : on_linux("--scrub-names", image.path());
    };

    const std::string before = get_file(image.path());
    const std::string_view long_name("e\0t\0 \0n\0a\0", 10);
    ASSERT_TRUE((type == FsType::ExFat || before.contains("SECRE")) && before.contains(long_name));
    EXPECT_EQ(scrub(), fmt::format(R"({{"result":{{"namesRemoved":12,"entriesCleared":{}}},"error":null}})", slots));
    const std::string after = get_file(image.path());
    EXPECT_FALSE(after.contains("SECRE") || after.contains(long_name));
    EXPECT_TRUE(allocation_of(before) == allocation_of(after));
    files.expect_kept(image, type);
    EXPECT_EQ(image.complaints(), "");
    const std::string settled = get_file(image.path());
    EXPECT_EQ(scrub(), R"({"result":{"namesRemoved":0,"entriesCleared":0},"error":null})");
    EXPECT_TRUE(get_file(image.path()) == settled);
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
