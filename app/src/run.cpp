#include "app/run.h"

#include <algorithm>

#include "app/commands/command_table.h"
#include "app/configuration.h"
#include "app/outcome.h"
#include "frame/application.h"
#include "platform/thread.h"

namespace morvane {
namespace {

constexpr std::size_t kConfigurationStackSize = 8 * kMiB;

/// Built, with the table of the page's files, on a thread of its own whose stack we choose: 8 MiB on both systems,
/// where the main thread has what the linker or the shell gave it (2 MiB for morvane.exe). So the start has the same
/// room wherever it runs. The main thread only waits, and a failure on either side ends the start.
frame::Configuration build_configuration() {
  Result<frame::Configuration> configuration;
  const Result<> ran = platform::run_on_thread(kConfigurationStackSize, [&] {
    configuration =
        catch_faults([]() -> Result<frame::Configuration> { return generate_configuration(page_assets()); });
  });
  if (!ran) frame::abort_start("unable to create thread with 8MiB stack", ran.error());
  if (!configuration) frame::abort_start("the generated context failed during its creation", configuration.error());
  return *std::move(configuration);
}

void on_run_event(AppState& state, frame::RunEvent event) {
  if (event == frame::RunEvent::Exit) stop_jobs(state);
}

}  // namespace

void run(const std::vector<std::string>& command_line) {
  // This function never returns, so its variables outlast every task and command.
  frame::Configuration configuration = build_configuration();
  configuration.automation = std::ranges::count(command_line, "--automation") > 0;

  frame::Application app(std::move(configuration));
  if (const Result<> built = app.open_window(); !built)
    frame::abort_start("error while building Morvane", built.error());

  platform::System system;
  std::unique_ptr<AppState> state;
  app.run({.setup = [&]() -> Result<> {
             state = TRY(catch_faults(
                 [&]() -> Result<std::unique_ptr<AppState>> { return setup_app(system, TRY(app_data_folder())); }));
             return {};
           },
           .handle_call = [&](frame::Call call) { return handle_invoke(app, system, *state, std::move(call)); },
           .on_run_event = [&](frame::RunEvent event) { on_run_event(*state, event); }});
}

}  // namespace morvane
