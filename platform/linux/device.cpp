#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/mount_table.h"
#include "platform/linux/posix.h"
#include "platform/system.h"

namespace morvane::platform {
namespace {

/// A block device or an image file. It is open for writing only while the lock is held.
class LinuxDevice final : public Device {
 public:
  LinuxDevice(std::string path, Handle reading, DeviceAccess access)
      : path_(std::move(path)), access_(access), reading_(std::move(reading)) {}

  Result<std::size_t> read_some(std::span<std::uint8_t> buffer, std::uint64_t offset) override {
    return transferred(
        TEMP_FAILURE_RETRY(::pread(fd(reading_), buffer.data(), buffer.size(), static_cast<off_t>(offset))));
  }

  Result<> lock() override {
    if (access_ != DeviceAccess::ReadWrite) return os_error(EBADF);
    // O_EXCL claims a block device; an image file has only the advisory lock.
    Handle writing = TRY(own(::open(path_.c_str(), O_RDWR | O_EXCL | O_CLOEXEC)));
    if (::flock(fd(writing), LOCK_EX | LOCK_NB) != 0) return os_error(EBUSY);
    writing_ = std::move(writing);
    return {};
  }

  Result<std::size_t> write_some(ByteView bytes, std::uint64_t offset) override {
    return transferred(::pwrite(fd(writing_), bytes.data(), bytes.size(), static_cast<off_t>(offset)));
  }

  Result<> flush() override { return check(::fsync(fd(writing_))); }

  Result<> unlock() override {
    writing_ = {};
    return {};
  }

 private:
  std::string path_;
  DeviceAccess access_;
  Handle reading_;
  Handle writing_;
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

/// File data goes to the disk past the device's own cache, which may therefore hold what was there before.
void drop_cached_sectors(const Handle& device) {
  ::fsync(fd(device));
  ::posix_fadvise(fd(device), 0, 0, POSIX_FADV_DONTNEED);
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
  return std::make_unique<LinuxDevice>(path, std::move(reading), access);
}

}  // namespace morvane::platform
