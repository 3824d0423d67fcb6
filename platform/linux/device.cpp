#include <fcntl.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ranges>
#include <thread>

#include "platform/linux/mount_table.h"
#include "platform/linux/posix.h"
#include "platform/linux/remount.h"
#include "platform/system.h"

namespace morvane::platform {
namespace {

using namespace std::chrono_literals;

/// A passing look at the volume, as a disk list takes one, keeps it busy for a moment.
constexpr auto kUnmountPatience = 500ms;
/// A FUSE daemon lets go of the device a little after the unmount, and udev then probes it.
constexpr auto kClaimPatience = 5s;

/// File data goes to the disk past the device's own cache, which may therefore hold what was there before.
void drop_cached_sectors(const Handle& device) {
  ::fsync(fd(device));
  ::posix_fadvise(fd(device), 0, 0, POSIX_FADV_DONTNEED);
}

/// Repeats `attempt` while it fails with `InUse`, for at most `patience`.
template <class Attempt>
auto once_free(std::chrono::milliseconds patience, const Attempt& attempt) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  for (;; std::this_thread::sleep_for(20ms)) {
    auto result = attempt();
    if (result || result.error().kind != ErrorKind::InUse || std::chrono::steady_clock::now() >= deadline)
      return result;
  }
}

Result<> unmount(const Mount& mount) {
  const std::vector<Mount> present = mounts_of_device(mount.device);
  // It can have gone together with another one.
  if (std::ranges::find(present, mount.id, &Mount::id) == present.end()) return {};
  return check(::umount2(mount.target.c_str(), UMOUNT_NOFOLLOW));
}

/// O_EXCL claims a block device; an image file has only the advisory lock.
Result<Handle> claim(const std::string& path) {
  Handle writing = TRY(own(::open(path.c_str(), O_RDWR | O_EXCL | O_CLOEXEC)));
  if (::flock(fd(writing), LOCK_EX | LOCK_NB) != 0) return os_error(EBUSY);
  return writing;
}

/// A block device or an image file. It is open for writing only while the lock is held.
class LinuxDevice final : public Device {
 public:
  LinuxDevice(std::string path, std::optional<dev_t> block_device, Handle reading, DeviceAccess access)
      : path_(std::move(path)), block_device_(block_device), access_(access), reading_(std::move(reading)) {}
  ~LinuxDevice() override { std::ignore = unlock(); }

  Result<std::size_t> read_some(std::span<std::uint8_t> buffer, std::uint64_t offset) override {
    return transferred(
        TEMP_FAILURE_RETRY(::pread(fd(reading_), buffer.data(), buffer.size(), static_cast<off_t>(offset))));
  }

  Result<> lock() override {
    if (access_ != DeviceAccess::ReadWrite) return os_error(EBADF);
    if (writing_) return {};
    Result<Handle> writing = block_device_ ? unmount_and_claim(*block_device_) : claim(path_);
    if (!writing) TRY(unlock());
    writing_ = TRY(std::move(writing));
    return {};
  }

  Result<std::size_t> write_some(ByteView bytes, std::uint64_t offset) override {
    return transferred(::pwrite(fd(writing_), bytes.data(), bytes.size(), static_cast<off_t>(offset)));
  }

  Result<> flush() override { return check(::fsync(fd(writing_))); }

  Result<> unlock() override {
    Result<> flushed = writing_ ? flush() : Result<>();
    writing_ = {};
    TRY(mount_again(std::exchange(remounts_, {})));
    return flushed;
  }

 private:
  Result<Handle> unmount_and_claim(dev_t device) {
    remounts_ = TRY(plan_remounts(device));
    for (const Remount& remount : remounts_ | std::views::reverse) {
      TRY(once_free(kUnmountPatience, [&] { return unmount(remount.mount); }));
    }
    Handle writing = TRY(once_free(kClaimPatience, [&] { return claim(path_); }));
    drop_cached_sectors(writing);
    return writing;
  }

  std::string path_;
  std::optional<dev_t> block_device_;
  DeviceAccess access_;
  Handle reading_;
  Handle writing_;
  /// What `unlock` has to bring back.
  std::vector<Remount> remounts_;
};

/// Has the mounted file systems write out what they hold. One that runs in user space only hears the fsync.
void sync_mounts_of(dev_t device) {
  for (const Mount& mount : mounts_of_device(device)) {
    if (const Result<Handle> root = own(::open(mount.target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC))) {
      ::syncfs(fd(*root));
      ::fsync(fd(*root));
    }
  }
}

}  // namespace

Result<std::unique_ptr<Device>> System::open_device(const std::string& path, DeviceAccess access) {
  struct stat status{};
  TRY(check(::stat(path.c_str(), &status)));
  const bool is_block_device = S_ISBLK(status.st_mode);
  if (!is_block_device && !S_ISREG(status.st_mode)) return os_error(ENOTBLK);
  // Before the open that may be refused: a user's own mount can be closed to the helper that comes next.
  if (is_block_device) sync_mounts_of(status.st_rdev);

  if (access == DeviceAccess::ReadWrite) TRY(check(::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS)));
  Handle reading = TRY(own(::open(path.c_str(), O_RDONLY | O_CLOEXEC)));
  if (is_block_device) drop_cached_sectors(reading);
  return std::make_unique<LinuxDevice>(path, is_block_device ? std::optional(status.st_rdev) : std::nullopt,
                                       std::move(reading), access);
}

}  // namespace morvane::platform
