/*
 * Recognises a declined prompt for administrator rights from how the launcher ended.
 */
#include "platform/elevation.h"

namespace morvane::platform {

bool elevation_was_refused(const ProcessOutcome& launcher) {
  constexpr int kDismissedInPkexec = 126;
  constexpr int kCancelledInPowerShell = 1223;
  constexpr std::string_view kUserCancelledCode = "-128";
  // One sign is enough; the text counts anywhere in the error output, whatever the exit code.
  return launcher.exit_code == kDismissedInPkexec || launcher.exit_code == kCancelledInPowerShell ||
         launcher.error_output.contains(kUserCancelledCode);
}

}  // namespace morvane::platform
