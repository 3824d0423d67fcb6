#pragma once

#include "frame/bridge.h"
#include "frame/window.h"

namespace morvane::frame {

enum class RunEvent {
  /// The set-up has succeeded, and calls are about to come.
  Ready,
  /// The event loop has ended. The process ends when this event has been handled.
  Exit,
};

/// The program's share of a running application.
struct Hooks {
  /// Runs once, on the main thread, when the window exists and before the first call. Its failure ends the start.
  std::function<Result<>()> setup;
  CommandHandler handle_call;
  /// Runs on the main thread.
  std::function<void(RunEvent)> on_run_event;
};

/// The window, its bridge and the tasks. Tasks are never waited for, so once it runs it lives until the process ends.
class Application final : public AppHandle {
 public:
  explicit Application(Configuration configuration);

  Result<> open_window();
  /// Gives the main thread to the open window, and ends the process after it.
  [[noreturn]] void run(const Hooks& hooks);

  void emit(std::string_view event, const Json& payload) override;
  Result<> spawn(std::function<void()> task) override;
  std::optional<std::string> pick_folder(const std::string& title,
                                         const std::optional<std::string>& start_folder) override;
  void exit(std::optional<platform::Command> successor) override;

 private:
  const Configuration configuration_;
  Bridge bridge_;
  std::unique_ptr<Window> window_;
  Guarded<std::optional<platform::Command>> successor_;
};

/// Ends a start that has failed, with one line on standard error and the exit code 101.
[[noreturn]] void abort_start(std::string_view what, const Error& reason);

}  // namespace morvane::frame
