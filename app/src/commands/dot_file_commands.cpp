/*
 * Counts or removes "._" files through the workers, keeping both away from the startup disk.
 */
#include "app/commands/dot_file_commands.h"

namespace morvane {

Result<std::optional<DotFileCount>> count_dot_files(const Context& context, const std::string& mount) {
  if (context.system.is_startup_disk(mount)) return std::nullopt;
  return count_dot_files_worker(mount);
}

Result<DotCleanResult> clean_dot_files(const Context& context, const std::string& mount) {
  // Only the removal needs both slots free; counting goes ahead beside a job.
  TRY(check_no_job_runs(context.state));
  if (context.system.is_startup_disk(mount)) return fail("Not available for the startup disk.");
  return clean_dot_files_worker(mount);
}

}  // namespace morvane
