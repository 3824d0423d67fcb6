#include "core/wipe/system_folders.h"

#include <algorithm>

#include "base/text.h"
#include "platform/folder_walk.h"

namespace morvane {
namespace {

using platform::EntryKind;
using platform::Folder;
using platform::FolderEntry;
using platform::WalkStep;

constexpr std::size_t kDeepestMeasured = 32;

bool is_linux_trash(std::string_view name) {
  constexpr std::string_view kStart = ".Trash-";
  return name.starts_with(kStart) && is_ascii_digits(name.substr(kStart.size()));
}

/// What a folder of this name is, without its size.
std::optional<SystemFolder> classify_system_folder(const std::string& name) {
  using enum SystemFolderKind;
  if (name == ".Trashes") return SystemFolder{name, Trash, "Trash (macOS)"};
  if (name == ".fseventsd") return SystemFolder{name, FileEvents, "File-event log"};
  if (name == "$RECYCLE.BIN" || name == "$Recycle.Bin") return SystemFolder{name, Trash, "Recycle Bin (Windows)"};
  if (name == ".Spotlight-V100") return SystemFolder{name, Spotlight, "Spotlight index"};
  if (is_linux_trash(name)) return SystemFolder{name, Trash, "Trash (Linux)"};
  return std::nullopt;
}

/// Adds up the files of `measured`, as far as they can be read.
void folder_size(const Folder& root, SystemFolder& measured) {
  const Result<Folder> top = root.open_folder(measured.name);
  if (!top) return;
  std::ignore = walk_folder(*top, [&](const Folder& parent, const FolderEntry& entry, std::size_t depth) {
    if (entry.kind == EntryKind::File) {
      ++measured.files;
      measured.bytes += parent.size_of(entry);
    }
    return depth < kDeepestMeasured ? WalkStep::Continue : WalkStep::SkipFolder;
  });
}

bool order_system_folders(const SystemFolder& one, const SystemFolder& other) {
  return std::pair(one.kind == SystemFolderKind::Trash, one.name) <
         std::pair(other.kind == SystemFolderKind::Trash, other.name);
}

/// False when the root holds no such folder.
Result<bool> remove_system_folder(const std::string& mount, const SystemFolder& folder) {
  Result<Folder> opened = Folder::open(mount, platform::Links::Follow);
  if (!opened && opened.error().kind == ErrorKind::NotFound) return false;
  const Folder root = TRY(std::move(opened));
  // The listing decides: where case does not count, the name would also open a user's ".trashes".
  const std::vector<FolderEntry> entries = TRY(root.list());
  const auto entry = std::ranges::find(entries, folder.name, &FolderEntry::name);
  if (entry == entries.end() || entry->kind != EntryKind::Folder) return false;

  TRY(empty_folder(TRY(root.open_folder(folder.name))));
  if (folder.kind == SystemFolderKind::FileEvents) return true;
  root.clear_read_only(folder.name);
  TRY(root.remove_folder(folder.name));
  return true;
}

}  // namespace

std::vector<SystemFolder> list_system_folders(const std::string& mount) {
  const Result<Folder> root = Folder::open(mount, platform::Links::Follow);
  if (!root) return {};
  std::vector<SystemFolder> folders;
  for (const FolderEntry& entry : root->list().value_or(std::vector<FolderEntry>())) {
    std::optional<SystemFolder> folder = classify_system_folder(entry.name);
    if (folder && entry.kind == EntryKind::Folder) folder_size(*root, folders.emplace_back(*std::move(folder)));
  }
  std::ranges::sort(folders, order_system_folders);
  return folders;
}

RemoveResult remove_system_folders(const std::string& mount, std::span<const std::string> names) {
  RemoveResult result;
  for (const std::string& name : names) {
    const std::optional<SystemFolder> folder = classify_system_folder(name);
    if (!folder) continue;
    const Result<bool> removed = remove_system_folder(mount, *folder);
    if (!removed) {
      result.failed.push_back(fmt::format("{}: {}", folder->label, removed.error().message));
      result.needs_admin |= removed.error().kind == ErrorKind::PermissionDenied;
    } else if (*removed) {
      result.removed.push_back(folder->label);
    }
  }
  return result;
}

}  // namespace morvane
