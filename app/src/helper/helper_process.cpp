#include "app/helper/helper_process.h"

#include <condition_variable>
#include <thread>

#include "app/outcome.h"
#include "platform/elevation.h"
#include "platform/environment.h"

namespace morvane {
namespace {

constexpr int kUsageExitCode = 2;
constexpr std::chrono::milliseconds kCancelTestInterval{200};

void watch_cancel_file(const std::stop_token& stop, const std::string& path, CancelFlag& cancel) {
  std::mutex mutex;
  std::unique_lock lock(mutex);
  std::condition_variable_any sleeper;
  while (!cancel && !stop.stop_requested()) {
    sleeper.wait_for(lock, stop, kCancelTestInterval, [] { return false; });
    cancel = platform::path_exists(path);
  }
}

std::jthread spawn_cancel_watcher(const std::string& work_folder, CancelFlag& cancel) {
  const std::string path = platform::join_path(work_folder, kCancelFile);
  // A cancel from while the prompt was showing must stop the work at its first test.
  cancel = platform::path_exists(path);
  return std::jthread(watch_cancel_file, path, std::ref(cancel));
}

void run_mode(const HelperMode& mode, std::vector<std::string> arguments) {
  const std::string work_path = arguments[mode.work_folder_position];
  arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(mode.work_folder_position));

  // The folder belongs to the user and we may be an administrator: a link in its place leads nowhere.
  platform::System system;
  const Result<platform::Folder> work_folder = platform::Folder::open(work_path, platform::Links::Refuse);
  const auto write = [&](const char* name, const Json& content) {
    if (work_folder) std::ignore = system.write_file(*work_folder, name, content.dump());
  };

  CancelFlag cancel = false;
  Result<Json> outcome = catch_faults([&] {
    const std::jthread watcher = spawn_cancel_watcher(work_path, cancel);
    return mode.body({system, arguments, cancel, [&](const Json& progress) { write(kProgressFile, progress); }});
  });
  write(kResultFile, to_json(outcome ? HelperOutput<Json>{.result = *std::move(outcome)}
                                     : HelperOutput<Json>{.error = outcome.error().message}));
}

}  // namespace

int run_helper_process(const HelperMode& mode, std::vector<std::string> arguments) {
  if (arguments.size() < mode.least_arguments) {
    platform::print_error_line(fmt::format("usage: {} {}", mode.option, mode.usage));
    return kUsageExitCode;
  }
  if (const Result<> ready = platform::create_files_as_requester()) {
    run_mode(mode, std::move(arguments));
  } else {
    platform::print_error_line(ready.error().message);
  }
  return 0;
}

}  // namespace morvane
