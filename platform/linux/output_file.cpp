#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/posix.h"
#include "platform/linux/requester.h"
#include "platform/system.h"

namespace morvane::platform {
namespace {

class LinuxFile final : public OutputFile {
 public:
  explicit LinuxFile(Handle handle) : handle_(std::move(handle)) {}

  Result<std::size_t> write_some(ByteView bytes) override {
    return transferred(::write(fd(handle_), bytes.data(), bytes.size()));
  }

  Result<> flush() override { return check(::fsync(fd(handle_))); }

  Result<> set_modified_time(std::int64_t unix_seconds) override {
    const timespec accessed_and_modified[] = {{0, UTIME_OMIT}, {unix_seconds, 0}};
    return check(::futimens(fd(handle_), accessed_and_modified));
  }

  Result<> close() override { return check(::close(static_cast<int>(handle_.release()))); }

 private:
  Handle handle_;
};

/// Empties the file, but only once it is known that nothing else is reached through it.
Result<> empty_own_file(const Handle& file) {
  struct stat status{};
  TRY(check(::fstat(fd(file), &status)));
  if (!S_ISREG(status.st_mode) || status.st_nlink > 1) return os_error(EMLINK);
  return status.st_size == 0 ? Result<>() : check(::ftruncate(fd(file), 0));
}

/// File systems that cannot compress refuse these flags, which is as good.
void turn_compression_off(const Handle& file) {
  int flags = 0;
  if (::ioctl(fd(file), FS_IOC_GETFLAGS, &flags) != 0) return;
  const auto set = [&](int wanted) { return ::ioctl(fd(file), FS_IOC_SETFLAGS, &wanted) == 0; };
  // Btrfs mounted with compress-force ignores "no compression", but cannot compress a file without copy-on-write. It
  // takes that flag only from a file that has neither of the other two.
  flags &= ~(FS_COMPR_FL | FS_NOCOMP_FL);
  set(flags);
  if (!set(flags | FS_NOCOW_FL)) set(flags | FS_NOCOMP_FL);
}

}  // namespace

Result<std::unique_ptr<OutputFile>> System::create_file(const Folder& folder, const std::string& name,
                                                        CreateMode mode) {
  const int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (mode == CreateMode::New ? O_EXCL : 0) |
                    (mode == CreateMode::Fill ? O_DSYNC : 0);
  const AsRequester rights;
  Handle file = TRY(own(::openat(fd(folder.handle()), name.c_str(), flags, 0666)));
  if (mode != CreateMode::New) TRY(empty_own_file(file));
  if (mode == CreateMode::Fill) turn_compression_off(file);
  return std::make_unique<LinuxFile>(std::move(file));
}

}  // namespace morvane::platform
