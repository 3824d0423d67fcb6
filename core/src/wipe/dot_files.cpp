#include "core/wipe/dot_files.h"

#include <algorithm>

#include "platform/folder_walk.h"

namespace morvane {
namespace {

using platform::EntryKind;
using platform::Folder;
using platform::FolderEntry;
using platform::WalkStep;

constexpr std::string_view kPrefix = "._";
constexpr std::string_view kAppleDoubleMagic{"\x00\x05\x16\x07", 4};
constexpr std::string_view kSkippedFolders[] = {".Spotlight-V100",           ".fseventsd",   ".DocumentRevisions-V100",
                                                "System Volume Information", "$RECYCLE.BIN", "lost+found"};

constexpr CancelFlag kNeverCancelled = false;

bool is_dot_file(const FolderEntry& entry) {
  return entry.kind == EntryKind::File && entry.name.size() > kPrefix.size() && entry.name.starts_with(kPrefix);
}

bool is_skipped_folder(const FolderEntry& entry) {
  return entry.kind == EntryKind::Folder && std::ranges::find(kSkippedFolders, entry.name) != std::end(kSkippedFolders);
}

/// Calls `visit` for every "._" file below `path`. True when the walk stopped before its end.
bool visit_dot_files(const std::string& path, const CancelFlag& cancel, std::uint64_t entry_limit,
                     const std::function<void(const Folder&, const FolderEntry&)>& visit) {
  const Result<Folder> top = Folder::open(path, platform::Links::Follow);
  if (!top) return false;
  std::uint64_t seen = 0;
  bool truncated = false;
  std::ignore = platform::walk_folder(*top, [&](const Folder& parent, const FolderEntry& entry, std::size_t /*depth*/) {
    truncated = ++seen > entry_limit || cancel;
    if (truncated) return WalkStep::Stop;
    if (is_dot_file(entry)) visit(parent, entry);
    return is_skipped_folder(entry) ? WalkStep::SkipFolder : WalkStep::Continue;
  });
  return truncated;
}

/// Files can also appear between two counts.
std::uint64_t decrease(std::uint64_t before, std::uint64_t after) {
  return before - std::min(before, after);
}

}  // namespace

DotFileCount count_dot_files_walk(const std::string& folder, const CancelFlag& cancel, std::uint64_t entry_limit) {
  DotFileCount found;
  found.truncated = visit_dot_files(folder, cancel, entry_limit, [&](const Folder& parent, const FolderEntry& file) {
    ++found.count;
    found.bytes += parent.size_of(file);
  });
  return found;
}

DotFileCount count_dot_files_worker(const std::string& mount) {
  return count_dot_files_walk(mount, kNeverCancelled);
}

DotCleanResult clean_dot_files_worker(const std::string& mount) {
  const DotFileCount before = count_dot_files_worker(mount);
  DotFileCount deleted;
  // Each file goes while its folder is open, so no link that appears on its path can redirect the removal.
  visit_dot_files(mount, kNeverCancelled, kDotFileEntryLimit, [&](const Folder& parent, const FolderEntry& file) {
    if (parent.read_file(file.name, kAppleDoubleMagic.size()).value_or("") != kAppleDoubleMagic) return;
    const std::uint64_t size = parent.size_of(file);
    if (!parent.remove_file(file.name)) return;
    ++deleted.count;
    deleted.bytes += size;
  });

  // On a disk that can no longer be read, the second count finds nothing although nothing was removed.
  const DotFileCount after = count_dot_files_worker(mount);
  const std::uint64_t removed = std::min(decrease(before.count, after.count), deleted.count);
  return {.removed = removed,
          .removed_bytes = std::min(decrease(before.bytes, after.bytes), deleted.bytes),
          .left = std::max(after.count, before.count - removed)};
}

}  // namespace morvane
