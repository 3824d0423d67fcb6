/*
 * Lists what a cleaning could remove first, and starts the cleaning in its slot. The request is
 * checked and gathered into a `CleanJob` before the slot is asked.
 */
#include "app/commands/clean_commands.h"

#include "app/jobs/clean_job.h"
#include "app/jobs/job.h"
#include "app/statistics_upload.h"

namespace morvane {

Result<std::vector<SystemFolder>> system_folders(const Context& context, const std::string& mount) {
  if (context.system.is_startup_disk(mount)) return {};
  return list_system_folders(mount);
}

Result<> start_cleaning(const Context& context, const std::string& mount, CleanMethod method,
                        const std::optional<std::vector<std::string>>& remove) {
  const VolumeEntry disk = TRY(find_disk(context.system, mount));
  if (scan_running(context.state)) return fail("Wait until the scan has finished.");

  CleanJob job{.method = method, .mount = mount, .disk_name = disk.name};
  // Without `deep_scan` the job keeps its default `device`.
  if (disk.deep_scan) job.device = context.system.device_path(mount);
  // A list sent for the startup disk is dropped without an error, matching the empty answer of
  // `system_folders`.
  if (remove && !context.system.is_startup_disk(mount)) job.folders = *remove;
  return context.state.cleaning_slot.start("Cleaning is already running.", [&] {
    // Forgotten only after the checks above, so a request that they refuse keeps the last search.
    clear_found_files(context.state);
    // The job outlasts this call, so it takes copies of `context` and `job`.
    return make_job(
        context, "clean", [=](const CancelFlag& cancel) { return run_clean_job(context, job, cancel); },
        [context] { upload_statistics(context); });
  });
}

}  // namespace morvane
