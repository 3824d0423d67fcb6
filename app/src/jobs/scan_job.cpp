#include "app/jobs/scan_job.h"

#include "app/helper/elevated_run.h"
#include "app/outcome.h"

namespace morvane {
namespace {

Result<Json> helper_scan_device(const HelperRun& run) {
  return to_json_outcome(
      scan_free_space(run.system, run.arguments[0], run.arguments[1] == "1", run.cancel, run.progress<ScanProgress>()));
}

}  // namespace

const HelperMode kScanMode{.option = "--scan-device",
                           .usage = "<device> <full 0|1> <work dir>",
                           .least_arguments = 3,
                           .work_folder_position = 2,
                           .work_folder = "scan",
                           .action = "The scan",
                           .body = helper_scan_device};

Result<ScanFinished> run_scan_job(const Context& context, const std::string& mount, const std::string& device,
                                  bool full, const CancelFlag& cancel) {
  const auto report = context.progress_events<ScanProgress>("scan-progress");
  ScanResult result = TRY(or_elevated(scan_free_space(context.system, device, full, cancel, report), [&] {
    return run_elevated_helper<ScanResult>(context, kScanMode, {device, full ? "1" : "0"}, relay(cancel, report));
  }));
  return ScanFinished{mount, std::move(result)};
}

}  // namespace morvane
