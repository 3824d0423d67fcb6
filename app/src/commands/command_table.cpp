/*
 * Finds the command that a call names, runs it and sends back its answer. The table pairs each
 * name with a function and the way it runs: at once on the calling thread, or in a spawned task.
 * Both ways go through one closure, which builds the context, turns the result into the answer and
 * then marks it as given.
 */
#include "app/commands/command_table.h"

#include <algorithm>

#include "app/commands/clean_commands.h"
#include "app/commands/command.h"
#include "app/commands/dot_file_commands.h"
#include "app/commands/format_commands.h"
#include "app/commands/query_commands.h"
#include "app/commands/scan_commands.h"
#include "app/commands/update_commands.h"

namespace morvane {
namespace {

const std::vector<Command>& commands() {
  // Built on the first call and constant afterwards, so a task may keep an iterator to its row.
  // The keys follow the order of the function's parameters: for `scan_disk`, "mount" fills the
  // first after the context and "full" the second.
  static const std::vector<Command> table{
      command("list_disks", Runs::InCall, list_disks),
      command("app_info", Runs::InCall, app_info),
      command("get_stats", Runs::InCall, get_stats),
      command("choose_folder", Runs::AsTask, choose_folder),
      command("open_folder", Runs::InCall, open_folder, "path"),
      command("open_privacy_settings", Runs::InCall, open_privacy_settings),
      command("scan_disk", Runs::InCall, scan_disk, "mount", "full"),
      command("find_deleted", Runs::InCall, find_deleted, "mount"),
      command("recover_files", Runs::InCall, recover_files, "mount", "ids", "dest"),
      command("cancel_scan", Runs::InCall, cancel_scan),
      command("system_folders", Runs::InCall, system_folders, "mount"),
      command("start_cleaning", Runs::InCall, start_cleaning, "mount", "method", "remove"),
      command("cancel_cleaning", Runs::InCall, cancel_cleaning),
      command("count_dot_files", Runs::AsTask, count_dot_files, "mount"),
      command("clean_dot_files", Runs::AsTask, clean_dot_files, "mount"),
      command("format_options", Runs::InCall, format_options, "mount"),
      command("format_disk", Runs::AsTask, format_disk, "mount", "fs", "name"),
      command("check_update", Runs::AsTask, check_update),
      command("install_update", Runs::AsTaskThatEnds, install_update),
  };
  return table;
}

}  // namespace

bool handle_invoke(frame::AppHandle& app, platform::System& system, AppState& state, frame::Call call) {
  const auto row = std::ranges::find(commands(), call.command, &Command::name);
  if (row == commands().end()) return false;

  // Copied before `call` moves into the closure, because a failed spawn must still be answered.
  const auto resolve = call.resolve;
  auto answer = [&app, &system, &state, row, call = std::move(call)] {
    std::promise<void> answered;
    const Context context{app, system, state, answered.get_future().share()};
    const Result<Json> outcome = catch_faults([&] { return row->body(context, call.arguments); });
    if (!outcome || row->runs != Runs::AsTaskThatEnds) call.resolve(outcome);
    // Comes after the answer, so that whoever waits on `answered` goes on only then. It is also
    // set when a successful ending task gives no answer.
    answered.set_value();
  };
  if (row->runs == Runs::InCall) {
    answer();
  } else if (const Result<> spawned = app.spawn(std::move(answer)); !spawned) {
    // The task was not started, so this is the call's only answer.
    resolve(std::unexpected(spawned.error()));
  }
  return true;
}

}  // namespace morvane
