/*
 * Cleans real file systems on loop devices and then searches the raw image for a secret planted
 * there before. Most of the work follows one path: `soil` fills the free space with the secret and
 * deletes it, `clean` runs the job through an app client, and `secrets_in` counts what is left
 * once the disk is unmounted. Other cases cover missing rights, a volume in use, a killed process,
 * a vanished disk and Wine.
 */
#include <gmock/gmock.h>

#include "base/text.h"
#include "core/scan/scan.h"
#include "core/wipe/fill.h"
#include "rig/plain_user.h"
#include "rig/sandbox.h"
#include "rig/volumes.h"
#include "rig/wine.h"

namespace morvane::test {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

using Cleaning = SandboxTest;

constexpr std::string_view kSecret = "TOP-SECRET";
/// Whole clusters: the rest of a live file's last cluster is not free space, and keeps what lay there before.
const std::string kKept = noise(256 * kKiB);
// Reserves no blocks for root, so a fill can take all the free space.
const Words kExt4{"mkfs.ext4", "-q", "-b", "4096", "-m", "0"};

/// `size` bytes that do not compress, with the secret in every sector.
std::string secret_content(std::size_t size) {
  std::string content = noise(size, 2);
  // The secret is placed only where it fits whole: 700 bytes get it at 0 and 512, and content
  // below 10 bytes gets none.
  for (std::size_t offset = 0; offset + kSecret.size() <= size; offset += 512)
    content.replace(offset, kSecret.size(), kSecret);
  return content;
}

/// How often the secret stands in a file, as content or in a name.
std::size_t secrets_in(const std::string& path) {
  const std::string bytes = get_file(path);
  // Long names on FAT, exFAT and NTFS are stored in 16-bit units, so a search for the plain bytes
  // would miss them.
  const std::u16string units = utf8_to_utf16(kSecret);
  std::size_t count = 0;
  for (const std::string_view form : {kSecret, {reinterpret_cast<const char*>(units.data()), 2 * units.size()}}) {
    for (std::size_t at = bytes.find(form); at != std::string::npos; at = bytes.find(form, at + 1)) ++count;
  }
  return count;
}

/// Leaves the live file "kept", and the secret in all of the free space that a file can take.
void soil(const LoopMount& disk) {
  put_file(disk / "kept", kKept);
  const TempFolder temp;
  put_file(temp / "block", secret_content(kMiB));
  // In the script `$0` is the block and `$1` the file to fill. The loop ends when cat can write no
  // more.
  run({"sh", "-c", R"(while cat "$0"; do :; done > "$1")", temp / "block", disk / "soil"});
  // Without this, the deletion could drop data that had not reached the disk yet, and there would
  // be nothing to clean.
  tool({"sync", disk / "soil"});
  // Guards against a test that passes because nothing was planted; a single block holds 2048
  // secrets. A failure here ends only this function, not the calling test.
  ASSERT_GT(secrets_in(disk / "soil"), 1000);
  tool({"rm", disk / "soil"});
}

// Runs the whole job and returns its final message. A failed job ends in `must`, so tests that
// expect a failure call `run_job` themselves.
Json clean(AppClient& app, const std::string& mount, Json::Array remove = {}, std::string_view method = "fast") {
  return must(
      app.run_job("clean", "start_cleaning", {{"mount", mount}, {"method", method}, {"remove", std::move(remove)}}));
}

TEST_F(Cleaning, LeavesNoTraceOnAMountedStickAndTouchesNothingLive) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  std::map<std::string, std::string> live;
  for (unsigned i = 0; i < 60; ++i) {
    const std::string folder = i % 2 == 0 ? "" : "album/";
    const std::string name = fmt::format("{}kept {}.jpg", folder, i);
    // The sizes run from 1 to 177001 bytes, so live files end at many different places within a
    // cluster.
    put_file(stick / name, live[name] = noise(1 + 3000 * i, 10 + i));
    put_file(stick / fmt::format("{}{} {}.jpg", folder, kSecret, i), secret_content(1 + 5000 * i));
    put_file(stick / fmt::format("{0} folder/{0} {1}.txt", kSecret, i), secret_content(700));
  }
  put_file(stick / fmt::format(".Trashes/501/{}.doc", kSecret), secret_content(9000));
  // The pattern takes the secret files and the secret folder, but leaves `.Trashes` for the job to
  // remove.
  tool({"sh", "-c", R"(rm -r "$0"/TOP* "$0"/album/TOP*)", stick.path()});
  soil(stick);
  live["kept"] = kKept;
  // Taken after soiling, so the list holds just what must survive; `.Trashes` is left out because
  // the job is asked to remove it.
  std::vector<std::string> names = names_in(stick.path());
  std::erase(names, ".Trashes");

