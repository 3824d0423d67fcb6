#include "app/helper_modes.h"

#include "app/helper/helper_process.h"
#include "app/jobs/clean_job.h"
#include "app/jobs/find_job.h"
#include "app/jobs/recover_job.h"
#include "app/jobs/scan_job.h"

namespace morvane {

std::optional<int> run_helper_mode(const std::vector<std::string>& command_line) {
  if (command_line.size() < 2) return std::nullopt;
  for (const HelperMode* mode : {&kScanMode, &kFindMode, &kRecoverMode, &kScrubMode, &kSystemFoldersMode}) {
    if (command_line[1] == mode->option)
      return run_helper_process(*mode, {command_line.begin() + 2, command_line.end()});
  }
  return std::nullopt;
}

}  // namespace morvane
