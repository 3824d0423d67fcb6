#include "app/jobs/recover_job.h"

#include "app/helper/elevated_run.h"
#include "app/outcome.h"
#include "base/scope_exit.h"
#include "core/recover/copy.h"

namespace morvane {
namespace {

/// Beside the work folder, which is made afresh for the helper. A job can be far too long for a command line.
constexpr const char* kJobFile = "recover.job.json";

Result<Json> helper_recover_files(const HelperRun& run) {
  const auto job = read_record<RecoverJob>(platform::read_file(run.arguments[1]).value_or(""));
  if (!job) return fail("The recovery job could not be read.");
  return to_json_outcome(
      copy_deleted_files(run.system, run.arguments[0], *job, run.cancel, run.progress<RecoverProgress>()));
}

/// The helper reads the job from a file, which is removed once the helper has ended.
Result<RecoverResult> recover_elevated(const Context& context, const std::string& device, const RecoverJob& job,
                                       const Relay& to_job) {
  const platform::Folder data_folder = TRY(platform::Folder::open(context.state.data_folder, platform::Links::Follow));
  const auto remove_job_file = [&] { std::ignore = data_folder.remove_file(kJobFile); };
  remove_job_file();
  const ScopeExit remove_at_end(remove_job_file);
  TRY(context.system.write_file(data_folder, kJobFile, write_record(job)));
  return run_elevated_helper<RecoverResult>(context, kRecoverMode, {device, context.data_path(kJobFile)}, to_job);
}

}  // namespace

const HelperMode kRecoverMode{.option = "--recover-files",
                              .usage = "<device> <job.json> <work dir>",
                              .least_arguments = 3,
                              .work_folder_position = 2,
                              .work_folder = "recover",
                              .action = "Recovering",
                              .body = helper_recover_files};

Result<RecoverResult> run_recover_job(const Context& context, const std::string& device, const RecoverJob& job,
                                      const CancelFlag& cancel) {
  const auto report = context.progress_events<RecoverProgress>("recover-progress");
  return or_elevated(copy_deleted_files(context.system, device, job, cancel, report),
                     [&] { return recover_elevated(context, device, job, relay(cancel, report)); });
}

}  // namespace morvane