  platform::System system;
  LocalApp app(system);
  const Json finished = clean(app, stick.path(), {".Trashes"}, "safer");
  EXPECT_EQ(member(finished, "namesError"), Json());
  // 60 files and one folder with the secret in their names were deleted. The bound is lower
  // because files made later may have taken over some of the entries.
  EXPECT_GE(member<int>(finished, "namesRemoved"), 55);
  EXPECT_EQ(member<int>(finished, "leftBytes"), 0);

  // The names are removed from the unmounted volume, so it must have been mounted again by now.
  ASSERT_TRUE(stick.is_mounted());
  const Json scanned = must(app.run_job("scan", "scan_disk", {{"mount", stick.path()}, {"full", true}}));
  EXPECT_EQ(member<ScanResult>(scanned, "result").data_clusters, 0);
  EXPECT_EQ(member<ScanResult>(scanned, "result").free_bytes, member<std::uint64_t>(finished, "cleanedBytes"));
  const Json found = must(app.run_job("find", "find_deleted", {{"mount", stick.path()}}));
  EXPECT_EQ(member(found, "files"), Json(Json::Array{}));
  EXPECT_EQ(names_in(stick.path()), names);
  for (const auto& [name, content] : live) EXPECT_TRUE(get_file(stick / name) == content) << name;
  // Unmounting comes before the search, so that the image holds everything that was written.
  stick.unmount();
  EXPECT_EQ(secrets_in(image.path()), 0);
  EXPECT_EQ(image.complaints(), "");
}

TEST_F(Cleaning, NamesTheStickThatIsInUse) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  put_file(stick / "open", "content");
  // The open file keeps the volume from being unmounted. The job still succeeds and reports only
  // the names as left undone.
  const platform::Handle open_file = open_for_reading(stick / "open");
  platform::System system;
  LocalApp app(system);
  EXPECT_EQ(member<std::string>(clean(app, stick.path()), "namesError"),
            "“STICK” is in use, so the names of deleted files could not be removed. Close the files and programs that "
            "use it and clean again.");
  EXPECT_EQ(get_file(stick / "open"), "content");
}

TEST_F(Cleaning, EveryPassOverwritesTheFreeSpaceOfOtherFileSystems) {
  // A discard can punch holes into the image behind a loop device and so erase the secret without
  // any cleaning. It is therefore off here and in the mount options below.
  const Words btrfs{"mkfs.btrfs", "-q", "--nodiscard"};
  // The compressed cases matter because fill data that shrinks would take up little of the free
  // space and leave the secret in the rest.
  const std::tuple<Words, std::uint64_t, std::string, std::string> cases[] = {
      {{"mkntfs", "--fast", "--force"}, 32 * kMiB, "ntfs-3g", "defaults"},
      {kExt4, 32 * kMiB, "ext4", "defaults"},
      {btrfs, 200 * kMiB, "btrfs", "nodiscard,compress=zstd"},
      {btrfs, 200 * kMiB, "btrfs", "nodiscard,compress-force=zstd"}};
  for (const auto& [mkfs, size, type, options] : cases) {
    SCOPED_TRACE(fmt::format("{} {}", type, options));
    const Image image(size, mkfs);
    const LoopMount disk(image, type, options);
    soil(disk);
    const std::vector<std::string> names = names_in(disk.path());

    platform::System system;
    LocalApp app(system);
    const Json finished = clean(app, disk.path(), {}, "safer");
    const auto cleaned = member<std::uint64_t>(finished, "cleanedBytes");
    EXPECT_THAT(cleaned, testing::AllOf(testing::Gt(size / 3), testing::Lt(size)));
    // Three passes are expected, each allowed to fall short by 1 MiB: with 20 MiB cleaned, at
    // least 57 MiB must have been written.
    EXPECT_GE(member<std::uint64_t>(finished, "totalWritten"), 3 * (cleaned - kMiB));
    EXPECT_EQ(names_in(disk.path()), names);
    EXPECT_TRUE(get_file(disk / "kept") == kKept);
    disk.unmount();
    EXPECT_EQ(secrets_in(image.path()), 0);
  }
}

