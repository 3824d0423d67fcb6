#include "platform/folder.h"

#include <array>

#include "base/scope_exit.h"
#include "platform/path_rules.h"
#include "platform/windows/win32.h"
#include "platform/windows_rules.h"

// A folder keeps its path in the verbatim form, so every entry can be reached however long or odd its name is.

namespace morvane::platform {
namespace {

std::optional<DWORD> attributes_of(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

/// The attributes of what `path` leads to.
std::optional<DWORD> target_attributes(const std::string& path) {
  const Result<Handle> target =
      open_handle(verbatim_path(path), 0, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  BY_HANDLE_FILE_INFORMATION information{};
  if (!target || !GetFileInformationByHandle(native(*target), &information)) return std::nullopt;
  return information.dwFileAttributes;
}

/// Not sharing deletion keeps anybody from putting a link in a folder's place while it is open.
constexpr DWORD kPinned = FILE_SHARE_READ | FILE_SHARE_WRITE;

/// `folder`, which was opened at `path`, unless it is a file or a link that is refused.
Result<Handle> as_directory(Handle folder, const std::string& path, Links links) {
  if (links == Links::Refuse && is_link(path)) return os_error(ERROR_CANT_ACCESS_FILE);
  BY_HANDLE_FILE_INFORMATION information{};
  TRY(check(GetFileInformationByHandle(native(folder), &information)));
  if ((information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return os_error(ERROR_DIRECTORY);
  return folder;
}

EntryKind kind_of(const WIN32_FIND_DATAW& entry) {
  if (is_link(entry)) return EntryKind::Link;
  return (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? EntryKind::Folder : EntryKind::File;
}

std::wstring entry_path(const Folder& folder, const std::string& name) {
  return to_wide(join_path(folder.path(), name));
}

}  // namespace

const std::string_view kSeparators = "\\/";

std::size_t root_length(std::string_view path) {
  const auto after_separators = [&](int count) {
    std::size_t end = 0;
    for (; count > 0 && end < path.size(); ++end) count -= kSeparators.contains(path[end]) ? 1 : 0;
    return end;
  };
  if (path.starts_with(R"(\\?\UNC\)")) return after_separators(6);
  if (path.starts_with(R"(\\)")) return after_separators(4);
  const std::size_t drive = drive_letter(path) ? 2 : 0;
  return drive < path.size() && kSeparators.contains(path[drive]) ? drive + 1 : drive;
}

Result<Folder> Folder::open(const std::string& path, Links links) {
  const std::string verbatim = verbatim_path(path);
  Handle folder =
      TRY(links == Links::Follow ? open_handle(verbatim, 0, kShareAll, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS)
                                 : open_handle(verbatim, FILE_TRAVERSE, kPinned, OPEN_EXISTING,
                                               FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT));
  return Folder(TRY(as_directory(std::move(folder), verbatim, links)), verbatim);
}

Result<std::vector<FolderEntry>> Folder::list() const {
  std::vector<FolderEntry> entries;
  WIN32_FIND_DATAW entry{};
  const std::wstring pattern = entry_path(*this, "*");
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr,
                                   FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    // The root of a FAT volume has no "." entry, so an empty one matches nothing.
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return entries;
    return os_error();
  }
  const ScopeExit close_search([&] { FindClose(search); });
  do {
    std::string name = from_wide(entry.cFileName);
    if (name == "." || name == "..") continue;
    entries.push_back({std::move(name), kind_of(entry), std::uint64_t{entry.nFileSizeHigh} << 32 | entry.nFileSizeLow});
  } while (FindNextFileW(search, &entry));
  if (GetLastError() != ERROR_NO_MORE_FILES) return os_error();
  return entries;
}

std::uint64_t Folder::size_of(const FolderEntry& file) const {
  return file.listed_size.value_or(0);
}

Result<Folder> Folder::open_folder(const std::string& name) const {
  const std::string path = join_path(path_, name);
  Handle folder = TRY(open_entry(handle_, name, FILE_TRAVERSE, kPinned, FILE_OPEN, FILE_OPEN_FOR_BACKUP_INTENT));
  return Folder(TRY(as_directory(std::move(folder), path, Links::Refuse)), path);
}

Result<> Folder::create_folder(const std::string& name) const {
  TRY(open_entry(handle_, name, FILE_LIST_DIRECTORY, kShareAll, FILE_CREATE, FILE_DIRECTORY_FILE));
  return {};
}

Result<std::string> Folder::read_file(const std::string& name, std::size_t limit) const {
  const std::string path = join_path(path_, name);
  if (is_link(path)) return os_error(ERROR_CANT_ACCESS_FILE);
  const Handle file = TRY(open_handle(path, GENERIC_READ, kShareAll, OPEN_EXISTING, 0));
  std::string content;
  std::array<char, 65536> piece;
  for (DWORD count = 1; count > 0 && content.size() < limit;) {
    const DWORD wanted = transfer_size(std::min(piece.size(), limit - content.size()));
    TRY(check(ReadFile(native(file), piece.data(), wanted, &count, nullptr)));
    content.append(piece.data(), count);
  }
  return content;
}

Result<> Folder::rename(const std::string& name, const std::string& new_name) const {
  // A virus scanner or the indexer opens every new file for a moment, and no rename succeeds meanwhile.
  constexpr int kAttempts = 20;
  constexpr DWORD kPauseMilliseconds = 50;
  const std::wstring from = entry_path(*this, name);
  const std::wstring to = entry_path(*this, new_name);
  for (int attempt = 1; !MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
       ++attempt) {
    const DWORD code = GetLastError();
    if (attempt == kAttempts || (code != ERROR_ACCESS_DENIED && code != ERROR_SHARING_VIOLATION)) return os_error(code);
    Sleep(kPauseMilliseconds);
  }
  return {};
}

void Folder::clear_read_only(const std::string& name) const {
  // Both calls act on a link itself.
  const std::wstring path = entry_path(*this, name);
  const DWORD attributes = attributes_of(path).value_or(0);
  if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
    SetFileAttributesW(path.c_str(), (attributes & ~FILE_ATTRIBUTE_READONLY) | FILE_ATTRIBUTE_NORMAL);
  }
}

Result<> Folder::remove_file(const std::string& name) const {
  // A junction or a link to a folder counts as a folder, which DeleteFileW refuses.
  const std::wstring path = entry_path(*this, name);
  const bool counts_as_folder = (attributes_of(path).value_or(0) & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (counts_as_folder && is_link(join_path(path_, name))) return remove_folder(name);
  return check(DeleteFileW(path.c_str()));
}

Result<> Folder::remove_folder(const std::string& name) const {
  return check(RemoveDirectoryW(entry_path(*this, name).c_str()));
}

bool path_exists(const std::string& path) {
  return target_attributes(path).has_value();
}

bool is_folder(const std::string& path) {
  return (target_attributes(path).value_or(0) & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

}  // namespace morvane::platform
