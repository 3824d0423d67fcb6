#include "platform/windows/win32.h"

#include <algorithm>

#include "base/bytes.h"
#include "base/text.h"
#include "platform/folder.h"

namespace morvane::platform {
namespace {

/// ERROR_DISK_QUOTA_EXCEEDED, which MinGW's headers lack.
constexpr DWORD kDiskQuotaExceeded = 1295;

/// From before `main`: an empty card reader or a pulled stick fails a call, instead of holding it up behind a dialog.
[[maybe_unused]] const UINT kFormerErrorMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);

ErrorKind kind_of(DWORD code) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return ErrorKind::NotFound;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return ErrorKind::AlreadyExists;
    case ERROR_ACCESS_DENIED:
      return ErrorKind::PermissionDenied;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case kDiskQuotaExceeded:
    case ERROR_FILE_TOO_LARGE:
      return ErrorKind::DiskFull;
    case ERROR_SHARING_VIOLATION:
      return ErrorKind::InUse;
    default:
      return ErrorKind::Other;
  }
}

}  // namespace

Handle::~Handle() {
  if (*this) CloseHandle(platform::native(*this));
}

std::unexpected<Error> os_error(DWORD code) {
  std::wstring message(2048, L'\0');
  message.resize(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                                message.data(), static_cast<DWORD>(message.size()), nullptr));
  const std::string text = message.empty() ? "Unknown error" : from_wide(message);
  return std::unexpected(Error{fmt::format("{} (os error {})", trim_end(text), code), kind_of(code)});
}

std::wstring to_wide(std::string_view text) {
  const std::u16string units = utf8_to_utf16(text, LoneSurrogates::Keep);
  return {units.begin(), units.end()};
}

std::string from_wide(std::wstring_view text, LoneSurrogates lone) {
  return utf16_to_utf8(std::u16string(text.begin(), text.end()), lone);
}

std::string verbatim_path(const std::string& path) {
  if (path.starts_with(R"(\\?\)")) return path;
  const std::wstring wide = to_wide(path);
  const std::string full = from_wide(
      sized_text([&](wchar_t* text, DWORD size) { return GetFullPathNameW(wide.c_str(), size, text, nullptr); }));
  if (full.empty() || full.starts_with(R"(\\.\)")) return path;
  return full.starts_with(R"(\\)") ? R"(\\?\UNC)" + full.substr(1) : R"(\\?\)" + full;
}

Result<Handle> open_handle(const std::string& path, DWORD access, DWORD sharing, DWORD disposition, DWORD flags) {
  const std::wstring wide = to_wide(path);
  Handle handle = adopt(CreateFileW(wide.c_str(), access, sharing, nullptr, disposition, flags, nullptr));
  if (!handle) return os_error();
  return handle;
}

Result<Handle> open_entry(const Handle& folder, const std::string& name, DWORD access, DWORD sharing, ULONG disposition,
                          ULONG options, ULONG attributes) {
  std::wstring wide = to_wide(name);
  if (wide.empty() || wide.size() > MAX_PATH) return os_error(ERROR_INVALID_NAME);
  const auto length = static_cast<USHORT>(sizeof(wchar_t) * wide.size());
  UNICODE_STRING entry{length, length, wide.data()};
  OBJECT_ATTRIBUTES place{.Length = sizeof place,
                          .RootDirectory = native(folder),
                          .ObjectName = &entry,
                          .Attributes = OBJ_CASE_INSENSITIVE};
  IO_STATUS_BLOCK outcome{};
  HANDLE handle = nullptr;
  const NTSTATUS status =
      NtCreateFile(&handle, access | SYNCHRONIZE | FILE_READ_ATTRIBUTES, &place, &outcome, nullptr, attributes, sharing,
                   disposition, options | FILE_SYNCHRONOUS_IO_NONALERT | FILE_OPEN_REPARSE_POINT, nullptr, 0);
  if (!NT_SUCCESS(status)) return os_error(RtlNtStatusToDosError(status));
  return adopt(handle);
}

Result<> control(const Handle& handle, DWORD code) {
  DWORD returned = 0;
  return check(DeviceIoControl(native(handle), code, nullptr, 0, nullptr, 0, &returned, nullptr));
}

DWORD transfer_size(std::size_t wanted) {
  return static_cast<DWORD>(std::min<std::size_t>(wanted, 16 * kMiB));
}

bool is_link(const WIN32_FIND_DATAW& entry) {
  // Other reparse points, such as cloud placeholders, hold their own content. One without a tag gets no trust.
  const DWORD tag = entry.dwReserved0;
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0 && (tag == 0 || IsReparseTagNameSurrogate(tag));
}

bool is_link(const std::string& path) {
  const std::wstring wide = to_wide(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) return false;
  WIN32_FIND_DATAW entry{};
  HANDLE search = FindFirstFileW(wide.c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return true;
  FindClose(search);
  return is_link(entry);
}

std::string system_program(std::string_view relative_path) {
  return join_path(from_wide(sized_text(GetSystemDirectoryW)), relative_path);
}

}  // namespace morvane::platform
