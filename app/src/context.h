#pragma once

#include <future>

#include "app/app_state.h"
#include "frame/app_handle.h"
#include "platform/system.h"

namespace morvane {

/// What a command, and the job that it starts, work with. All three outlive every copy of it.
struct Context {
  frame::AppHandle& app;
  platform::System& system;
  AppState& state;
  /// Ready once the command's answer is on its way to the page.
  std::shared_future<void> answered;

  template <class Payload>
  void emit(std::string_view event, const Payload& payload) const {
    app.emit(event, to_json(payload));
  }

  /// A sink that sends each progress record as `event`.
  template <class Progress>
  [[nodiscard]] ProgressSink<Progress> progress_events(std::string_view event) const {
    return [*this, event](const Progress& progress) { emit(event, progress); };
  }

  /// The path of an entry in the application's data folder.
  [[nodiscard]] std::string data_path(std::string_view name) const {
    return platform::join_path(state.data_folder, name);
  }
};

}  // namespace morvane
