#pragma once

#include "base/record.h"
#include "core/progress.h"

// The "._" companions in which a Mac keeps its metadata on other file systems. The walks follow no link, stay out of
// the operating systems' own folders, and pass over what cannot be read.

namespace morvane {

struct DotFileCount {
  std::uint64_t count = 0;
  std::uint64_t bytes = 0;
  /// The walk stopped early, and the numbers cover only what it saw.
  bool truncated = false;

  static constexpr auto fields() {
    return std::tuple{field("count", &DotFileCount::count), field("bytes", &DotFileCount::bytes),
                      field("truncated", &DotFileCount::truncated)};
  }
};

/// The difference between a count before and one after the removal, but never more than was really deleted.
struct DotCleanResult {
  std::uint64_t removed = 0;
  std::uint64_t removed_bytes = 0;
  std::uint64_t left = 0;

  static constexpr auto fields() {
    return std::tuple{field("removed", &DotCleanResult::removed), field("removedBytes", &DotCleanResult::removed_bytes),
                      field("left", &DotCleanResult::left)};
  }
};

inline constexpr std::uint64_t kDotFileEntryLimit = 3'000'000;

/// Counts by name alone and opens no file. It looks at no more than `entry_limit` entries of any kind.
[[nodiscard]] DotFileCount count_dot_files_walk(const std::string& folder, const CancelFlag& cancel,
                                                std::uint64_t entry_limit = kDotFileEntryLimit);
/// The same walk, which nothing cancels.
[[nodiscard]] DotFileCount count_dot_files_worker(const std::string& mount);

/// Removes those whose content is AppleDouble; any other is the user's own file.
[[nodiscard]] DotCleanResult clean_dot_files_worker(const std::string& mount);

}  // namespace morvane
