/*
 * Runs this same program again with administrator rights and talks to it through files in a work
 * folder. The folder is made afresh, its path is passed among the arguments, and a loop relays
 * progress and cancellation until the launcher ends. The result file is read last, before the
 * folder is removed.
 */
#include "app/helper/elevated_run.h"

#include "base/scope_exit.h"
#include "base/text.h"
#include "platform/elevation.h"
#include "platform/environment.h"
#include "platform/folder_walk.h"

namespace morvane {
namespace {

constexpr std::chrono::milliseconds kPollInterval{300};

Result<platform::Folder> prepare_work_folder(platform::System& system, const std::string& path) {
  // Clears what an earlier run may have left, such as a cancel file that would stop the new
  // helper.
  std::ignore = platform::remove_tree(path);
  TRY(platform::create_folders(path));
  platform::Folder folder = TRY(platform::Folder::open(path, platform::Links::Refuse));
  // Made by us, the files stay readable for us after the helper has written them.
  TRY(system.write_file(folder, kProgressFile, ""));
  TRY(system.write_file(folder, kResultFile, ""));
  return folder;
}

void poll(platform::System& system, const platform::Folder& folder, const Relay& relay) {
  // The file's existence is the record that the request was passed on, so it is not written again
  // at each poll. If writing leaves no file, the next poll tries again.
  if (relay.cancel && !platform::path_exists(platform::join_path(folder.path(), kCancelFile))) {
    std::ignore = system.write_file(folder, kCancelFile, "1");
  }
  // Progress that cannot be read is skipped until the next poll.
  if (const Result<std::string> text = folder.read_file(kProgressFile)) relay.progress(*text);
}

Error failure_without_result(const HelperMode& mode, const platform::ProcessOutcome& launcher) {
  if (platform::elevation_was_refused(launcher)) {
    return {fmt::format("{} needs administrator rights, which were not given.", mode.action)};
  }
  return {fmt::format("{} could not be started. {}", mode.action, trim(to_valid_utf8(launcher.error_output)))};
}

}  // namespace

Result<HelperEnd> launch_helper(const Context& context, const HelperMode& mode, std::vector<std::string> arguments,
                                const std::optional<Relay>& relay) {
  const std::string program = TRY(platform::executable_path());
  const std::string work_path = context.data_path(mode.work_folder);
  // Set up before the folder is made, so a half-prepared one is removed too. `folder` is declared
  // later and therefore destroyed before the removal.
  const ScopeExit remove_work_folder([&] { std::ignore = platform::remove_tree(work_path); });
  const platform::Folder folder = TRY(prepare_work_folder(context.system, work_path));

  // The position counts without the option, which goes in front afterwards: with position 1, the
  // arguments a, b become option, a, path, b.
  arguments.insert(arguments.begin() + static_cast<std::ptrdiff_t>(mode.work_folder_position), work_path);
  arguments.emplace(arguments.begin(), mode.option);
  const auto launcher = platform::Process::start(platform::elevated_helper_command({program, std::move(arguments)}));
  if (!launcher) return fail("Could not ask for administrator rights: {}", launcher.error().message);

  // The sleep is the loop's step, so the first poll comes at once and none follows the end.
  for (;; std::this_thread::sleep_for(kPollInterval)) {
    // Asked first, so that the poll after the end still brings the helper's last record.
    const bool ended = TRY((*launcher)->has_ended());
    if (relay) poll(context.system, folder, *relay);
    if (ended) break;
  }
  const platform::ProcessOutcome outcome = TRY((*launcher)->wait());
  // The error is prepared even when there is a result, and a missing result file reads as empty
  // text.
  return HelperEnd{folder.read_file(kResultFile).value_or(""), failure_without_result(mode, outcome)};
}

}  // namespace morvane