TEST_F(Cleaning, APlainUserFillsThroughAPrivateFolderAndLearnsOfReservedBlocks) {
  // The second `-m` overrides the 0 in `kExt4`. Ten percent of 32 MiB is about 3.2 MiB that a
  // plain user cannot fill, hence the 3 MiB expected in `leftBytes` below.
  const Image image(32 * kMiB, kExt4 + Words{"-m", "10"});
  const LoopMount disk(image, "ext4");
  const PlainUser user;
  tool({"install", "--directory", "--mode=1777", disk / "tmp"});
  // The cache of this home folder lies on another disk, which must not be filled in its stead.
  tool({"install", "--directory", disk / "home"});
  tool({"ln", "-s", user.home(), disk / "home/.cache"});
  // The temporary folder is the only location that differs between the two starts, so it alone
  // decides whether the user finds a writable place on the disk.
  const auto started_with = [&](const std::string& temporary) {
    return user.command({"env", "XDG_DATA_HOME=" + user.home(), "HOME=" + disk / "home", "TMPDIR=" + temporary,
                         user.install(built("tests/headless"))});
  };
  const Json::Object request{{"mount", disk.path()}, {"method", "fast"}};
  // The temporary folder and the target of the cache link both lie on another disk, so the job
  // must refuse rather than fill that one.
  EXPECT_EQ(failure_of(RemoteApp(started_with(user.home())).run_job("clean", "start_cleaning", request)),
            "No writable location found on volume " + disk.path() + ". Administrator rights may be required.");

  RemoteApp app(started_with(disk / "tmp"));
  const Json finished = clean(app, disk.path());
  EXPECT_GT(member<std::uint64_t>(finished, "cleanedBytes"), 16 * kMiB);
  EXPECT_GE(member<std::uint64_t>(finished, "leftBytes"), 3 * kMiB);
  EXPECT_THAT(names_in(disk / "tmp"), IsEmpty());
}

TEST_F(Cleaning, AsksForRightsForProtectedFoldersAndForTheNames) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  const Image other_image(16 * kMiB, kExt4);
  const LoopMount disk(other_image, "ext4");
  put_file(stick / std::string(kSecret), "x");
  tool({"rm", stick / std::string(kSecret)});
  for (const char* name : {".Trashes/photo", ".Trash-1/photo", ".fseventsd/log"}) put_file(disk / name, "x");
  // The user can now remove `.Trashes` unaided, while `.fseventsd` still belongs to root and needs
  // the prompt.
  tool({"chmod", "777", disk.path(), disk / ".Trashes"});
  const PlainUser user;
  RemoteApp app(user.headless());
  // Joins two JSON arrays, the removed folders and then the failures, so one comparison checks
  // both.
  const auto folders_of = [](const Json& end) {
    return member(end, "foldersRemoved").dump() + member(end, "foldersFailed").dump();
  };

  user.refuse_prompts(true);
  EXPECT_EQ(folders_of(clean(app, disk.path(), {".Trashes", ".fseventsd"})),
            R"x(["Trash (macOS)"]["Removing system folders needs administrator rights, which were not given."])x");
  EXPECT_EQ(member<std::string>(clean(app, stick.path()), "namesError"),
            "Removing the names needs administrator rights, which were not given.");

  user.refuse_prompts(false);
  tool({"chmod", "777", disk / ".Trash-1"});
  EXPECT_EQ(folders_of(clean(app, disk.path(), {".Trash-1", ".fseventsd"})),
            R"x(["File-event log","Trash (Linux)"][])x");
  // `.fseventsd` is reported as removed, yet the folder itself stays and only its content goes.
  EXPECT_THAT(names_in(disk.path()), ElementsAre(".fseventsd", "lost+found"));
  EXPECT_THAT(names_in(disk / ".fseventsd"), IsEmpty());
  EXPECT_GE(member<int>(clean(app, stick.path()), "namesRemoved"), 1);
  // The volume was unmounted and mounted again with administrator rights; the user must not lose
  // access through that.
  tool(user.command({"touch", stick / "still the user's to write"}));
  stick.unmount();
  EXPECT_EQ(secrets_in(image.path()), 0);
}

