/*
 * Tells how a disk can be formatted, and formats it. Both commands find the disk through
 * `disk_to_format`, so they refuse the same disks: one answers with the reason, the other fails.
 */
#include "app/commands/format_commands.h"

#include <thread>

#include "core/volume/disk_list.h"

namespace morvane {
namespace {

Result<VolumeEntry> disk_to_format(platform::System& system, const std::string& mount) {
  VolumeEntry disk = TRY(find_disk(system, mount));
  // Checks the mount point of the disk that was found, not the text that the page sent.
  TRY(check_not_startup_disk(system, disk.mount_point));
  return disk;
}

}  // namespace

Result<FormatChoices> format_options(const Context& context, const std::string& mount) {
  const Result<VolumeEntry> disk = disk_to_format(context.system, mount);
  return disk ? format_choices(disk->total_bytes) : FormatChoices{.reason = disk.error().message};
}

Result<FormatResult> format_disk(const Context& context, const std::string& mount, const std::string& fs,
                                 const std::string& name) {
  TRY(check_no_job_runs(context.state));
  const VolumeEntry disk = TRY(disk_to_format(context.system, mount));
  const FormatOption option = TRY(check_fat32_size(disk.total_bytes, fs));
  // Only success matters here: a disk whose device cannot be found is refused before anything
  // changes.
  TRY(find_device(context.system, mount));

  // The found files describe the old contents, so they go once every check has passed.
  clear_found_files(context.state);
  const platform::FormatJob job{.mount_point = mount,
                                .file_system = option.id,
                                .label = sanitize_volume_label(option, name),
                                .data_folder = context.state.data_folder};
  // The wait is handed in as a function that blocks this thread.
  return format_and_find_again(context.system, job, [](auto time) { std::this_thread::sleep_for(time); });
}

}  // namespace morvane
