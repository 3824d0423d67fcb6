#pragma once

#include "core/progress.h"
#include "core/recover/search_records.h"

namespace morvane {

/// Searches a volume for deleted files, first by the entries they left in the directories and then by what the free
/// clusters hold, and writes their previews into `preview_folder`. A cancelled search gives the files so far.
DiskResult<FindResult> find_deleted_files(platform::System& system, const std::string& device,
                                          const std::string& preview_folder, const CancelFlag& cancel,
                                          const ProgressSink<FindProgress>& report);

}  // namespace morvane
