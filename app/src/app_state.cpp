/*
 * Builds the state that outlives single commands and answers whether jobs run in its two slots.
 * `setup_app` loads the statistics first, then starts the removal of leftovers in the background.
 * `stop_jobs` and `allow_jobs_again` form a pair around an exit that may still fail.
 */
#include "app/app_state.h"

#include "core/identifier.h"
#include "core/wipe/leftovers.h"
#include "platform/environment.h"

namespace morvane {

Result<std::string> app_data_folder() {
  const std::optional<std::string> user_data = platform::user_data_folder();
  if (!user_data) return fail("unknown path");
  return platform::join_path(*user_data, kIdentifier);
}

Result<std::unique_ptr<AppState>> setup_app(platform::System& system, const std::string& data_folder) {
  const auto load = [&]() -> Result<Statistics> {
    TRY(platform::create_folders(data_folder));
    return Statistics::load(system, data_folder);
  };
  Result<Statistics> statistics = load();
  // Only a full disk earns a second try; any other error is kept and returned by the `TRY` below.
  if (!statistics && statistics.error().kind == ErrorKind::DiskFull) {
    // An interrupted cleaning may have filled this very disk, and only a start removes what it left.
    remove_cleaning_leftovers(system, {});
    statistics = load();
  }
  auto state = std::make_unique<AppState>(data_folder, TRY(std::move(statistics)));
  // The thread is started last, when nothing can fail any more. It keeps a reference to `system`,
  // and destroying the state asks it to stop and joins it.
  state->leftover_removal =
      std::jthread([&system](const std::stop_token& stop) { remove_cleaning_leftovers(system, stop); });
  return state;
}

bool cleaning_running(AppState& state) {
  return state.cleaning_slot.busy();
}

bool scan_running(AppState& state) {
  return state.scan_slot.busy();
}

Result<> check_no_job_runs(AppState& state) {
  if (cleaning_running(state) || scan_running(state)) return fail("Wait until cleaning or the scan has finished.");
  return {};
}

void clear_found_files(AppState& state) {
  state.last_search.lock()->reset();
}

void stop_jobs(AppState& state) {
  // Both slots close before either wait, so no job can begin in one while the other is awaited.
  state.cleaning_slot.close();
  state.scan_slot.close();
  state.cleaning_slot.wait();
  state.scan_slot.wait();
}

void allow_jobs_again(AppState& state) {
  state.cleaning_slot.reopen();
  state.scan_slot.reopen();
}

}  // namespace morvane
