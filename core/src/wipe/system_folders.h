#pragma once

#include "base/record.h"

// The folders at the root of a disk in which operating systems keep deleted files and indexes.

namespace morvane {

enum class SystemFolderKind { Trash, FileEvents, Spotlight };

constexpr auto enum_texts(SystemFolderKind /*unused*/) {
  return std::array{"trash", "fsevents", "spotlight"};
}

struct SystemFolder {
  std::string name;
  SystemFolderKind kind = SystemFolderKind::Trash;
  std::string label;
  std::uint64_t bytes = 0;
  std::uint64_t files = 0;

  static constexpr auto fields() {
    return std::tuple{field("name", &SystemFolder::name), field("kind", &SystemFolder::kind),
                      field("label", &SystemFolder::label), field("bytes", &SystemFolder::bytes),
                      field("files", &SystemFolder::files)};
  }
};

struct RemoveResult {
  /// The label of each folder that is gone.
  std::vector<std::string> removed;
  /// For each of the others, its label and the first error.
  std::vector<std::string> failed;
  /// One of those errors was a lack of rights.
  bool needs_admin = false;

  static constexpr auto fields() {
    return std::tuple{field("removed", &RemoveResult::removed), field("failed", &RemoveResult::failed),
                      field("needsAdmin", &RemoveResult::needs_admin)};
  }
};

/// The system folders at the root `mount` with their sizes, by name and with the trash folders last. Links are neither
/// listed nor followed.
[[nodiscard]] std::vector<SystemFolder> list_system_folders(const std::string& mount);

/// Removes those of `names` that are system folders at the root `mount`, and passes over the rest. The file-event log
/// is only emptied. A link inside a folder is removed itself.
[[nodiscard]] RemoveResult remove_system_folders(const std::string& mount, std::span<const std::string> names);

}  // namespace morvane
