#pragma once

#include <memory>
#include <string>
#include <vector>

#include "base/result.h"

namespace morvane::platform {

struct Command {
  /// A full path on Windows; on Linux a bare name is looked up in PATH.
  std::string program;
  std::vector<std::string> arguments;
};

struct ProcessOutcome {
  int exit_code = 0;
  std::string output;
  std::string error_output;
};

/// A child process without a console window, whose output is captured. It inherits no other handle of ours, and it
/// is never ended by us.
class Process {
 public:
  virtual ~Process() = default;

  static Result<std::unique_ptr<Process>> start(const Command& command);

  /// Asks without waiting.
  virtual Result<bool> has_ended() = 0;
  virtual Result<ProcessOutcome> wait() = 0;
};

/// Starts `command` and waits for its end.
Result<ProcessOutcome> run_process(const Command& command);

/// Starts `command` and leaves it alone; it can outlive this process.
Result<> start_detached(const Command& command);

/// Ends this process at once. No destructor runs, so nothing is taken away from under threads that still work.
[[noreturn]] void end_process(int exit_code);

}  // namespace morvane::platform
