/*
 * Checks for an update and installs it, in two commands joined by the pending update in the state.
 * The check stores what it finds, and the installation takes it out, downloads and prepares it,
 * stops the jobs and commits. Until the jobs are stopped a failure leaves them alone; a failed
 * commit opens the slots again. Success hands the successor to the application's exit.
 */
#include "app/commands/update_commands.h"

#include "app/server_settings.h"
#include "app/settings.h"
#include "base/text.h"
#include "frame/installation.h"
#include "platform/environment.h"

namespace morvane {
namespace {

enum class UpdatePhase { Downloading, Installing };

// The texts stand in the order of the enumerators, so a new phase needs its text at the same
// place.
constexpr auto enum_texts(UpdatePhase /*unused*/) {
  return std::array{"downloading", "installing"};
}

struct UpdateProgress {
  std::uint64_t downloaded = 0;
  std::optional<std::uint64_t> total;
  UpdatePhase phase = UpdatePhase::Downloading;

  static constexpr auto fields() {
    return std::tuple{field("downloaded", &UpdateProgress::downloaded), field("total", &UpdateProgress::total),
                      field("phase", &UpdateProgress::phase)};
  }
};

Result<frame::VerifiedPackage> download(const Context& context, const frame::Update& update) {
  const auto emit_update_progress = context.progress_events<UpdateProgress>("update-progress");
  // Pieces arrive with their own length, while the page gets the sum: pieces of 1000 and 500 bytes
  // are reported as 1000 and 1500. The later record for installing carries no sizes, just the
  // default 0 and no total.
  std::uint64_t downloaded = 0;
  return frame::VerifiedPackage::download(
      update,
      [&](std::size_t length, std::optional<std::uint64_t> total) {
        downloaded += length;
        emit_update_progress({.downloaded = downloaded, .total = total});
      },
      [&] { emit_update_progress({.phase = UpdatePhase::Installing}); });
}

/// Gives the program that is to follow this one.
Result<std::optional<platform::Command>> install(const Context& context, const frame::Update& update) {
  const auto installation = TRY(frame::Installation::prepare(TRY(download(context, update))));
  // A job may have begun during the download. It is stopped last, so that a bad package costs the user nothing.
  stop_jobs(context.state);
  auto successor = installation->commit();
  // After a success the slots stay closed, because the exit follows.
  if (!successor) allow_jobs_again(context.state);
  return successor;
}

}  // namespace

Result<std::optional<AvailableUpdate>> check_update(const Context& context) {
  // A build without a key has no updates: the answer is nothing, and no server is asked.
  if (trim(kBuildSettings.update_public_key).empty()) return std::nullopt;
  const ServerSettings server = read_server_settings();
  // The names in double braces stay in the endpoint as written; nothing here fills them in.
  const std::string endpoint = server.base_address + "/api/app/update/" + server.product_number +
                               "/{{target}}/{{arch}}/{{bundle_type}}/{{current_version}}";
  const auto updater = TRY(frame::Updater::build(endpoint, kBuildSettings.update_public_key, server.app_version));

  const Result<std::optional<frame::Update>> checked = updater.check();
  // A failed check is only printed, and `value_or` then treats it like one that found nothing.
  if (!checked) platform::print_error_line(fmt::format("[update] check failed: {}", checked.error().message));
  const std::optional<frame::Update> update = checked.value_or(std::nullopt);
  if (!update) return std::nullopt;
  *context.state.pending_update.lock() = update;
  return AvailableUpdate{update->version, update->current_version};
}

Result<> install_update(const Context& context) {
  TRY(check_no_job_runs(context.state));
  // Taken and cleared under one lock, so two calls cannot install the same update. The lock ends
  // with the statement and is not held during the download.
  const std::optional<frame::Update> update = std::exchange(*context.state.pending_update.lock(), std::nullopt);
  if (!update) return fail("No update available. Restart Morvane to check again.");

  auto successor = install(context, *update);
  if (!successor) return fail("The update could not be installed: {}", successor.error().message);
  context.app.exit(*std::move(successor));
  return {};
}

}  // namespace morvane
