/*
 * Checks what locking a device does to the mounts of its volume: `lock` unmounts them all and
 * claims the device, and `unlock` or the destructor brings them back. Most tests compare `look`
 * from before and after, so a changed option or a lost mount shows up. Where some holder cannot be
 * moved out of the way, the lock must fail and leave the mounts as they were.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <sys/file.h>
#include <unistd.h>

#include "base/scope_exit.h"
#include "platform/environment.h"
#include "platform/linux/posix.h"
#include "platform/system.h"
#include "rig/plain_user.h"
#include "rig/sandbox.h"
#include "rig/volumes.h"

namespace morvane::test {
namespace {

using platform::Handle;
using platform::own;

using DeviceLock = SandboxTest;

std::unique_ptr<platform::Device> open_for_writing(const std::string& path) {
  return must(platform::System().open_device(path, platform::DeviceAccess::ReadWrite));
}

// Nothing means success, so comparing with a kind also fails when the lock was unexpectedly
// granted.
std::optional<ErrorKind> kind_of(const Result<>& result) {
  return result ? std::nullopt : std::optional(result.error().kind);
}

/// A process with its own copy of the mounts; `propagation` is that of unshare(1).
std::unique_ptr<Child> start_container(const std::string& propagation) {
  const auto started = std::make_shared<std::atomic<bool>>(false);
  // The shell's empty line appears only after unshare has made the copy of the mounts, so it
  // serves as the signal. After that, cat keeps the process alive until its input ends.
  auto container =
      std::make_unique<Child>(Words{"unshare", "--mount", "--propagation", propagation, "sh", "-c", "echo; exec cat"},
                              [started](std::string_view /*line*/) { *started = true; });
  wait_until("the container ran", [&] { return started->load(); });
  return container;
}

TEST_F(DeviceLock, UnmountsTheVolumeAndBringsItBackAsItWas) {
  const Words exfat{"mkfs.exfat"};
  const Words ntfs{"mkntfs", "--fast", "--force"};
  const Words ext4{"mkfs.ext4", "-q"};
  const std::tuple<Words, std::string, std::string> cases[] = {
      {exfat, "exfat-fuse", "defaults"},
      {exfat, "exfat-fuse", "uid=1000,gid=100,dmask=027,fmask=137,nosuid,nodev,noexec,noatime"},
      {exfat, "exfat-fuse", "ro,umask=077"},
      {ntfs, "ntfs-3g", "defaults"},
      {ntfs, "ntfs-3g", "ro,uid=1000,gid=100,dmask=022,fmask=133,nosuid,nodev"},
      {ext4, "ext4", "nosuid,nodev,noatime,errors=remount-ro,commit=17"},
      {ext4, "ext4", "ro"}};
  for (const auto& [mkfs, type, options] : cases) {
    SCOPED_TRACE(fmt::format("{} {}", type, options));
    const Image image(16 * kMiB, mkfs);
    // A separate mount with default options writes the photo, because some of the cases are
    // read-only.
    put_file(LoopMount(image, type) / "folder/photo", "content");
    const LoopMount disk(image, type, options);
    const std::string before = disk.look();

    const auto device = open_for_writing(disk.device());
    must(device->lock());
    EXPECT_FALSE(disk.is_mounted());
    // On a block device, Linux refuses an exclusive open while somebody else has claimed it. The
    // volume is unmounted by now, so the refusal shows the lock's own claim.
    EXPECT_FALSE(own(open(disk.device().c_str(), O_RDONLY | O_EXCL))) << "the device is not claimed";
    // As an automounter does.
    tool({"rmdir", disk.path()});
    // The mount point was deleted above, so unlocking has to create it again before it can mount.
    must(device->unlock());

    EXPECT_EQ(disk.look(), before);
    EXPECT_EQ(get_file(disk / "folder/photo"), "content");
  }
}

TEST_F(DeviceLock, BringsBackEveryMountAfterARefusalAndFromTheDestructor) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  put_file(stick / "folder/photo", "content");
  const TempFolder elsewhere;
  tool({"mount", "--mkdir", "--bind", stick.path(), elsewhere / "whole"});
  tool({"mount", "--mkdir", "-o", "bind,ro,noexec", stick / "folder", elsewhere / "part"});
  // Declared after the stick and the folder, so it runs before either is destroyed and the bind
  // mounts are gone by then.
  const ScopeExit unbind([&] { run({"umount", elsewhere / "whole", elsewhere / "part"}); });
  const std::string before = stick.look();

  // Keeps a file or folder open through each of the three mounts in turn, since any one of them
  // must be enough for a refusal.
  for (const std::string& path : {stick / "folder/photo", elsewhere / "whole", elsewhere / "part/photo"}) {
    const Handle in_use = open_for_reading(path);
    const auto device = open_for_writing(stick.device());
    EXPECT_EQ(kind_of(device->lock()), ErrorKind::InUse) << path;
    // A refused lock must not leave the device open to writes.
    EXPECT_FALSE(device->write_some(Bytes(512), 0));
    EXPECT_EQ(stick.look(), before) << path;
  }
  // The device is a temporary that dies at the end of this statement while still locked, so its
  // destructor has to mount everything again.
  must(open_for_writing(stick.device())->lock());
  EXPECT_EQ(stick.look(), before);
}

