#pragma once

#include "app/jobs/job_slot.h"
#include "base/guarded.h"
#include "core/recover/search_records.h"
#include "core/stats/statistics.h"
#include "frame/updater.h"

namespace morvane {

/// The last search, from which a recovery takes its files.
struct FoundFiles {
  std::string mount;
  FindResult result;
};

/// The update that the last check found, until an installation takes it.
using PendingUpdate = Guarded<std::optional<frame::Update>>;

/// Everything that lasts from one command to the next. Its locks are taken one at a time, with two exceptions: the
/// last search inside a slot, and the statistics inside the upload guard.
struct AppState {
  AppState(std::string folder, Statistics loaded) : data_folder(std::move(folder)), statistics(std::move(loaded)) {}

  const std::string data_folder;
  Guarded<Statistics> statistics;
  Guarded<std::optional<FoundFiles>> last_search;
  PendingUpdate pending_update;
  /// Only ever tried, so that one upload runs at a time.
  std::mutex upload_guard;
  /// Removes what an interrupted cleaning left. The exit does not wait for it; only destroying the state does, and
  /// then for no more than the disk that it is on.
  std::jthread leftover_removal;

  /// The slots come last: destroying them waits for their jobs, which use the rest.
  JobSlot cleaning_slot;
  /// Shared by the scan, the search and the recovery.
  JobSlot scan_slot;
};

/// The application's folder among the user's data.
Result<std::string> app_data_folder();

/// Prepares `data_folder` and the state in which the application starts. `system` outlives the state.
Result<std::unique_ptr<AppState>> setup_app(platform::System& system, const std::string& data_folder);

[[nodiscard]] bool cleaning_running(AppState& state);
[[nodiscard]] bool scan_running(AppState& state);
/// The refusal of the commands that need both slots free.
Result<> check_no_job_runs(AppState& state);

void clear_found_files(AppState& state);

/// The orderly exit: cancels both jobs, lets no new one start, and waits for them however long they take.
void stop_jobs(AppState& state);
/// Lets jobs start again after a `stop_jobs` that no exit has followed.
void allow_jobs_again(AppState& state);

}  // namespace morvane
