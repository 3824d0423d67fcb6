/*
 * Formats a disk and then polls the list of disks until the new volume shows up. The list taken
 * before the formatting is what tells a new mount point from one that was already in use.
 */
#include "core/wipe/format.h"

#include <algorithm>

#include "core/volume/disk_list.h"

namespace morvane {
namespace {

constexpr std::chrono::milliseconds kFirstWait{800};
constexpr std::chrono::milliseconds kWaitAfterAttempt{500};
// With both waits this gives the system about 5.8 seconds (800 ms + 10 × 500 ms), besides the time
// for listing.
constexpr int kAttempts = 10;

bool lists(const std::vector<VolumeEntry>& disks, const std::string& mount) {
  return std::ranges::find(disks, mount, &VolumeEntry::mount_point) != disks.end();
}

/// The page selects this disk and advises cleaning it, so it must not be another one that has the same label.
std::optional<std::string> find_formatted(const platform::FormatJob& job, const std::vector<VolumeEntry>& before,
                                          const std::vector<VolumeEntry>& now) {
  if (lists(now, job.mount_point)) return job.mount_point;
  for (const VolumeEntry& disk : now) {
    // Another stick that already carried the label is in `before` and is passed over.
    if (disk.name == job.label && !lists(before, disk.mount_point)) return disk.mount_point;
  }
  return std::nullopt;
}

}  // namespace

Result<FormatResult> format_and_find_again(platform::System& system, const platform::FormatJob& job,
                                           const Sleep& sleep) {
  const std::vector<VolumeEntry> before = enumerate_disks(system);
  TRY(system.format_disk_worker(job));

  FormatResult result{.name = job.label};
  sleep(kFirstWait);
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    // Running out of attempts is no error: the formatting succeeded, and the mount point just
    // stays empty.
    result.mount_point = find_formatted(job, before, enumerate_disks(system));
    if (result.mount_point) break;
    sleep(kWaitAfterAttempt);
  }
  return result;
}

}  // namespace morvane