TEST_F(DeviceLock, LeavesAVolumeAloneThatIsCoveredOrKeptByAContainer) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  const std::string before = stick.look();

  // The cover lies on the same path, so unmounting by path alone would take away the wrong file
  // system.
  tool({"mount", "-t", "tmpfs", "cover", stick.path()});
  put_file(stick / "on top", "content");
  EXPECT_EQ(kind_of(open_for_writing(stick.device())->lock()), ErrorKind::InUse);
  EXPECT_EQ(get_file(stick / "on top"), "content");
  tool({"umount", stick.path()});

  // With private propagation an unmount here does not reach the container, whose copy keeps the
  // volume in use.
  const auto container = start_container("private");
  EXPECT_EQ(kind_of(open_for_writing(stick.device())->lock()), ErrorKind::InUse);
  EXPECT_EQ(stick.look(), before);
}

TEST_F(DeviceLock, TakesAlongTheMountsThatFollowOurs) {
  const Image image(FsType::ExFat);
  const TempFolder mirror;
  // As on a desktop, where every mount is shared and many a service has a copy.
  tool({"mount", "--make-shared", platform::temporary_folder()});
  const ScopeExit unshare([] { run({"mount", "--make-private", platform::temporary_folder()}); });
  tool({"mount", "--bind", platform::temporary_folder(), mirror.path()});
  const ScopeExit unbind([&] { run({"umount", mirror.path()}); });
  const LoopMount stick(image);
  // Unlike a private copy, a slave follows the unmounts made here, so this process does not stand
  // in the way of the lock.
  const auto service = start_container("slave");
  const std::string before = stick.look();
  // Without the stick's second mount under the mirror, the comparison below would prove nothing.
  ASSERT_THAT(before, testing::HasSubstr(mirror.path()));

  must(open_for_writing(stick.device())->lock());
  EXPECT_EQ(stick.look(), before);
}

TEST_F(DeviceLock, NeedsTheRightToUnmountEvenWhenTheDeviceIsWritable) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  // Opened while still root, so that only the right to unmount is missing later.
  const auto device = open_for_writing(stick.device());

  ASSERT_EQ(seteuid(PlainUser::kId), 0);
  const Result<> locked = device->lock();
  // Root returns before anything is checked, because the cleanup needs its rights even if an
  // expectation fails.
  ASSERT_EQ(seteuid(0), 0);
  EXPECT_EQ(kind_of(locked), ErrorKind::PermissionDenied);
  EXPECT_TRUE(stick.is_mounted());
}

TEST_F(DeviceLock, WaitsForWhoeverStillHoldsTheDeviceAndReadsWhatIsOnItThen) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  const auto device = open_for_writing(stick.device());
  constexpr std::uint64_t kFreeSector = 8 * kMiB;
  Bytes sector(512);
  // This first read can leave the old sector in the device's cache, which the read after the lock
  // must not return.
  must(device->read_some(sector, kFreeSector));

  Handle held = open_for_reading(stick.device());
  // A shared lock is enough to hold off an exclusive one.
  ASSERT_EQ(flock(platform::fd(held), LOCK_SH), 0);
  const std::jthread holder([&] {
    wait_until("the volume was unmounted", [&] { return !stick.is_mounted(); });
    // Into the image, and so past the device's cache.
    const Handle file = must(own(open(image.path().c_str(), O_WRONLY | O_CLOEXEC)));
    EXPECT_EQ(pwrite(platform::fd(file), "L", 1, kFreeSector), 1);
    // Released only after the byte is written, so a lock that waited properly must find it.
    held = {};
  });
  must(device->lock());
  must(device->read_some(sector, kFreeSector));
  EXPECT_EQ(sector[0], 'L');
}

TEST_F(DeviceLock, SaysSoWhenTheVolumeCannotBeMountedAgain) {
  const Image image(FsType::ExFat);
  const LoopMount stick(image);
  const auto device = open_for_writing(stick.device());
  must(device->lock());
  // Wipes the boot sector, so that no file system is recognised when unlocking tries to mount.
  must(device->write_some(Bytes(512), 0));
  EXPECT_THAT(failure_of(device->unlock()),
              testing::StartsWith("The disk could not be mounted again at " + stick.path() + ". "));
}

}  // namespace
}  // namespace morvane::test