TEST_F(Cleaning, TheNextStartRemovesWhatAKilledProcessLeft) {
  const Image image(16 * kMiB, kExt4);
  const LoopMount disk(image, "ext4");
  const Words headless{built("tests/headless")};
  // The limit ends the process by a signal, in the middle of its first file.
  RemoteApp killed(Words{"prlimit", "--fsize=4194304", "--core=0"} + headless);
  // Uses `call` and not `run_job`, since this job never reaches its end.
  must(killed.call("start_cleaning", {{"mount", disk.path()}, {"method", "fast"}}));
  const auto fill_file_exists = [&] { return platform::path_exists(disk / ".Morvaning.x000"); };
  // The file may not exist at the first look, which then counts as empty.
  wait_until("the file had reached the limit",
             [&] { return platform::read_file(disk / ".Morvaning.x000").value_or("").size() == 4 * kMiB; });
  ASSERT_EQ(killed.process().finish(), -1);
  ASSERT_TRUE(fill_file_exists());

  // No request is sent: starting the program is enough to have the file removed.
  const RemoteApp next(headless);
  wait_until("the fill file was gone", [&] { return !fill_file_exists(); });
}

TEST_F(Cleaning, AnUnmountedDiskIsAFailureAndItsMountPointIsNotFilled) {
  const Image image(16 * kMiB, kExt4);
  const LoopMount disk(image, "ext4");
  platform::System system;
  const std::string gone = "Disk " + disk.path() + " is no longer available.";
  {
    const HeldVolume volume = must(HeldVolume::hold(system, disk.path()));
    // Runs during the fill. A lazy unmount succeeds even while the volume is held open.
    const auto unmount = [&](const CleanProgress&) { run({"umount", "--lazy", disk.path()}); };
    EXPECT_EQ(failure_of(fill_free_space(system, volume, CleanMethod::Safer, false, unmount)), gone);
    // The disk is already gone when this second fill begins, so it covers the other moment of
    // loss.
    EXPECT_EQ(failure_of(fill_free_space(system, volume, CleanMethod::Fast, false, unmount)), gone);
  }
  EXPECT_EQ(failure_of(HeldVolume::hold(system, disk.path())), gone);
  // With the disk unmounted this lists the bare folder beneath, which would hold any file written
  // to the wrong disk.
  EXPECT_THAT(names_in(disk.path()), IsEmpty());
}

TEST_F(Cleaning, CleansASmallDriveUnderWine) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  put_file(stick / "$RECYCLE.BIN/S-1-5/photo", secret_content(9000));
  soil(stick);
  // A leftover of an earlier cleaning, which has to be gone at the end as well.
  put_file(stick / ".Morvaning/Morvaning.x000", "left over");
  const Wine wine;
  wine.add_drive('e', stick.path(), stick.device());

  RemoteApp app(wine.headless());
  const Json finished = clean(app, "E:\\", {"$RECYCLE.BIN"}, "safer");
  EXPECT_EQ(member<int>(finished, "leftBytes"), 0);
  // Three passes over all the free space, measured after the job has removed its own files.
  EXPECT_EQ(member<std::uint64_t>(finished, "totalWritten"),
            3 * must(platform::System().volume_space(stick.path())).free_bytes());
  EXPECT_THAT(names_in(stick.path()), ElementsAre("kept"));
  EXPECT_TRUE(get_file(stick / "kept") == kKept);
  wine.restart();
  stick.unmount();
  EXPECT_EQ(secrets_in(image.path()), 0);
}

}  // namespace
}  // namespace morvane::test
