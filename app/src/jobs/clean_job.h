#pragma once

#include "app/context.h"
#include "app/helper/helper_mode.h"
#include "core/wipe/fill.h"

namespace morvane {

struct CleanJob {
  CleanMethod method = CleanMethod::Fast;
  /// The system folders to remove before the fill.
  std::vector<std::string> folders;
  std::string mount;
  std::string disk_name;
  /// Only for a disk whose names can be scrubbed.
  std::optional<std::string> device;
};

struct CleanFinished : FillOutcome {
  CleanMethod method = CleanMethod::Fast;
  /// One of the two when the names scrub ran, otherwise neither.
  std::optional<std::uint64_t> names_removed;
  std::optional<std::string> names_error;
  std::vector<std::string> folders_removed;
  std::vector<std::string> folders_failed;

  static constexpr auto fields() {
    return std::tuple{field("method", &CleanFinished::method),
                      field("passesCompleted", &CleanFinished::passes_completed),
                      field("cleanedBytes", &CleanFinished::cleaned_bytes),
                      field("totalWritten", &CleanFinished::total_written),
                      field("cancelled", &CleanFinished::cancelled),
                      field("elapsedSecs", &CleanFinished::elapsed_secs),
                      field("leftBytes", &CleanFinished::left_bytes),
                      field("namesRemoved", &CleanFinished::names_removed),
                      field("namesError", &CleanFinished::names_error),
                      field("foldersRemoved", &CleanFinished::folders_removed),
                      field("foldersFailed", &CleanFinished::folders_failed)};
  }
};

/// Removes the system folders, fills the free space, counts it in the statistics and scrubs the names. The first and
/// the last step turn to an elevated helper when they lack the rights; they run to their end and never fail the job.
Result<CleanFinished> run_clean_job(const Context& context, const CleanJob& job, const CancelFlag& cancel);

extern const HelperMode kScrubMode;
extern const HelperMode kSystemFoldersMode;

}  // namespace morvane
