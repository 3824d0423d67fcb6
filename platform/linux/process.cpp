#include "platform/process.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <thread>

#include "base/scope_exit.h"
#include "platform/linux/posix.h"

namespace morvane::platform {
namespace {

/// Starts `command` with nothing to read and with these descriptors as its standard output and standard error.
Result<pid_t> spawn(const Command& command, int output, int error_output) {
  std::vector<char*> arguments{const_cast<char*>(command.program.c_str())};
  for (const std::string& argument : command.arguments) arguments.push_back(const_cast<char*>(argument.c_str()));
  arguments.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  const ScopeExit destroy_actions([&] { posix_spawn_file_actions_destroy(&actions); });
  posix_spawn_file_actions_adddup2(&actions, output, STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, error_output, STDERR_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);

  pid_t id = 0;
  if (const int code = ::posix_spawnp(&id, arguments[0], &actions, nullptr, arguments.data(), environ)) {
    return os_error(code);
  }
  return id;
}

/// Output goes to files in memory: unlike pipes they never fill up, and a daemon that inherits one holds nobody up.
class LinuxProcess final : public Process {
 public:
  LinuxProcess(pid_t id, Handle output, Handle error_output)
      : id_(id), output_(std::move(output)), error_output_(std::move(error_output)) {}

  Result<bool> has_ended() override { return reap(WNOHANG); }

  Result<ProcessOutcome> wait() override {
    TRY(reap(0));
    ProcessOutcome outcome{.exit_code = *exit_code_};
    outcome.output = TRY(read_descriptor(output_));
    outcome.error_output = TRY(read_descriptor(error_output_));
    return outcome;
  }

 private:
  Result<bool> reap(int options) {
    if (exit_code_) return true;
    int status = 0;
    if (TRY(transferred(TEMP_FAILURE_RETRY(::waitpid(id_, &status, options)))) == 0) return false;
    constexpr int kSignalExitBase = 128;
    exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : kSignalExitBase + WTERMSIG(status);
    return true;
  }

  pid_t id_;
  Handle output_;
  Handle error_output_;
  std::optional<int> exit_code_;
};

}  // namespace

Result<std::unique_ptr<Process>> Process::start(const Command& command) {
  Handle output = TRY(own(::memfd_create("output", MFD_CLOEXEC)));
  Handle error_output = TRY(own(::memfd_create("error output", MFD_CLOEXEC)));
  const pid_t id = TRY(spawn(command, fd(output), fd(error_output)));
  return std::make_unique<LinuxProcess>(id, std::move(output), std::move(error_output));
}

Result<> start_detached(const Command& command) {
  const pid_t id = TRY(spawn(command, STDOUT_FILENO, STDERR_FILENO));
  std::thread([id] { TEMP_FAILURE_RETRY(::waitpid(id, nullptr, 0)); }).detach();
  return {};
}

void end_process(int exit_code) {
  ::_exit(exit_code);
}

}  // namespace morvane::platform
