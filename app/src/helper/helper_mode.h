#pragma once

#include "base/record.h"
#include "core/progress.h"
#include "platform/system.h"

// Work that takes administrator rights runs in a second, elevated copy of the program: the helper. The job and its
// helper meet in the three files of a work folder below, and in what the command line names besides: the job file
// that the recovery writes beside that folder for the time of the run, and the folder into which the search writes
// its previews.

namespace morvane {

/// The helper's latest progress record. It is rewritten in place, so a reader can catch it half-written.
inline constexpr const char* kProgressFile = "progress.json";
/// A `HelperOutput`, written once at the helper's end.
inline constexpr const char* kResultFile = "result.json";
/// The job creates it to ask the helper to stop.
inline constexpr const char* kCancelFile = "cancel";

template <class Record>
struct HelperOutput {
  std::optional<Record> result;
  std::optional<std::string> error;

  static constexpr auto fields() {
    return std::tuple{field("result", &HelperOutput::result), field("error", &HelperOutput::error)};
  }
};

/// What the body of a helper mode works with.
struct HelperRun {
  platform::System& system;
  /// Those after the switch, without the work folder.
  const std::vector<std::string>& arguments;
  const CancelFlag& cancel;
  std::function<void(const Json&)> write_progress;

  template <class Progress>
  [[nodiscard]] ProgressSink<Progress> progress() const {
    return [this](const Progress& record) { write_progress(to_json(record)); };
  }
};

/// One kind of elevated work, as both the job and the helper know it.
struct HelperMode {
  /// The switch on the command line, and what must follow it.
  std::string_view option;
  std::string_view usage;
  std::size_t least_arguments;
  /// Where the work folder stands among those arguments, and its name in the data folder.
  std::size_t work_folder_position;
  std::string_view work_folder;
  /// The subject of the sentences for a helper that did not run.
  std::string_view action;
  Result<Json> (*body)(const HelperRun&);
};

}  // namespace morvane
