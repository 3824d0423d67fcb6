#include "platform/process.h"

namespace morvane::platform {

Result<ProcessOutcome> run_process(const Command& command) {
  return TRY(Process::start(command))->wait();
}

}  // namespace morvane::platform
