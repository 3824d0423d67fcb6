#include "app/commands/scan_commands.h"

#include "app/jobs/job.h"
#include "app/jobs/scan_job.h"
#include "core/volume/disk_list.h"

namespace morvane {
namespace {

/// The device of `mount`, when a job may read it now.
Result<std::string> device_to_read(const Context& context, const std::string& mount) {
  std::string device = TRY(find_device(context.system, mount));
  if (cleaning_running(context.state)) return fail("Wait until cleaning has finished.");
  return device;
}

}  // namespace

Result<> scan_disk(const Context& context, const std::string& mount, bool full) {
  if (!TRY(find_disk(context.system, mount)).deep_scan) return fail("{}", kUnsupportedVolume);
  const std::string device = TRY(device_to_read(context, mount));
  return context.state.scan_slot.start("A scan is already running.", [&] {
    return make_job(context, "scan",
                    [=](const CancelFlag& cancel) { return run_scan_job(context, mount, device, full, cancel); });
  });
}

}  // namespace morvane
