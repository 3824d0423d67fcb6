#pragma once

#include "core/progress.h"
#include "core/recover/recovery_records.h"

namespace morvane {

/// Copies the files of `job` from the volume into its folder, each below the folders that it was in. Nothing there
/// is overwritten and no link is followed. A file that fails stays as far as it was written, and the next one has its
/// turn; a cancel takes effect between two files.
DiskResult<RecoverResult> copy_deleted_files(platform::System& system, const std::string& device, const RecoverJob& job,
                                             const CancelFlag& cancel, const ProgressSink<RecoverProgress>& report);

}  // namespace morvane
