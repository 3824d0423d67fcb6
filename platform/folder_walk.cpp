/*
 * Walks a folder tree with explicit stacks, and removes trees on top of that walk. Entries are
 * visited on the way down, where files and links can go at once; sub-folders are reported on the
 * way up, when they should be empty and can be removed.
 */
#include "platform/folder_walk.h"

#include <deque>

namespace morvane::platform {

Result<> walk_folder(const Folder& top, const EntryVisitor& visit, const LeaveVisitor& leave) {
  std::deque<Folder> below_top;
  // For `top` and each open folder below it: the sub-folders still to be walked, the current one last.
  std::vector<std::vector<std::string>> pending;
  bool stopped = false;

  const auto current = [&]() -> const Folder& { return below_top.empty() ? top : below_top.back(); };
  const auto visit_entries = [&](const Folder& folder) -> Result<> {
    // Listing comes before pending grows, so a folder that cannot be read leaves both stacks as
    // they were and its name still last in its parent's list.
    std::vector<FolderEntry> entries = TRY(folder.list());
    const std::size_t depth = pending.size();
    std::vector<std::string>& sub_folders = pending.emplace_back();
    for (auto entry = entries.begin(); entry != entries.end() && !stopped; ++entry) {
      const WalkStep step = visit(folder, *entry, depth);
      stopped = step == WalkStep::Stop;
      if (step == WalkStep::Continue && entry->kind == EntryKind::Folder) sub_folders.push_back(std::move(entry->name));
    }
    return {};
  };
  const auto enter = [&](const std::string& name) -> Result<> {
    Folder folder = TRY(current().open_folder(name));
    TRY(visit_entries(folder));
    below_top.push_back(std::move(folder));
    return {};
  };

  TRY(visit_entries(top));
  // With sub-folders a and b, pending goes from [[a, b]] to [[a, b], []] on entering b, then to
  // [[a]] once b is left.
  while (!stopped && !pending.front().empty()) {
    Result<> listed;
    if (pending.back().empty()) {
      pending.pop_back();
      below_top.pop_back();
    } else {
      listed = enter(pending.back().back());
      if (listed) continue;
    }
    // The name is dropped only afterwards, because leave receives a reference to it.
    if (leave) leave(current(), pending.back().back(), listed);
    pending.back().pop_back();
  }
  return {};
}

Result<> empty_folder(const Folder& folder) {
  Result<> outcome;
  const auto note = [&](const Result<>& step) {
    if (outcome) outcome = step;
  };
  note(walk_folder(
      folder,
      [&](const Folder& parent, const FolderEntry& entry, std::size_t /*depth*/) {
        parent.clear_read_only(entry.name);
        if (entry.kind != EntryKind::Folder) note(parent.remove_file(entry.name));
        return WalkStep::Continue;
      },
      [&](const Folder& parent, const std::string& name, const Result<>& listed) {
        // A folder that could not be listed is not removed; its listing error is noted instead.
        note(listed ? parent.remove_folder(name) : listed);
      }));
  return outcome;
}

Result<> remove_tree(const std::string& path) {
  const auto [parent_path, name] = split_path(path);
  if (!is_plain_name(name)) return fail("{} is not an entry of a folder.", path);
  const Folder parent = TRY(Folder::open(parent_path, Links::Follow));
  if (const Result<Folder> folder = parent.open_folder(name)) {
    TRY(empty_folder(*folder));
  } else {
    // Reached for a file or link, and also when a folder fails to open; the caller then gets the
    // error of this removal.
    return parent.remove_file(name);
  }
  // The opened folder went out of scope with the if statement, so its handle is closed by now.
  return parent.remove_folder(name);
}

}  // namespace morvane::platform
