#include <windows.h>

#include <winioctl.h>

#include "platform/system.h"
#include "platform/windows/win32.h"

namespace morvane::platform {
namespace {

class WindowsFile final : public OutputFile {
 public:
  explicit WindowsFile(Handle handle) : handle_(std::move(handle)) {}

  Result<std::size_t> write_some(ByteView bytes) override {
    DWORD written = 0;
    TRY(check(WriteFile(native(handle_), bytes.data(), transfer_size(bytes.size()), &written, nullptr)));
    return written;
  }

  Result<> flush() override { return check(FlushFileBuffers(native(handle_))); }

  Result<> set_modified_time(std::int64_t unix_seconds) override {
    constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;
    constexpr std::int64_t kTicksPerSecond = 10'000'000;
    constexpr std::int64_t kLatest = INT64_MAX / kTicksPerSecond - kSecondsFrom1601To1970;
    if (unix_seconds <= -kSecondsFrom1601To1970 || unix_seconds > kLatest) return os_error(ERROR_INVALID_PARAMETER);
    const std::int64_t ticks = (unix_seconds + kSecondsFrom1601To1970) * kTicksPerSecond;
    const FILETIME modified{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    return check(SetFileTime(native(handle_), nullptr, nullptr, &modified));
  }

  Result<> close() override { return check(CloseHandle(reinterpret_cast<HANDLE>(handle_.release()))); }

 private:
  Handle handle_;
};

Result<> turn_compression_off(const Handle& file) {
  USHORT format = COMPRESSION_FORMAT_NONE;
  DWORD returned = 0;
  return check(
      DeviceIoControl(native(file), FSCTL_SET_COMPRESSION, &format, sizeof format, nullptr, 0, &returned, nullptr));
}

}  // namespace

Result<std::unique_ptr<OutputFile>> System::create_file(const Folder& folder, const std::string& name,
                                                        CreateMode mode) {
  const bool is_fill = mode == CreateMode::Fill;
  // Changing the compression takes read access too.
  Result<Handle> opened = open_entry(folder.handle(), name, GENERIC_WRITE | (is_fill ? GENERIC_READ : 0), kShareAll,
                                     mode == CreateMode::New ? FILE_CREATE : FILE_OPEN_IF,
                                     FILE_NON_DIRECTORY_FILE | (is_fill ? FILE_WRITE_THROUGH : 0),
                                     is_fill ? FILE_ATTRIBUTE_HIDDEN : FILE_ATTRIBUTE_NORMAL);
  // Windows answers "access denied" when a folder has the name.
  if (!opened && mode == CreateMode::New && is_folder(join_path(folder.path(), name))) {
    return os_error(ERROR_FILE_EXISTS);
  }
  Handle file = TRY(std::move(opened));

  // The file is emptied only once it is known that nothing else is reached through it.
  BY_HANDLE_FILE_INFORMATION information{};
  TRY(check(GetFileInformationByHandle(native(file), &information)));
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 || information.nNumberOfLinks > 1) {
    return os_error(ERROR_CANT_ACCESS_FILE);
  }
  if (information.nFileSizeLow != 0 || information.nFileSizeHigh != 0) TRY(check(SetEndOfFile(native(file))));
  if (is_fill && (information.dwFileAttributes & FILE_ATTRIBUTE_COMPRESSED) != 0) TRY(turn_compression_off(file));
  return std::make_unique<WindowsFile>(std::move(file));
}

}  // namespace morvane::platform
