/*
 * Starts the scan, the search for deleted files and the recovery, which share one slot and so
 * exclude each other. Each command first checks its disk and asks for the device, which is refused
 * during a cleaning. What must be prepared for the job happens inside the slot's start. The search
 * leaves its result in the state, and a recovery picks its files from there by id.
 */
#include "app/commands/scan_commands.h"

#include <fmt/chrono.h>

#include <set>

#include "app/jobs/find_job.h"
#include "app/jobs/job.h"
#include "app/jobs/recover_job.h"
#include "app/jobs/scan_job.h"
#include "core/recover/file_names.h"
#include "core/volume/disk_list.h"
#include "platform/environment.h"
#include "platform/folder_walk.h"

namespace morvane {
namespace {

constexpr std::string_view kSlotTaken = "A scan or search is already running.";

/// The device of `mount`, when a job may read it now.
Result<std::string> device_to_read(const Context& context, const std::string& mount) {
  std::string device = TRY(find_device(context.system, mount));
  if (cleaning_running(context.state)) return fail("Wait until cleaning has finished.");
  return device;
}

/// In the order of the search, and each once.
Result<std::vector<DeletedFile>> chosen_files(AppState& state, const std::string& mount,
                                              const std::set<std::uint32_t>& ids) {
  // Held until the files are copied, so the search cannot be replaced midway. The job then works
  // on its own copies.
  const auto search = state.last_search.lock();
  // Ids mean something only within one search, so those of another disk are refused.
  if (!*search || (*search)->mount != mount) return fail("Search for deleted files on this disk again.");
  std::vector<DeletedFile> files;
  // Walks the search, not the ids: with files 3, 5 and 7 found, the ids 7, 3, 7 give 3 and then 7.
  // Ids that the search does not hold are passed over.
  std::ranges::copy_if((*search)->result.files, std::back_inserter(files),
                       [&](const DeletedFile& file) { return ids.contains(file.id); });
  return files;
}

/// Gives the path of the new folder.
Result<std::string> make_recovery_folder(const std::string& dest, const std::string& disk_name) {
  // The time goes down to the minute, without a colon: 14:05 becomes 1405. Two recoveries of one
  // disk within a minute share the stem, hence the search for a free name below.
  const std::string stem =
      sanitize_file_name(fmt::format("Recovered from {} {:%Y-%m-%d %H%M}", disk_name, platform::local_time_now()));
  // The user's choice may itself be a link to a folder, so links are followed.
  const platform::Folder parent = TRY(platform::Folder::open(dest, platform::Links::Follow));
  return create_under_free_name(stem, NamedItem::Folder, [&](const std::string& name) -> Result<std::string> {
    TRY(parent.create_folder(name));
    return platform::join_path(dest, name);
  });
}

}  // namespace

Result<> scan_disk(const Context& context, const std::string& mount, bool full) {
  // Refuses a disk without `deep_scan` before its device is looked up.
  if (!TRY(find_disk(context.system, mount)).deep_scan) return fail("{}", kUnsupportedVolume);
  const std::string device = TRY(device_to_read(context, mount));
  return context.state.scan_slot.start("A scan is already running.", [&] {
    return make_job(context, "scan",
                    [=](const CancelFlag& cancel) { return run_scan_job(context, mount, device, full, cancel); });
  });
}

Result<> find_deleted(const Context& context, const std::string& mount) {
  if (!TRY(find_disk(context.system, mount)).deep_scan) {
    return fail("Finding deleted files currently works for FAT and exFAT disks (USB sticks and memory cards).");
  }
  const std::string device = TRY(device_to_read(context, mount));
  return context.state.scan_slot.start(kSlotTaken, [&]() -> Result<JobSlot::Body> {
    clear_found_files(context.state);
    // The outcome is ignored, as there may be nothing to remove. Failing to create the folder does
    // end the start, and by then the last search is already forgotten.
    std::ignore = platform::remove_tree(context.data_path(kPreviewFolder));
    TRY(platform::create_folders(context.data_path(kPreviewFolder)));
    return make_job(context, "find",
                    [=](const CancelFlag& cancel) { return run_find_job(context, mount, device, cancel); });
  });
}

Result<> recover_files(const Context& context, const std::string& mount, const std::vector<std::uint32_t>& ids,
                       const std::string& dest) {
  if (ids.empty()) return fail("Select the files to recover.");
  const VolumeEntry disk = TRY(find_disk(context.system, mount));
  if (!platform::is_folder(dest)) return fail("The chosen folder does not exist.");
  // Must come before any folder is made, since even a new folder writes to the disk.
  if (context.system.same_volume(dest, mount)) {
    return fail("Choose a folder on another disk. Saving on “{}” itself would overwrite the files you want to recover.",
                disk.name);
  }
  RecoverJob job{.files = TRY(chosen_files(context.state, mount, {ids.begin(), ids.end()}))};
  const std::string device = TRY(device_to_read(context, mount));
  return context.state.scan_slot.start(kSlotTaken, [&]() -> Result<JobSlot::Body> {
    // Made only after all checks, so that a request refused by them leaves no empty folder behind.
    const Result<std::string> folder = make_recovery_folder(dest, disk.name);
    if (!folder) return fail("The folder could not be made: {}", folder.error().message);
    job.dest = *folder;
    // `job` is moved in after `dest` is set; the closure owns all that it needs once this call has
    // returned.
    return make_job(context, "recover", [context, device, job = std::move(job)](const CancelFlag& cancel) {
      return run_recover_job(context, device, job, cancel);
    });
  });
}

}  // namespace morvane
