#include "app/run.h"

#include <algorithm>

#include "app/commands/command_table.h"
#include "app/configuration.h"
#include "app/outcome.h"
#include "frame/application.h"
#include "platform/thread.h"

namespace morvane {
namespace {

constexpr std::size_t kContextStackSize = 8 * kMiB;

frame::Configuration build_context() {
  Result<frame::Configuration> context;
  const Result<> ran = platform::run_on_thread(kContextStackSize, [&] {
    context = catch_faults([]() -> Result<frame::Configuration> { return generate_configuration(page_assets()); });
  });
  if (!ran) frame::abort_start("unable to create thread with 8MiB stack", ran.error());
  if (!context) frame::abort_start("the generated context failed during its creation", context.error());
  return *std::move(context);
}

void on_run_event(AppState& state, frame::RunEvent event) {
  if (event == frame::RunEvent::Exit) stop_jobs(state);
}

}  // namespace

void run(const std::vector<std::string>& command_line) {
  // This function never returns, so its variables outlast every task and command.
  frame::Configuration context = build_context();
  context.automation = std::ranges::count(command_line, "--automation") > 0;

  frame::Application app(std::move(context));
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
