#pragma once

#include <concepts>

#include "app/context.h"
#include "app/helper/helper_mode.h"
#include "core/volume/disk_error.h"

// The job's side of an elevated run.

namespace morvane {

/// What passes between a job and its helper while that runs. Without it the helper runs to its end unseen.
struct Relay {
  const CancelFlag& cancel;
  std::function<void(std::string_view progress_text)> progress;
};

/// Passes `cancel` on to the helper, and each of its progress records that reads whole on to `report`.
template <class Progress>
Relay relay(const CancelFlag& cancel, const ProgressSink<Progress>& report) {
  return {cancel, [report](std::string_view text) {
            if (const std::optional<Progress> progress = read_record<Progress>(text)) report(*progress);
          }};
}

struct HelperEnd {
  std::string result_text;
  /// The sentence to give when that text holds no outcome.
  Error failure;
};

/// Starts the helper through the system's prompt in a fresh work folder and waits for it, without a time limit.
Result<HelperEnd> launch_helper(const Context& context, const HelperMode& mode, std::vector<std::string> arguments,
                                const std::optional<Relay>& relay);

/// Runs `mode` with administrator rights and gives its result or a sentence. `arguments` leave out the work folder.
template <class Record>
Result<Record> run_elevated_helper(const Context& context, const HelperMode& mode, std::vector<std::string> arguments,
                                   const std::optional<Relay>& relay = std::nullopt) {
  const HelperEnd end = TRY(launch_helper(context, mode, std::move(arguments), relay));
  auto output = read_record<HelperOutput<Record>>(end.result_text);
  if (output && output->result) return *std::move(output->result);
  return std::unexpected(output && output->error ? Error{*output->error} : end.failure);
}

/// The outcome of work tried in this process, or, when the device refused it for want of administrator rights, that
/// of `elevated`, which runs the same work in the helper.
template <class Record, std::invocable Elevated>
Result<Record> or_elevated(DiskResult<Record> in_process, const Elevated& elevated) {
  if (!needs_admin(in_process)) return TRY(std::move(in_process));
  return elevated();
}

}  // namespace morvane
