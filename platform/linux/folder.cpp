#include "platform/folder.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>

#include "platform/linux/posix.h"
#include "platform/linux/requester.h"
#include "platform/path_rules.h"

namespace morvane::platform {
namespace {

/// O_PATH takes no right to read the folder, so files can be made in one that cannot be listed.
constexpr int kFolderFlags = O_PATH | O_DIRECTORY | O_CLOEXEC;

/// A folder with something mounted on it leads to another volume, as a link may.
bool is_mount_point(const Handle& folder, const char* name) {
  struct statx status{};
  return ::statx(fd(folder), name, AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | AT_STATX_DONT_SYNC, 0, &status) == 0 &&
         (status.stx_attributes & STATX_ATTR_MOUNT_ROOT) != 0;
}

std::optional<EntryKind> kind_of(const Handle& folder, const dirent64& entry) {
  auto mode = static_cast<mode_t>(DTTOIF(entry.d_type));
  if (entry.d_type == DT_UNKNOWN) {
    struct stat status{};
    if (::fstatat(fd(folder), entry.d_name, &status, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    mode = status.st_mode;
  }
  if (S_ISDIR(mode)) return is_mount_point(folder, entry.d_name) ? EntryKind::Link : EntryKind::Folder;
  return S_ISLNK(mode) ? EntryKind::Link : EntryKind::File;
}

}  // namespace

const std::string_view kSeparators = "/";

std::size_t root_length(std::string_view path) {
  return path.starts_with('/') ? 1 : 0;
}

Result<Folder> Folder::open(const std::string& path, Links links) {
  if (links == Links::Follow) return Folder(TRY(own(::open(path.c_str(), kFolderFlags))), path);
  const auto [parent, name] = split_path(path);
  return TRY(open(parent, Links::Follow)).open_folder(name);
}

Result<std::vector<FolderEntry>> Folder::list() const {
  const Handle listing = TRY(own(::openat(fd(handle_), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)));
  std::vector<FolderEntry> entries;
  alignas(dirent64) std::array<char, 32768> records;
  while (const std::size_t length = TRY(transferred(::getdents64(fd(listing), records.data(), records.size())))) {
    for (std::size_t offset = 0; offset < length;) {
      const auto& record = *reinterpret_cast<const dirent64*>(records.data() + offset);
      offset += record.d_reclen;
      const std::string_view name = record.d_name;
      if (name == "." || name == "..") continue;
      if (const std::optional<EntryKind> kind = kind_of(handle_, record)) entries.push_back({std::string(name), *kind});
    }
  }
  return entries;
}

std::uint64_t Folder::size_of(const FolderEntry& file) const {
  struct stat status{};
  return ::fstatat(fd(handle_), file.name.c_str(), &status, AT_SYMLINK_NOFOLLOW) == 0 ? status.st_size : 0;
}

Result<Folder> Folder::open_folder(const std::string& name) const {
  Handle folder = TRY(own(::openat(fd(handle_), name.c_str(), kFolderFlags | O_NOFOLLOW)));
  if (is_mount_point(folder, ".")) return os_error(EXDEV);
  return Folder(std::move(folder), join_path(path_, name));
}

Result<> Folder::create_folder(const std::string& name) const {
  const AsRequester rights;
  return check(::mkdirat(fd(handle_), name.c_str(), 0777));
}

Result<std::string> Folder::read_file(const std::string& name, std::size_t limit) const {
  // Without O_NONBLOCK a named pipe in the file's place would hold the open for ever.
  return read_descriptor(TRY(own(::openat(fd(handle_), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC))),
                         limit);
}

Result<> Folder::rename(const std::string& name, const std::string& new_name) const {
  return check(::renameat(fd(handle_), name.c_str(), fd(handle_), new_name.c_str()));
}

void Folder::clear_read_only(const std::string& /*name*/) const {}

Result<> Folder::remove_file(const std::string& name) const {
  return check(::unlinkat(fd(handle_), name.c_str(), 0));
}

Result<> Folder::remove_folder(const std::string& name) const {
  return check(::unlinkat(fd(handle_), name.c_str(), AT_REMOVEDIR));
}

bool path_exists(const std::string& path) {
  struct stat status{};
  return ::stat(path.c_str(), &status) == 0;
}

bool is_folder(const std::string& path) {
  struct stat status{};
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

}  // namespace morvane::platform
