#pragma once

#include "core/recover/search_records.h"

namespace morvane {

struct RecoverJob {
  /// In the order in which they are copied.
  std::vector<DeletedFile> files;
  /// The folder that was made for this recovery.
  std::string dest;
  /// Never used: a helper does not take a file's word for whom it works.
  std::optional<std::array<std::uint32_t, 2>> owner;

  static constexpr auto fields() {
    return std::tuple{field("files", &RecoverJob::files), field("dest", &RecoverJob::dest),
                      field("owner", &RecoverJob::owner)};
  }
};

struct RecoverProgress {
  /// The files whose turn has passed; in the last record, those recovered.
  std::uint64_t done_files = 0;
  std::uint64_t total_files = 0;
  /// What has been written, also of files that failed.
  std::uint64_t done_bytes = 0;
  /// At least 1.
  std::uint64_t total_bytes = 0;
  double percent = 0;

  static constexpr auto fields() {
    return std::tuple{field("doneFiles", &RecoverProgress::done_files),
                      field("totalFiles", &RecoverProgress::total_files),
                      field("doneBytes", &RecoverProgress::done_bytes),
                      field("totalBytes", &RecoverProgress::total_bytes), field("percent", &RecoverProgress::percent)};
  }
};

struct RecoverResult {
  /// The files that were written whole, and the sum of their sizes.
  std::uint64_t recovered = 0;
  std::uint64_t recovered_bytes = 0;
  /// "name: reason" for each of the others that had its turn.
  std::vector<std::string> failed;
  bool cancelled = false;
  std::string folder;

  static constexpr auto fields() {
    return std::tuple{field("recovered", &RecoverResult::recovered),
                      field("recoveredBytes", &RecoverResult::recovered_bytes), field("failed", &RecoverResult::failed),
                      field("cancelled", &RecoverResult::cancelled), field("folder", &RecoverResult::folder)};
  }
};

}  // namespace morvane
