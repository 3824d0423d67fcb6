#include <windows.h>

#include <winioctl.h>

#include "platform/system.h"
#include "platform/windows/win32.h"

namespace morvane::platform {
namespace {

OVERLAPPED position_at(std::uint64_t offset) {
  OVERLAPPED position{};
  position.Offset = static_cast<DWORD>(offset);
  position.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return position;
}

/// Closing the handle releases the lock too, and Windows mounts the volume again when it is next used.
class WindowsDevice final : public Device {
 public:
  explicit WindowsDevice(Handle handle) : handle_(std::move(handle)) {}

  Result<std::size_t> read_some(std::span<std::uint8_t> buffer, std::uint64_t offset) override {
    OVERLAPPED position = position_at(offset);
    DWORD count = 0;
    if (ReadFile(native(handle_), buffer.data(), transfer_size(buffer.size()), &count, &position)) return count;
    if (GetLastError() == ERROR_HANDLE_EOF) return 0;
    return os_error();
  }

  Result<> lock() override {
    // Windows says "access denied" for a volume with open files; the rights were already tested by the open.
    if (const Result<> locked = control(handle_, FSCTL_LOCK_VOLUME); !locked) {
      return std::unexpected(Error{locked.error().message, ErrorKind::InUse});
    }
    locked_ = true;
    std::ignore = control(handle_, FSCTL_DISMOUNT_VOLUME);
    return {};
  }

  Result<std::size_t> write_some(ByteView bytes, std::uint64_t offset) override {
    if (!locked_) return os_error(ERROR_NOT_LOCKED);
    OVERLAPPED position = position_at(offset);
    DWORD count = 0;
    TRY(check(WriteFile(native(handle_), bytes.data(), transfer_size(bytes.size()), &count, &position)));
    return count;
  }

  Result<> flush() override {
    if (FlushFileBuffers(native(handle_))) return {};
    // Writes to a volume pass by the system's cache, and a dismounted file system may not take the request.
    const DWORD code = GetLastError();
    if (code == ERROR_INVALID_FUNCTION || code == ERROR_NOT_SUPPORTED || code == ERROR_NOT_READY) return {};
    return os_error(code);
  }

  Result<> unlock() override {
    if (std::exchange(locked_, false)) std::ignore = control(handle_, FSCTL_UNLOCK_VOLUME);
    return {};
  }

 private:
  Handle handle_;
  bool locked_ = false;
};

}  // namespace

Result<std::unique_ptr<Device>> System::open_device(const std::string& path, DeviceAccess access) {
  const DWORD rights = GENERIC_READ | (access == DeviceAccess::ReadWrite ? GENERIC_WRITE : 0);
  return std::make_unique<WindowsDevice>(TRY(open_handle(path, rights, kShareAll, OPEN_EXISTING, 0)));
}

}  // namespace morvane::platform
