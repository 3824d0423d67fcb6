#include "app/jobs/clean_job.h"

#include "app/helper/elevated_run.h"
#include "app/outcome.h"
#include "core/wipe/leftovers.h"
#include "core/wipe/scrub.h"
#include "core/wipe/system_folders.h"
#include "platform/environment.h"

namespace morvane {
namespace {

constexpr std::chrono::milliseconds kClaimInterval{50};

Result<Json> helper_scrub_names(const HelperRun& run) {
  return to_json_outcome(scrub_names(run.system, run.arguments[0]));
}

Result<Json> helper_remove_system_folders(const HelperRun& run) {
  return to_json(remove_system_folders(run.arguments[0], std::span(run.arguments).subspan(1)));
}

/// Waits while the removal at the start, or another copy of the program, works on the disk. Nothing after a cancel.
std::optional<platform::Handle> await_claim(const Context& context, const CleanJob& job, const CancelFlag& cancel) {
  for (;; std::this_thread::sleep_for(kClaimInterval)) {
    std::optional<platform::Handle> claim = claim_fill_files(context.system, job.mount);
    if (claim || cancel) return claim;
  }
}

RemoveResult remove_folders(const Context& context, const CleanJob& job) {
  if (job.folders.empty()) return {};
  context.emit("clean-prepare", Json());
  RemoveResult own = remove_system_folders(job.mount, job.folders);
  if (!own.needs_admin || !platform::executable_path()) return own;

  std::vector<std::string> arguments = job.folders;
  arguments.insert(arguments.begin(), job.mount);
  auto elevated = run_elevated_helper<RemoveResult>(context, kSystemFoldersMode, std::move(arguments));
  if (!elevated) return {.removed = own.removed, .failed = {elevated.error().message}, .needs_admin = true};
  for (const std::string& label : own.removed) {
    if (std::ranges::count(elevated->removed, label) == 0) elevated->removed.push_back(label);
  }
  return *std::move(elevated);
}

/// The steps on the mounted volume. It is held only for them, since the scrub needs it unused.
Result<CleanFinished> clean_free_space(const Context& context, const CleanJob& job, const CancelFlag& cancel) {
  const HeldVolume volume = TRY(HeldVolume::hold(context.system, job.mount));
  remove_volume_leftovers(context.system, job.mount);
  RemoveResult folders = remove_folders(context, job);
  CleanFinished finished{TRY(fill_free_space(context.system, volume, job.method, cancel,
                                             context.progress_events<CleanProgress>("clean-progress"))),
                         job.method};
  finished.folders_removed = std::move(folders.removed);
  finished.folders_failed = std::move(folders.failed);
  return finished;
}

Result<std::uint64_t> remove_names(const Context& context, const std::string& device) {
  context.emit("clean-names", Json());
  const ScrubResult scrubbed = TRY(or_elevated(scrub_names(context.system, device), [&] {
    return run_elevated_helper<ScrubResult>(context, kScrubMode, {device});
  }));
  return scrubbed.names_removed;
}

/// A helper's failure arrives as mere text, so the words have to tell.
std::string names_error(const CleanJob& job, const Error& failure) {
  if (!failure.message.contains("in use")) return failure.message;
  return fmt::format(
      "“{}” is in use, so the names of deleted files could not be removed. Close the files and programs that use it "
      "and clean again.",
      job.disk_name);
}

}  // namespace

const HelperMode kScrubMode{.option = "--scrub-names",
                            .usage = "<device> <work dir>",
                            .least_arguments = 2,
                            .work_folder_position = 1,
                            .work_folder = "names",
                            .action = "Removing the names",
                            .body = helper_scrub_names};

const HelperMode kSystemFoldersMode{.option = "--remove-system-folders",
                                    .usage = "<mount> <work dir> <names...>",
                                    .least_arguments = 2,
                                    .work_folder_position = 1,
                                    .work_folder = "folders",
                                    .action = "Removing system folders",
                                    .body = helper_remove_system_folders};

Result<CleanFinished> run_clean_job(const Context& context, const CleanJob& job, const CancelFlag& cancel) {
  const std::optional<platform::Handle> claim = await_claim(context, job, cancel);
  if (!claim) return CleanFinished{{.cancelled = true}, job.method};

  CleanFinished finished = TRY(clean_free_space(context, job, cancel));
  context.state.statistics.lock()->record_cleaning(job.method, finished.cleaned_bytes);
  if (!job.device || finished.cancelled) return finished;
  if (const Result<std::uint64_t> names = remove_names(context, *job.device)) {
    finished.names_removed = *names;
  } else {
    finished.names_error = names_error(job, names.error());
  }
  return finished;
}

}  // namespace morvane
