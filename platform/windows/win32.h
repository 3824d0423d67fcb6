#pragma once

#include <windows.h>

#include <winternl.h>

#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "base/text.h"
#include "platform/handle.h"
#include "platform/process.h"

namespace morvane::platform {

inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

/// The failure for an error code, by default that of the last call.
[[nodiscard]] std::unexpected<Error> os_error(DWORD code = GetLastError());

/// Success, or the last error's failure when a call answered FALSE.
inline Result<> check(BOOL succeeded) {
  if (!succeeded) return os_error();
  return {};
}

inline Handle adopt(HANDLE handle) {
  return Handle(reinterpret_cast<std::intptr_t>(handle));
}

inline HANDLE native(const Handle& handle) {
  return reinterpret_cast<HANDLE>(handle.native());
}

/// By default both keep every name that Windows allows, also one that is not valid Unicode. A text that is only
/// shown, such as a volume label, is read with `LoneSurrogates::Replace`.
[[nodiscard]] std::wstring to_wide(std::string_view text);
[[nodiscard]] std::string from_wide(std::wstring_view text, LoneSurrogates lone = LoneSurrogates::Keep);

/// The text of a call that fills a buffer and answers the length, or the size that it needs; empty when it fails.
template <class Call>
std::wstring sized_text(Call call) {
  std::wstring text(MAX_PATH, L'\0');
  for (;;) {
    const std::size_t length = call(text.data(), static_cast<DWORD>(text.size()));
    const bool fits = length < text.size();
    text.resize(fits ? length : 2 * length);
    if (fits) return text;
  }
}

/// `path` in the absolute "\\?\" form, which has no length limit and in which names are taken as they stand.
[[nodiscard]] std::string verbatim_path(const std::string& path);

/// CreateFileW on `path` as it stands.
Result<Handle> open_handle(const std::string& path, DWORD access, DWORD sharing, DWORD disposition, DWORD flags);

/// NtCreateFile on an entry of an open folder, never following a link at `name`. A path would not do: an empty folder
/// can be turned into a junction while it is held open.
Result<Handle> open_entry(const Handle& folder, const std::string& name, DWORD access, DWORD sharing, ULONG disposition,
                          ULONG options, ULONG attributes = FILE_ATTRIBUTE_NORMAL);

/// A control code without buffers.
Result<> control(const Handle& handle, DWORD code);

/// The most that one ReadFile or WriteFile is asked for; a whole number of sectors.
[[nodiscard]] DWORD transfer_size(std::size_t wanted);

/// Whether `path` is a symbolic link, a junction or a mount point.
[[nodiscard]] bool is_link(const std::string& path);
[[nodiscard]] bool is_link(const WIN32_FIND_DATAW& entry);

/// The folder with this FOLDERID, where the user has one.
[[nodiscard]] std::optional<std::string> known_folder(const GUID& id);

/// A program below Windows' system folder. A bare name would be looked for beside ours and in the current folder.
[[nodiscard]] std::string system_program(std::string_view relative_path);

/// Windows PowerShell running `script`.
[[nodiscard]] Command powershell_command(std::string_view script);

/// `start_detached` for a program that does not split its arguments by the usual rules.
Result<> start_detached_with_line(const std::string& program, const std::string& argument_line);

}  // namespace morvane::platform
