/*
 * Checks what the program says about mounted volumes against real file systems on loop devices.
 * The list is read both in this process, through enumerate_disks, and from a separate app that
 * answers "list_disks" as a plain user or under Wine. What the app or the library says is then
 * compared with stat, with the mount's own device or with the host's view of the volume. The tests
 * mount and unmount for real, so each undoes its extra mounts before its images and folders go out
 * of scope.
 */
#include "core/volume/disk_list.h"

#include <gmock/gmock.h>

#include "rig/plain_user.h"
#include "rig/sandbox.h"
#include "rig/volumes.h"
#include "rig/wine.h"

namespace morvane::test {
namespace {

using DiskList = SandboxTest;

// The inner must unwraps the app's answer, the outer one its decoding into entries.
std::vector<VolumeEntry> disks_of(AppClient& app) {
  return must(from_json<std::vector<VolumeEntry>>(must(app.call("list_disks"))));
}

std::vector<std::string> mount_points(const std::vector<VolumeEntry>& disks) {
  std::vector<std::string> points;
  std::ranges::transform(disks, std::back_inserter(points), &VolumeEntry::mount_point);
  return points;
}

TEST_F(DiskList, ShowsAMountedStickToRootAndToAPlainUser) {
  const Image image(32 * kMiB, {"mkfs.exfat", "-L", "Fotos ü", "-c", "8K"});
  const LoopMount stick(image);
  put_file(stick / "photo", noise(kMiB));
  // Taken after the photo is written, so that the free count already includes it. The output ends
  // in a newline, hence the one in the comparison below.
  const std::string sizes = tool({"stat", "--file-system", "--format", "%S %b %f", stick.path()});

  platform::System system;
  const PlainUser user;
  RemoteApp app(user.headless());
  for (const std::vector<VolumeEntry>& disks : {enumerate_disks(system), disks_of(app)}) {
    const auto disk = std::ranges::find(disks, stick.path(), &VolumeEntry::mount_point);
    ASSERT_NE(disk, disks.end());
    EXPECT_EQ(disk->name, "Fotos ü");
    EXPECT_EQ(disk->file_system, "exfat");
    EXPECT_TRUE(disk->deep_scan);
    EXPECT_FALSE(disk->read_only);
    EXPECT_EQ(fmt::format("{} {} {}\n", disk->block_size, disk->total_blocks, disk->free_blocks), sizes);
    // 8192 is the cluster size of 8K that mkfs.exfat was given above.
    EXPECT_EQ(disk->total_bytes, 8192 * disk->total_blocks);
    EXPECT_EQ(disk->free_bytes, 8192 * disk->free_blocks);
  }
}

TEST_F(DiskList, NamesNoDeviceForWhatIsNotAWholeVisibleVolume) {
  platform::System system;
  const Image image(16 * kMiB, {"mkfs.ext4", "-q"});
  const LoopMount disk(image, "ext4");
  const TempFolder elsewhere;
  tool({"mkdir", disk / "part", elsewhere / "bound"});
  tool({"mount", "--bind", disk / "part", elsewhere / "bound"});
  tool({"ln", "-s", disk / "part", elsewhere / "link"});

  // The bind mount has a mount table entry of its own but shows only a subfolder, so it must not
  // be listed as a disk.
  EXPECT_THAT(mount_points(enumerate_disks(system)),
              testing::AllOf(testing::Contains(disk.path()), testing::Not(testing::Contains(elsewhere / "bound"))));
  EXPECT_EQ(system.device_path(disk.path()), disk.device());
  EXPECT_EQ(system.device_path(disk / "part"), std::nullopt);
  // Unlike device_path, same_volume has to hold for parts of a volume too, whether reached by a
  // bind mount or by a link.
  EXPECT_TRUE(system.same_volume(disk.path(), elsewhere / "bound"));
  EXPECT_TRUE(system.same_volume(disk.path(), elsewhere / "link"));
  EXPECT_FALSE(system.same_volume(disk.path(), elsewhere.path()));
  EXPECT_FALSE(system.is_startup_disk(disk.path()));
  EXPECT_TRUE(system.is_startup_disk("/usr/bin"));
  tool({"umount", elsewhere / "bound"});

  // The tmpfs hides the volume, which stays mounted beneath it. Its path now leads to something
  // else, so neither lookup may answer with the hidden disk.
  tool({"mount", "-t", "tmpfs", "cover", disk.path()});
  EXPECT_EQ(failure_of(find_disk(system, disk.path())), "Disk " + disk.path() + " is no longer available.");
  EXPECT_EQ(failure_of(find_device(system, disk.path())), "The device of " + disk.path() + " could not be determined.");
  // This takes off the topmost mount, the tmpfs, and leaves the volume for LoopMount to unmount.
  tool({"umount", disk.path()});
}

TEST_F(DiskList, ShowsTheDriveRootsUnderWine) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  const Wine wine;
  wine.add_drive('e', stick.path(), stick.device());
  // Registers the drive as a floppy, on which the removable flag below rests. The restart comes
  // after it, so that the app starts with the new type.
  tool(wine.command({"reg", "add", R"(HKLM\Software\Wine\Drives)", "/v", "e:", "/d", "floppy"}));
  wine.restart();

  RemoteApp app(wine.headless());
  const std::vector<VolumeEntry> disks = disks_of(app);
  // The stick comes after Z: despite its letter, so index 2 is the stick.
  ASSERT_THAT(mount_points(disks), testing::ElementsAre("C:\\", "Z:\\", "E:\\"));
  EXPECT_TRUE(disks[2].removable);
  EXPECT_EQ(disks[2].total_bytes, must(platform::System().volume_space(stick.path())).total_clusters * 4096);
}

}  // namespace
}  // namespace morvane::test
